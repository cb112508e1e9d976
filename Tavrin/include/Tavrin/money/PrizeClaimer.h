#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Brel2/IServiceClientForUser.h"
#include "Brel2/SequenceCommand.h"
#include "Brel2/Types/FinanceTypes.h"
#include "Kelmar/Concurrent/ConcurrentSequence.h"
#include "Tavrin/money/FinanceProtocol.h"
#include "Tavrin/net/AwaitedReply.h"
#include "Tavrin/net/CallbackLease.h"
#include "Tavrin/net/QueueLimits.h"

namespace Tavrin {

// A prize that is kept for claiming. The texts are UTF-8.
struct EXCHANGE_ITEM_DATA {
    std::uint32_t itemId = 0;
    std::uint32_t amount = 0;
    std::string code;
    std::string text;
    std::string currencyName;
    Brel2::CurrencyType currency{};  // as the client took it when it kept the prize, which its claim result pays
};

// What the clients of the finance service share: it fetches the player's prize list once, and claims the prizes that
// the client wants, a batch at a time. A question that the service does not answer within platform.replyLimitMs goes
// again, with a line. Main thread only, unless said otherwise.
class PrizeClaimer {
public:
    // "Automatic claim" in Big5, as the scripts expect it: the text of a total that is not one prize's.
    static constexpr char kAutomaticClaimText[] = "\xA6\xDB\xB0\xCA\xBB\xE2\xA8\xFA";

    virtual ~PrizeClaimer() { Detach(); }

    // Any thread. The command is handled in a later Step. Past the limit of waiting commands, the connection closes.
    void OnCommand(const Brel2::Command& command);

protected:
    // To the finance service of the signed-in user. Without one, nothing is received or sent.
    void Attach();
    void Detach();

    // Handles the oldest commands, and then sends the opening or the next batch.
    void Step(std::size_t mostCommands);

    template <typename... Content>
    void Send(Finance::Request type, const Content&... content) const {
        if (m_service) {
            m_service->SendCommand(Brel2::Command(static_cast<std::uint8_t>(type), content...));
        }
    }

    // Whether the player has prizes, which the answer tells by their kind.
    void AskHasPrizes();

    // These two may throw for a malformed command, which is then skipped.
    virtual void OnCommandInUiThread(const Brel2::Command& command);
    virtual void OnUserPrizes(const std::vector<Brel2::PrizeItemContent>& items) = 0;
    // Keeps the prize for claiming in that currency, unless it is withheld, worth nothing or worth more than any
    // balance holds.
    void DoAssingUserPrizes(const Brel2::PrizeItemContent& item, const std::wstring& currencyName,
                            Brel2::CurrencyType currency);
    // Whether the amount fits a balance. If not, a line says that `what` is refused.
    [[nodiscard]] static bool IsWithinBalances(std::int64_t amount, const std::string& what);

private:
    virtual void SendOpening() = 0;
    [[nodiscard]] virtual bool WantsPrizeKind(std::uint8_t kind) const = 0;
    virtual void OnAttainTotalMoney(const Brel2::AttainMoney& totals) = 0;
    virtual void Report(Brel2::CurrencyType currency, std::uint32_t amount, const std::string& text) = 0;

    void HandleCommands(std::size_t mostCommands);
    void OnIsHasNotPrizeType(const Brel2::Command& command);
    void OnPrizeListChunk(const Brel2::Command& command);
    void OnGetPrizeResult(const Brel2::Command& command);
    // Asks for the prize list, the first time only.
    void SendReqPacket();
    void ClaimBatch();
    // The questions whose answers are overdue go again.
    void AskAgainUnanswered();

    // The connection that a flood closes.
    [[nodiscard]] std::shared_ptr<Brel2::IUserClient> User() const;

    std::shared_ptr<Brel2::IServiceClientForUser> m_service;
    mutable std::mutex m_userMutex;
    std::weak_ptr<Brel2::IUserClient> m_user;  // of m_service, for any thread
    FloodGuard m_flood;
    const std::size_t m_mostCommands = CommandQueueLimit();
    Kelmar::ConcurrentDeque<Brel2::Command> m_commands;
    Brel2::Command m_current;  // a member, so that an idle frame allocates nothing
    Brel2::SequenceCommandReceiver<Brel2::PrizeItemContent> m_prizeList{ListLimit()};
    std::map<std::uint32_t, EXCHANGE_ITEM_DATA> m_pendingItems;  // by item id
    std::uint8_t m_prizeKind = 0;
    bool m_isOpeningSent = false;
    bool m_isListRequested = false;
    std::uint8_t m_listKind = 0;  // that the list was asked for with
    AwaitedReply m_hasPrizesReply;
    AwaitedReply m_listReply;
    AwaitedReply m_claimReply;
    Finance::ClaimBatch m_claim{};  // that m_claimReply awaits the result of
    CallbackLease<PrizeClaimer> m_lease;
};

}  // namespace Tavrin
