/*
 * Adds i-coin and diamond handling to PrizeClaimer and passes attained amounts to a listener,
 * which may be absent. The latest i-coin totals wait in m_unsyncedIcoins until a sync notice sends
 * the amount back to the service. Totals that do not fit a balance are turned away before they
 * change anything.
 */
#include "Tavrin/money/FinanceClient.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace Tavrin {
namespace {

constexpr std::uint32_t kOptionWord = 22;
constexpr std::array<std::uint8_t, 4> kWantedPrizeKinds{2, 3, 4, 5};

}  // namespace

void FinanceClient::OnStop() {
    // The listener goes first, so nothing that happens while detaching can reach it.
    m_listener = nullptr;
    Detach();
}

void FinanceClient::Process() {
    // No limit is set, so one call goes on until the command queue is empty.
    Step(std::numeric_limits<std::size_t>::max());
}

void FinanceClient::OnCommandInUiThread(const Brel2::Command& command) {
    switch (Finance::Notice{command.GetType()}) {
        case Finance::Notice::IcoinTotals:
            return OnAttainTotalIcoin(command.ReadContent<Brel2::AttainIcoin>());
        case Finance::Notice::SyncMoney:
            return OnNotifySyncMoney();
        default:
            return PrizeClaimer::OnCommandInUiThread(command);
    }
}

void FinanceClient::SendOpening() {
    Send(Finance::Request::Options, kOptionWord);
}

bool FinanceClient::WantsPrizeKind(std::uint8_t kind) const {
    return std::ranges::count(kWantedPrizeKinds, kind) != 0;
}

void FinanceClient::OnUserPrizes(const std::vector<Brel2::PrizeItemContent>& items) {
    for (const Brel2::PrizeItemContent& item : items) {
        // Prizes with any other code are not queued, and so are not claimed here.
        if (item.code == Finance::kCoinCode) {
            DoAssingUserPrizes(item, {}, Brel2::CurrencyType::Coin);
        } else if (item.code == Finance::kDiamondCode) {
            DoAssingUserPrizes(item, {}, Brel2::CurrencyType::Diamond);
        }
    }
}

void FinanceClient::OnAttainTotalIcoin(const Brel2::AttainIcoin& totals) {
    if (!IsWithinBalances(totals.amount, "an i-coin total")) {
        return;
    }
    // A newer total replaces the waiting one. It is kept even without a listener, since the sync
    // reply depends on it.
    m_unsyncedIcoins = totals;
    if (m_listener) {
        m_listener->OnIcoinTotal(totals.amount, {});
    }
}

void FinanceClient::OnAttainTotalMoney(const Brel2::AttainMoney& totals) {
    const auto isWithin = [](const Brel2::AttainCurrency& total) {
        return IsWithinBalances(total.amount, "a total of currency " + std::to_string(static_cast<int>(total.type)));
    };
    // All amounts are checked before any is used, so one bad total rejects the whole message and
    // leaves the earlier i-coin totals waiting.
    if (!IsWithinBalances(totals.icoinAmount, "an i-coin total") ||
        !IsWithinBalances(totals.diamondAmount, "a diamond total") ||
        !std::ranges::all_of(totals.currencies, isWithin)) {
        return;
    }
    m_unsyncedIcoins = {totals.icoinAmount, totals.icoinCount};
    // A count of zero keeps the listener from hearing of i-coins, and the same zero later keeps
    // OnNotifySyncMoney from replying.
    if (totals.icoinCount != 0) {
        Report(Brel2::CurrencyType::Coin, totals.icoinAmount, kAutomaticClaimText);
    }
    if (totals.diamondCount != 0) {
        Report(Brel2::CurrencyType::Diamond, totals.diamondAmount, kAutomaticClaimText);
    }
    for (const Brel2::AttainCurrency& total : totals.currencies) {
        Report(total.type, total.amount, kAutomaticClaimText);
    }
}

void FinanceClient::OnNotifySyncMoney() {
    // Taking the totals out makes the reply a single one: a second sync notice with no new totals
    // in between sends nothing.
    if (const auto totals = std::exchange(m_unsyncedIcoins, std::nullopt); totals && totals->count != 0) {
        Send(Finance::Request::Totals, totals->amount);
    }
}

void FinanceClient::Report(Brel2::CurrencyType currency, std::uint32_t amount, const std::string& text) {
    if (m_listener) {
        m_listener->OnAttained(currency, amount, text);
    }
}

}  // namespace Tavrin
