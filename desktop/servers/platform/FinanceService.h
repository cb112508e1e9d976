#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Tavrin/money/FinanceProtocol.h"
#include "desktop/servers/platform/BaseServer.h"

namespace desktop {

// The finance service behind a base server: it lists an account's prizes, and pays each once when it is claimed; one
// that the balance cannot take, or that cannot be stored, is not paid and stays to be claimed again. Safe on any
// thread.
class FinanceService {
public:
    // The server keeps it alive.
    static std::shared_ptr<FinanceService> Serve(BaseServer& server, const Accounts& accounts);
    FinanceService(BaseServer& server, const Accounts& accounts) : m_server(server), m_accounts(accounts) {}

    // Item ids count from 1. A user who is online gets a notice.
    void Award(const std::string& account, std::uint32_t amount, const std::wstring& text,
               const std::string& code = Tavrin::Finance::kRedDiamondCode);

private:
    using Prizes = std::map<std::uint32_t, Brel2::PrizeItemContent>;  // by item id

    void OnCommand(const std::string& account, const Brel2::Command& command, const BaseServer::Reply& reply);
    void ListPrizes(const Prizes& prizes, const BaseServer::Reply& reply);
    Tavrin::Finance::ClaimResults Pay(const std::string& account, const Tavrin::Finance::ClaimBatch& batch);

    BaseServer& m_server;
    const Accounts& m_accounts;
    std::mutex m_mutex;  // taken after the server's own
    std::map<std::string, Prizes> m_prizes;
    std::uint32_t m_lastItemId = 0;
    std::uint32_t m_lastSequence = 0;
};

}  // namespace desktop
