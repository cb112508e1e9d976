/*
 * Prizes live in memory only, in one map per account, and leave it when they are claimed. Award
 * adds one under m_mutex and then pushes a notice through the server; finance commands come back
 * through OnCommand, which holds m_mutex while it lists or pays. ListPrizes and Pay rely on that
 * lock and take none themselves.
 */
#include "desktop/servers/platform/FinanceService.h"

#include <algorithm>

#include "Brel2/SequenceCommand.h"

namespace desktop {
namespace {

using namespace Tavrin::Finance;

constexpr std::uint8_t kNoPrizes = 0;
constexpr std::uint8_t kEveryKind = 5;
constexpr std::uint8_t kPaid = 1;
constexpr std::size_t kItemsPerChunk = 5;

Brel2::Command Make(Notice type, const auto&... content) {
    return Brel2::Command(static_cast<std::uint8_t>(type), content...);
}

}  // namespace

std::shared_ptr<FinanceService> FinanceService::Serve(BaseServer& server, const Accounts& accounts) {
    auto service = std::make_shared<FinanceService>(server, accounts);
    // The bound handler holds a shared_ptr, so the service lives as long as the handler does, even
    // if the caller drops the result.
    server.OnServiceCommand(Brel2::ServiceType::Finance, std::bind_front(&FinanceService::OnCommand, service));
    return service;
}

void FinanceService::Award(const std::string& account, std::uint32_t amount, const std::wstring& text,
                           const std::string& code) {
    {
        const std::lock_guard lock(m_mutex);
        const std::uint32_t itemId = ++m_lastItemId;
        m_prizes[account][itemId] = {.itemId = itemId, .code = code, .amount = amount, .text = text};
    }
    // Pushed after m_mutex is released: the server's lock comes first in the order, and taking it
    // while holding ours could deadlock with a command.
    m_server.PushFromService(Brel2::ServiceType::Finance, Make(Notice::NewPrize), account);
}

void FinanceService::OnCommand(const std::string& account, const Brel2::Command& command,
                               const BaseServer::Reply& reply) {
    const std::lock_guard lock(m_mutex);
    switch (Request{command.GetType()}) {
        case Request::HasPrizes:
            return reply(Make(Notice::HasPrizes, m_prizes[account].empty() ? kNoPrizes : kEveryKind));
        case Request::PrizeList:
            return ListPrizes(m_prizes[account], reply);
        case Request::Claim:
            return reply(Make(Notice::Claimed, Pay(account, command.ReadContent<ClaimBatch>())));
        default:
            return;
    }
}

void FinanceService::ListPrizes(const Prizes& prizes, const BaseServer::Reply& reply) {
    const std::uint32_t sequence = ++m_lastSequence;
    auto prize = prizes.begin();
    std::size_t left = prizes.size();
    // Runs at least once, so that an empty list still sends one chunk, marked last with a count of
    // 0. Twelve prizes go out as 5, 5 and 2, all under one sequence number.
    do {
        const auto count = static_cast<std::uint16_t>(std::min(left, kItemsPerChunk));
        left -= count;
        Brel2::Command chunk = Make(Notice::PrizeList, Brel2::SequenceCommandHeader{sequence, left == 0, count});
        for (int written = 0; written < count; ++written, ++prize) {
            chunk.WriteContent(prize->second);
        }
        reply(chunk);
    } while (left != 0);
}

ClaimResults FinanceService::Pay(const std::string& account, const ClaimBatch& batch) {
    const Brel2::UserCurrenciesCredit credit = m_accounts.Find(account).value_or(Account{}).credit;
    ClaimResults results{};
    for (std::size_t slot = 0; slot < batch.size(); ++slot) {
        // Extracting takes the prize out before it is paid, so an id repeated in the batch finds
        // nothing the second time. A slot without a paid prize keeps its zeroed result.
        if (auto prize = m_prizes[account].extract(batch[slot])) {
            const Brel2::PrizeItemContent& item = prize.mapped();
            bool isPaid = true;
            try {
                if (credit.Contains(item.code)) {
                    isPaid = m_server.AddMoney(account, credit.Find(item.code).type, item.amount);
                }
            } catch (const StoreError&) {
                isPaid = false;
            }
            if (!isPaid) {
                m_prizes[account].insert(std::move(prize));  // unpaid, to be claimed again
                continue;
            }
            results[slot] = {kPaid, item.itemId};
        }
    }
    return results;
}

}  // namespace desktop
