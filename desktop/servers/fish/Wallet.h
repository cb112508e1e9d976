#pragma once

#include <memory>
#include <string>

#include "desktop/servers/CommandServer.h"
#include "desktop/servers/TableServer.h"
#include "desktop/servers/fish/Cashier.h"
#include "desktop/servers/fish/FishTable.h"

namespace desktop {

// Seats the players whom the lobby sends with the coins and the nickname of their platform account, and books the
// seat's result back to the account when it leaves. Coins that reach the account from elsewhere while the player sits
// (a purchase) are taken onto the seat. Without a platform, every seat plays the house's credit.
//
// The table's books work on deltas, so that neither side can undo the other: leaving adds what the seat won or lost
// since it last agreed with the account, whatever the account holds by then. Until then, a crash loses only the
// play at the table. For its server's thread, with the table held, except Admits.
class Wallet {
public:
    // The login kind of a game that the lobby launched: its uid is the account's id, its token the check key that the
    // platform gave to this sign-in.
    static constexpr char kLobbyLogin[] = "brel2api";

    explicit Wallet(Cashier* cashier) : m_cashier(cashier) {}

    // Whether the web server lets in this login. Any thread.
    [[nodiscard]] bool Admits(const CommandServer::Account& login) const;
    // The platform account of a login that was let in; empty for the house's.
    [[nodiscard]] std::string AccountOf(const CommandServer::Account& login) const;

    // Whom to seat for that account. Empty when the account has gone.
    [[nodiscard]] std::optional<FishTable::Player> PlayerFor(const std::string& account,
                                                             std::shared_ptr<TableServer::Peer> peer) const;
    // Adds what the seat won or lost to its account, and tells the lobby.
    void Settle(FishTable::Player& player);
    // After the account changed: takes onto its seats what came from elsewhere, and tells the clients of a credit.
    void TakeIn(FishTable& table, const std::string& account);

private:
    Cashier* const m_cashier;
    int m_lastTransaction = 0;  // of the credits told to the clients
};

}  // namespace desktop
