#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace desktop {

// The platform's side of a table's books: its accounts' coins, and the lobby that shows them. The platform supplies it
// (PlatformCashier), so that a table needs none. Safe on any thread.
class Cashier {
public:
    struct Holding {
        std::string nickname;  // UTF-8
        int coins = 0;
    };

    virtual ~Cashier() = default;

    // The name of the account with that id; empty for none. With a key, only when it is the check key of the account's
    // current sign-in.
    [[nodiscard]] virtual std::string AccountOf(std::uint32_t accountId, std::optional<std::uint32_t> key) const = 0;
    [[nodiscard]] virtual std::optional<Holding> HoldingOf(const std::string& account) const = 0;
    // Stores the change, within the limits of a balance, and tells the lobby.
    virtual void AddCoins(const std::string& account, std::int64_t change) = 0;

    // `changed` runs on the thread of each change of an account, after it has been stored: it must not wait for other
    // locks. Gives the number that StopWatching takes, which returns once no call of it runs.
    virtual std::uint64_t WatchAccounts(std::function<void(const std::string& account)> changed) = 0;
    virtual void StopWatching(std::uint64_t watcher) = 0;
};

}  // namespace desktop
