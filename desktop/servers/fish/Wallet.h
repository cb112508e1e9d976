#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "desktop/servers/CommandServer.h"
#include "desktop/servers/TableServer.h"
#include "desktop/servers/fish/Cashier.h"
#include "desktop/servers/fish/FishTable.h"

namespace desktop {

// Seats the players whom the lobby sends with the coins and the nickname of their platform account, and books the
// seat's result back to the account when it leaves. Without a platform, every seat plays the house's credit.
//
// At sit-down the account holds what is left of its coins for the seat, so that another table, in this program or
// another, sees only what is left; coins that reach the account while the player sits (a purchase) join the hold and
// the seat. Leaving gives the hold back with what the seat has then. A settle that cannot be stored is kept, and tried
// again at the wallet's next change of the store, at each settle and at Retry(), and a few times as it closes. Until
// then, a crash loses only the play at the table: the hold comes back at the next start. For its server's thread, with
// the table held, except Admits.
class Wallet {
public:
    // The login kind of a game that the lobby launched: its uid is the account's id, its token the check key that the
    // platform gave to this sign-in.
    static constexpr char kLobbyLogin[] = "brel2api";

    explicit Wallet(Cashier* cashier) : m_cashier(cashier) {}

    // Whether the seats play the platform's accounts; without one, all play the house's credit.
    [[nodiscard]] bool HasPlatform() const { return m_cashier != nullptr; }
    // Whether the web server lets in this login. Any thread.
    [[nodiscard]] bool Admits(const CommandServer::Account& login) const;
    // The platform account of a login that was let in; empty for the house's.
    [[nodiscard]] std::string AccountOf(const CommandServer::Account& login) const;

    // Whom to seat for that account, with what is left of its coins held for the seat. Empty when the account has
    // gone. Throws std::runtime_error, naming the cause, when the hold cannot be stored.
    [[nodiscard]] std::optional<FishTable::Player> PlayerFor(const std::string& account,
                                                             std::shared_ptr<TableServer::Peer> peer);
    // As the seat leaves: gives the account's hold back with what the seat has, and tells the lobby. False, with an
    // error line, when the store refuses it: the hold then stays in the store, to come back at the next start. A
    // settle that cannot be stored now is kept with the wallet, which owns the seat's result from then on, and is
    // tried again; that too is false.
    bool Settle(FishTable::Player& player);
    // After the account changed: takes onto its seats what came from elsewhere, and tells the clients of a credit.
    void TakeIn(FishTable& table, const std::string& account);
    // Tries again the settles that could not be stored. After any change of the store.
    void Retry();
    // As the server closes: settles the table's seats, and tries again a few times, a short wait apart, what cannot be
    // stored. What still cannot is not booked: its hold stays in the store, to come back at the next start.
    void Close(FishTable& table);

private:
    // A seat's result that is still to be booked.
    struct Result {
        std::string account;
        std::uint64_t hold = 0;
        int held = 0;   // coins, in the hold
        int coins = 0;  // what the seat had as it left
        int tries = 1;  // that failed
    };

    enum class Booking {
        Done,
        Refused,  // by the store, which keeps the hold
        Failed,   // it cannot be stored now
    };

    // Logs all but Done.
    [[nodiscard]] Booking Book(const Result& result) const;

    // Of what cannot be stored as the server closes, before it gives up.
    static constexpr int kTriesAtClose = 5;
    static constexpr std::chrono::milliseconds kWaitAtClose{100};

    Cashier* const m_cashier;
    bool m_closing = false;           // so that a failure promises no later try
    int m_lastTransaction = 0;        // of the credits told to the clients
    std::vector<Result> m_unsettled;  // of seats that have left, the oldest first
};

}  // namespace desktop
