/*
 * Takes prizes from the finance service's first notice through to the claimed totals. The
 * service's handler just queues copies of commands; Step, called from a derived class's Process,
 * handles them and sends what is due. A has-prizes or new-prize notice leads to a list request,
 * the gathered list goes to the derived class, and the items it picks wait in m_pendingItems. They
 * are claimed in batches, one at a time, and the results are summed by currency, sent back and
 * reported. Replies that do not come in time are logged and their requests repeated.
 */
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

// Adding and removing the handler have to use the same name, or Detach would leave it registered.
constexpr char kHandlerName[] = "FinanceClient";

}  // namespace

void PrizeClaimer::Attach() {
    // Attaching again first removes the handler from the previous service.
    Detach();
    const auto user = FindUserClient();
    if (!user) {
        return;
    }
    {
        // OnCommand reads the user through User(), possibly on another thread than this one, so
        // both sides take the lock.
        const std::lock_guard lock(m_userMutex);
        m_user = user;
    }
    m_flood.Reset();
    auto service = user->CreateServiceClient(Brel2::ServiceType::Finance);
    // The handler holds a loan instead of a plain pointer. Once the loan has lapsed, lock() yields
    // nothing and the command is passed over.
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
    // Ending the waits keeps them from timing out over requests to a service that has been let go.
    for (AwaitedReply* reply : {&m_hasPrizesReply, &m_listReply, &m_claimReply}) {
        reply->Answered();
    }
}

void PrizeClaimer::OnCommand(const Brel2::Command& command) {
    // The command is cloned because it is handled later, after this call has returned. Once the
    // flood is closed, nothing more is queued.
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
    // Queued commands are handled before the service's state is looked at, so results that have
    // already arrived count even when nothing can be sent.
    HandleCommands(mostCommands);
    // What is sent to an unavailable service is dropped, and neither of these would be sent again.
    if (!m_service || m_service->GetState() != Brel2::ServiceUserState::Available) {
        return;
    }
    AskAgainUnanswered();
    // The opening goes out once, and claims wait for a later step. A new batch needs the previous
    // claim to be answered or timed out, so there is one open claim at most.
    if (!std::exchange(m_isOpeningSent, true)) {
        SendOpening();
    } else if (!m_pendingItems.empty() && !m_claimReply.IsAwaited()) {
        ClaimBatch();
    }
}

void PrizeClaimer::AskAgainUnanswered() {
    const auto overdue = [](AwaitedReply& reply, const char* question, const char* next) {
        if (!reply.HasTimedOut()) {
            return false;
        }
        morva::log("cannot take %s from the finance service: it did not answer within %lld ms; %s", question,
                   static_cast<long long>(reply.Limit().count()), next);
        return true;
    };
    if (overdue(m_hasPrizesReply, "whether the player has prizes", "it is asked again")) {
        AskHasPrizes();
    }
    if (overdue(m_listReply, "the prize list", "it is asked for again")) {
        // The repeat uses m_listKind, because SendReqPacket has already zeroed m_prizeKind.
        Send(Finance::Request::PrizeList, m_listKind);
        m_listReply.Sent();
    }
    // The batch goes again below.
    (void)overdue(m_claimReply, "the result of a claim", "the claim goes again");
}

void PrizeClaimer::AskHasPrizes() {
    Send(Finance::Request::HasPrizes);
    m_hasPrizesReply.Sent();
}

void PrizeClaimer::HandleCommands(std::size_t mostCommands) {
    // The count is tested before the pop, since a command popped past the limit would be lost
    // unhandled.
    for (std::size_t count = 0; count < mostCommands && m_commands.TryPopFront(m_current); ++count) {
        // An exception costs its own command, and the loop goes on with the next. A list that is
        // too long also closes the flood, after which OnCommand queues nothing more.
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
    m_hasPrizesReply.Answered();
    if (WantsPrizeKind(m_prizeKind)) {
        SendReqPacket();
    }
}

void PrizeClaimer::SendReqPacket() {
    // While the flag is set, further notices send no second request. The kind is used up by the
    // request and kept in m_listKind for a repeat.
    if (!std::exchange(m_isListRequested, true)) {
        m_listKind = std::exchange(m_prizeKind, 0);
        Send(Finance::Request::PrizeList, m_listKind);
        m_listReply.Sent();
    }
}

void PrizeClaimer::OnPrizeListChunk(const Brel2::Command& command) {
    // Receive returns false until the list is complete, so the wait for the list stays open
    // between chunks.
    if (m_prizeList.Receive(command)) {
        m_listReply.Answered();
        std::vector<Brel2::PrizeItemContent> items;
        m_prizeList.AssignTo(items);
        // Emptied before the items are passed on, so an exception in OnUserPrizes leaves no
        // remains of this list to mix with the next.
        m_prizeList.Reset();
        OnUserPrizes(items);
    }
}

bool PrizeClaimer::IsWithinBalances(std::int64_t amount, const std::string& what) {
    // AmountFault gives a text for an amount that does not fit a balance, and nothing for one that
    // does.
    const auto fault = Brel2::AmountFault(amount);
    if (fault) {
        morva::log("cannot take %s from the finance service: %s", what.c_str(), fault->c_str());
    }
    return !fault;
}

void PrizeClaimer::DoAssingUserPrizes(const Brel2::PrizeItemContent& item, const std::wstring& currencyName,
                                      Brel2::CurrencyType currency) {
    // Withheld and zero prizes are left out. Items are keyed by their id, so one listed twice is
    // claimed once, with its latest data.
    if (!item.withheld && item.amount != 0 &&
        IsWithinBalances(item.amount, "prize " + std::to_string(item.itemId) + "'s amount")) {
        m_pendingItems[item.itemId] = {item.itemId,
                                       item.amount,
                                       item.code,
                                       morva::ShownName(Kelmar::NarrowString(item.text)),
                                       Kelmar::NarrowString(currencyName),
                                       currency};
    }
}

void PrizeClaimer::ClaimBatch() {
    // Slots left at zero are unused, and OnGetPrizeResult skips id 0 accordingly. The items stay
    // in m_pendingItems until a result names them, which lets an unanswered claim be built again.
    m_claim = {};
    auto item = m_pendingItems.begin();
    for (std::size_t slot = 0; slot < m_claim.size() && item != m_pendingItems.end(); ++slot, ++item) {
        m_claim[slot] = item->first;
    }
    m_claimReply.Sent();
    Send(Finance::Request::Claim, m_claim);
}

void PrizeClaimer::OnGetPrizeResult(const Brel2::Command& command) {
    const auto results = command.ReadContent<Finance::ClaimResults>();
    // Whatever it names, the claim has been answered, and the next may go.
    const Finance::ClaimBatch claim = std::exchange(m_claim, {});
    m_claimReply.Answered();
    // The sums are 64 bits wide so that they cannot wrap before the range check: two prizes of
    // 2,000,000,000 make 4,000,000,000, which is past a signed 32-bit balance and is caught below.
    std::array<std::int64_t, Finance::kCurrencySlots> wideSums{};
    std::map<Brel2::CurrencyType, std::string> texts;
    std::string unclaimed;
    for (const auto& result : results) {
        if (result.itemId == 0) {
            continue;
        }
        if (std::ranges::count(claim, result.itemId) == 0) {
            unclaimed += (unclaimed.empty() ? "" : ", ") + std::to_string(result.itemId);
            continue;
        }
        // One that it names twice is taken once.
        if (const auto item = m_pendingItems.find(result.itemId); item != m_pendingItems.end()) {
            const Brel2::CurrencyType currency = item->second.currency;
            // A currency without a slot makes at() throw, and HandleCommands then logs the command
            // as failed.
            wideSums.at(static_cast<std::size_t>(currency)) += item->second.amount;
            // A currency with one prize keeps that prize's text; from the second prize on, the
            // general text replaces it.
            texts[currency] = texts.contains(currency) ? kAutomaticClaimText : item->second.text;
            m_pendingItems.erase(item);
        }
    }
    if (texts.empty()) {
        morva::log("cannot take a claim result from the finance service: it names no prize that was claimed");
        return;
    }
    if (!unclaimed.empty()) {
        morva::log(
            "cannot take all of a claim result from the finance service: it names prizes that the claim did not "
            "send (%s), which are passed over",
            unclaimed.c_str());
    }
    Finance::ClaimedTotals sums{};
    // Every slot is checked before anything is sent, so one sum out of range stops both the totals
    // message and the reports.
    for (std::size_t slot = 0; slot < sums.size(); ++slot) {
        if (!IsWithinBalances(wideSums.at(slot), "the claimed prizes of currency " + std::to_string(slot))) {
            return;
        }
        sums.at(slot) = static_cast<std::uint32_t>(wideSums.at(slot));
    }
    Send(Finance::Request::Totals, sums);
    for (const auto& [currency, text] : texts) {
        // Currencies are walked through texts, so those without a claimed prize are not reported.
        if (const std::uint32_t sum = sums.at(static_cast<std::size_t>(currency)); sum != 0) {
            Report(currency, sum, text);
        }
    }
}

}  // namespace Tavrin
