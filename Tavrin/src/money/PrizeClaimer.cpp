#include "Tavrin/money/PrizeClaimer.h"

#include <array>
#include <string>
#include <utility>

#include "Brel2/Types/Amount.h"
#include "Kelmar/TextEncoding.h"
#include "Kelmar/Trace.h"
#include "Tavrin/net/NetComp.h"
#include "platform/engine/Log.h"
#include "platform/engine/ShownName.h"

namespace Tavrin {
namespace {

constexpr char kHandlerName[] = "FinanceClient";

}  // namespace

void PrizeClaimer::Attach() {
    Detach();
    const auto user = FindUserClient();
    if (!user) {
        return;
    }
    {
        const std::lock_guard lock(m_userMutex);
        m_user = user;
    }
    m_flood.Reset();
    auto service = user->CreateServiceClient(Brel2::ServiceType::Finance);
    service->AddCommandHandler(kHandlerName, [lent = m_lease.Grant(this)](const Brel2::Command& command) {
        if (const auto claimer = lent.lock()) {
            claimer->OnCommand(command);
        }
    });
    m_service = std::move(service);
}

void PrizeClaimer::Detach() {
    if (const auto service = std::exchange(m_service, nullptr)) {
        service->RemoveCommandHandler(kHandlerName);
    }
}

void PrizeClaimer::OnCommand(const Brel2::Command& command) {
    if (!m_flood.IsClosed() && !m_commands.TryPushBack(command.Clone(), m_mostCommands)) {
        m_flood.Close(User(), "the finance commands are past the limit of " + std::to_string(m_mostCommands) +
                                  " waiting for the main thread");
    }
}

std::shared_ptr<Brel2::IUserClient> PrizeClaimer::User() const {
    const std::lock_guard lock(m_userMutex);
    return m_user.lock();
}

void PrizeClaimer::Step(std::size_t mostCommands) {
    HandleCommands(mostCommands);
    // What is sent to an unavailable service is dropped, and neither of these would be sent again.
    if (!m_service || m_service->GetState() != Brel2::ServiceUserState::Available) {
        return;
    }
    if (!std::exchange(m_isOpeningSent, true)) {
        SendOpening();
    } else if (!m_pendingItems.empty() && !m_isClaimInFlight) {
        ClaimBatch();
    }
}

void PrizeClaimer::HandleCommands(std::size_t mostCommands) {
    for (std::size_t count = 0; count < mostCommands && m_commands.TryPopFront(m_current); ++count) {
        try {
            OnCommandInUiThread(m_current);
        } catch (const Brel2::ListTooLong& error) {
            m_flood.Close(User(), "the prize list cannot be gathered: " + error.GetMessage());
        } catch (const std::exception& error) {
            Kelmar::Trace::WriteWarning("cannot handle finance command %u: %s\n", m_current.GetType(), error.what());
        }
    }
}

void PrizeClaimer::OnCommandInUiThread(const Brel2::Command& command) {
    switch (Finance::Notice{command.GetType()}) {
        case Finance::Notice::HasPrizes:
            return OnIsHasNotPrizeType(command);
        case Finance::Notice::PrizeList:
            return OnPrizeListChunk(command);
        case Finance::Notice::Claimed:
            return OnGetPrizeResult(command);
        case Finance::Notice::NewPrize:
            return SendReqPacket();
        case Finance::Notice::MoneyTotals:
            return OnAttainTotalMoney(command.ReadContent<Brel2::AttainMoney>());
        default:
            return;
    }
}

void PrizeClaimer::OnIsHasNotPrizeType(const Brel2::Command& command) {
    m_prizeKind = command.ReadContent<std::uint8_t>();
    if (WantsPrizeKind(m_prizeKind)) {
        SendReqPacket();
    }
}

void PrizeClaimer::SendReqPacket() {
    if (!std::exchange(m_isListRequested, true)) {
        Send(Finance::Request::PrizeList, std::exchange(m_prizeKind, 0));
    }
}

void PrizeClaimer::OnPrizeListChunk(const Brel2::Command& command) {
    if (m_prizeList.Receive(command)) {
        std::vector<Brel2::PrizeItemContent> items;
        m_prizeList.AssignTo(items);
        m_prizeList.Reset();
        OnUserPrizes(items);
    }
}

bool PrizeClaimer::IsWithinBalances(std::int64_t amount, const std::string& what) {
    const auto fault = Brel2::AmountFault(amount);
    if (fault) {
        morva::log("cannot take %s from the finance service: %s", what.c_str(), fault->c_str());
    }
    return !fault;
}

void PrizeClaimer::DoAssingUserPrizes(const Brel2::PrizeItemContent& item, const std::wstring& currencyName) {
    if (!item.withheld && item.amount != 0 &&
        IsWithinBalances(item.amount, "prize " + std::to_string(item.itemId) + "'s amount")) {
        m_pendingItems[item.itemId] = {item.itemId, item.amount, item.code,
                                       morva::ShownName(Kelmar::NarrowString(item.text)),
                                       Kelmar::NarrowString(currencyName)};
    }
}

void PrizeClaimer::ClaimBatch() {
    Finance::ClaimBatch batch{};
    auto item = m_pendingItems.begin();
    for (std::size_t slot = 0; slot < batch.size() && item != m_pendingItems.end(); ++slot, ++item) {
        batch[slot] = item->first;
    }
    m_isClaimInFlight = true;
    Send(Finance::Request::Claim, batch);
}

void PrizeClaimer::OnGetPrizeResult(const Brel2::Command& command) {
    const auto results = command.ReadContent<Finance::ClaimResults>();
    // Whatever it names, the claim has been answered, and the next may go.
    m_isClaimInFlight = false;
    std::array<std::int64_t, Finance::kCurrencySlots> wideSums{};
    std::map<Brel2::CurrencyType, std::string> texts;
    bool namesPendingItem = false;
    for (const auto& result : results) {
        const auto item = m_pendingItems.find(result.itemId);
        if (result.itemId == 0 || item == m_pendingItems.end()) {
            continue;
        }
        namesPendingItem = true;
        if (const auto currency = CurrencyOf(item->second)) {
            wideSums.at(static_cast<std::size_t>(*currency)) += item->second.amount;
            const bool isFirst = !texts.contains(*currency);
            texts[*currency] = isFirst ? item->second.text : kAutomaticClaimText;
            m_pendingItems.erase(item);
        }
    }
    if (!namesPendingItem) {
        morva::log("cannot take a claim result from the finance service: it names no prize that was claimed");
        return;
    }
    Finance::ClaimedTotals sums{};
    for (std::size_t slot = 0; slot < sums.size(); ++slot) {
        if (!IsWithinBalances(wideSums.at(slot), "the claimed prizes of currency " + std::to_string(slot))) {
            return;
        }
        sums.at(slot) = static_cast<std::uint32_t>(wideSums.at(slot));
    }
    if (texts.empty()) {
        return;
    }
    Send(Finance::Request::Totals, sums);
    for (const auto& [currency, text] : texts) {
        if (const std::uint32_t sum = sums.at(static_cast<std::size_t>(currency)); sum != 0) {
            Report(currency, sum, text);
        }
    }
}

}  // namespace Tavrin
