/*
 * Claims red diamond prizes through PrizeClaimer and reports the amounts to a single callback. It
 * starts once the network component runs and a user client exists, and then handles a limited
 * number of commands per Process call. The user's currency credit decides which prize codes count
 * as red diamonds.
 */
#include "Tavrin/money/FinanceComp.h"

#include <algorithm>

#include "Brel2/Types/PrizeCode.h"
#include "Tavrin/core/CallIfSet.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/net/NetComp.h"

namespace Tavrin {
namespace {

// Commands beyond this number stay queued for the next call, which spreads a burst over several
// frames: 12 waiting commands take three.
constexpr std::size_t kCommandsPerFrame = 5;
constexpr std::uint32_t kOptionWord = 18;
constexpr std::array<std::uint8_t, 2> kWantedPrizeKinds{1, 5};
constexpr auto kClaimedCurrency = Brel2::CurrencyType::RedDiamond;

}  // namespace

bool FinanceComp::IsReadyToStart() {
    return AreStarted({CompId::NetComp}) && FindUserClient();
}

void FinanceComp::OnStart() {
    Attach();
    // A callback set before the start is dropped here, so it has to be set afterwards.
    ClearCallback();
}

void FinanceComp::OnStop() {
    ClearCallback();
    Detach();
}

void FinanceComp::Process(float) {
    Step(kCommandsPerFrame);
}

void FinanceComp::SendOpening() {
    // This question is asked again if its reply is late; the options message has no such wait.
    AskHasPrizes();
    Send(Finance::Request::Options, kOptionWord);
}

bool FinanceComp::WantsPrizeKind(std::uint8_t kind) const {
    return std::ranges::count(kWantedPrizeKinds, kind) != 0;
}

void FinanceComp::OnUserPrizes(const std::vector<Brel2::PrizeItemContent>& items) {
    const auto user = FindUserClient();
    // Without a user the credit is empty, so no code matches and nothing is claimed.
    const auto credit = user ? user->GetUserCurrenciesCredit() : Brel2::UserCurrenciesCredit{};
    // The balances name the currency of a prize by its code, whatever code the platform gives it.
    for (const Brel2::PrizeItemContent& item : items) {
        Brel2::PrizeCode code;
        code.TryParse(item.code);
        if (!credit.Contains(code.ToString())) {
            continue;
        }
        if (const Brel2::Currency currency = credit.Find(code.ToString()); currency.type == kClaimedCurrency) {
            DoAssingUserPrizes(item, currency.name, currency.type);
        }
    }
}

void FinanceComp::OnAttainTotalMoney(const Brel2::AttainMoney& totals) {
    for (const Brel2::AttainCurrency& total : totals.currencies) {
        // Totals are judged singly, so one that is out of range does not hold back the others.
        if (total.type == kClaimedCurrency && IsWithinBalances(total.amount, "a total of red diamonds")) {
            Report(total.type, total.amount, kAutomaticClaimText);
        }
    }
}

void FinanceComp::Report(Brel2::CurrencyType currency, std::uint32_t amount, const std::string& text) {
    // Every amount that comes here fits a balance, and so its 32 signed bits.
    CallIfSet(m_callback, currency, static_cast<std::int32_t>(amount), text);
}

}  // namespace Tavrin
