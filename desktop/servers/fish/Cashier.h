#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "desktop/servers/CoinHold.h"

namespace desktop {

// The platform's side of a table's books: its accounts' coins, and the lobby that shows them. The platform supplies it
// (PlatformCashier), so that a table needs none. Safe on any thread.
class Cashier {
public:
    // What a seat plays: the account's nickname, and the coins that the account holds for it.
    struct Seating {
        std::string nickname;  // UTF-8
        CoinHold hold;
    };

    virtual ~Cashier() = default;

    // The name of the account with that id; empty for none. With a key, only when it is the check key of the account's
    // current sign-in.
    [[nodiscard]] virtual std::string AccountOf(std::uint32_t accountId, std::optional<std::uint32_t> key) const = 0;
    // Holds what is left of the account's coins, read fresh, for a seat, so that another table sees only what is left
    // then. Empty when the account has gone. Throws std::runtime_error, naming the cause, when it cannot be stored, and
    // CoinsInPlay when seats elsewhere hold every coin.
    [[nodiscard]] virtual std::optional<Seating> Hold(const std::string& account) = 0;
    // Moves what has reached the account since into the hold, and gives how many coins. Throws std::runtime_error.
    virtual int HoldMore(const std::string& account, std::uint64_t hold) = 0;
    // Gives the hold back with `coins`, what the seat has now, and tells the lobby. Empty when done, else why not: the
    // hold then stays. Throws std::runtime_error, keeping the hold, when it cannot be stored.
    virtual std::string Release(const std::string& account, std::uint64_t hold, int held, int coins) = 0;

    // `changed` runs on the thread of each change of an account, after it has been stored: it must not wait for other
    // locks. Gives the number that StopWatching takes, which returns once no call of it runs.
    virtual std::uint64_t WatchAccounts(std::function<void(const std::string& account)> changed) = 0;
    virtual void StopWatching(std::uint64_t watcher) = 0;
};

}  // namespace desktop
