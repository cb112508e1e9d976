#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Brel2/Types/UserTypes.h"
#include "desktop/servers/platform/StoreFile.h"
#include "platform/json/Json.h"

namespace desktop {

// Coins that a seat at a table took from an account, until the seat gives them back with its result.
struct CoinHold {
    std::uint64_t id = 0;
    std::int32_t coins = 0;
    std::int64_t process = 0;   // the holder's process id
    std::uint64_t started = 0;  // and when that process started, so that a process id given again is not taken for it
};

// The post that the bank paid last for an account.
struct BankPost {
    std::uint64_t code = 0;  // Account::loginCodes when it was paid
    std::string target;
    std::string receipt;  // the body that the bank answered
};

struct Account {
    std::string name;
    std::string password;  // empty: only its login code signs it in
    Brel2::UserProfile profile;
    Brel2::UserStatusForClient status;
    Brel2::UserCurrenciesCredit credit;  // its coins count those that seats hold
    std::vector<CoinHold> holds{};
    std::string sealedPassword{};  // as stored; kept as it is when the password cannot be opened
    std::uint64_t loginCodes = 0;  // how many login codes its users were given (BaseServer)
    std::optional<BankPost> paid{};
};

// Adds to that currency of the account. False, with no change, when it has no such currency or the balance would leave
// 0 to Accounts::kMaxBalance or, for coins, take what seats hold.
bool AddTo(Account& account, Brel2::CurrencyType currency, std::int64_t amount);

// What the platform's servers know together: the accounts, and the keys that one server gives and another checks.
// Safe on any thread.
//
// With a file, it is the platform's one store of accounts: it reads the file when it is made and writes it anew after
// every change (StoreFile), so that a crash leaves either the old file or the new one. Each change first reads what
// another program on the same file stored, under the file's lock. A change that cannot be stored is not taken: the
// accounts stay as the file holds them, an error line names the cause, and the change throws StoreError.
//
// A file that is no store of accounts is renamed aside, with an error line, and the store starts empty. An entry that
// cannot be read is kept by itself under "unreadable" in the file, to be mended by hand, with an error line, while the
// others load. A password that cannot be opened is kept sealed as it was stored. Keys live in memory only.
class Accounts {
public:
    static constexpr std::uint32_t kFirstId = 1001;
    static constexpr std::int32_t kStartingCoins = 50'000;
    static constexpr std::int32_t kStartingDiamonds = 20;
    // The one limit of a balance, in each currency; coins count those that seats hold.
    static constexpr std::int64_t kMaxBalance = std::numeric_limits<std::int32_t>::max();
    static constexpr char kUnreadable[] = "unreadable";

    // Coins that a seat took into a hold.
    struct Held {
        std::uint64_t hold = 0;
        std::int32_t coins = 0;
    };

    // Of the codes that the platform gives for launches, purchases and the guest's sign-in.
    static constexpr unsigned kLoginCodeKind = 2;

    enum class KeyKind { Verified, Transfer };

    // Told the name of an account after each change. It runs on the thread of the change, after the change has been
    // stored, one watcher at a time: it must neither change accounts nor wait for another lock.
    using Watcher = std::function<void(const std::string& name)>;

    // In memory only.
    Accounts() = default;
    // Removes what an unfinished write left, and gives back the holds of programs that ended without settling them.
    // An empty name keeps the accounts in memory only.
    explicit Accounts(std::string file, std::chrono::milliseconds lockPatience = StoreFile::kLockPatience);

    // With the next id, coins ("00020001"), diamonds ("00020002") and no red diamonds ("00060005"). False when the name
    // is taken. Throws StoreError.
    bool Add(const std::string& name, const std::string& password, const std::wstring& nickname);
    [[nodiscard]] std::optional<Account> Find(const std::string& name) const;
    [[nodiscard]] std::optional<Account> FindById(std::uint32_t accountId) const;
    // False when there is no such account. The change is stored before this returns, or throws StoreError.
    // BaseServer::Refresh tells a user who is online.
    bool Update(const std::string& name, const std::function<void(Account&)>& change);

    // Adds to that currency. False when there is no such account or currency, or when the balance would leave 0 to
    // kMaxBalance or, for coins, take what seats hold. Throws StoreError.
    bool AddMoney(const std::string& name, Brel2::CurrencyType currency, std::int64_t amount);

    // Holds what is left of the account's coins (what no seat holds), as the store has them now, for a new seat of
    // this program. Empty when there is no such account. Throws StoreError.
    std::optional<Held> HoldCoins(const std::string& name);
    // Adds what is left of the account's coins to the hold, and gives how many: none when the hold is gone. Throws
    // StoreError.
    std::int32_t HoldMore(const std::string& name, std::uint64_t hold);
    // Ends the hold with the seat's result: the account gains `coins`, what the seat has now, less the hold. When the
    // hold is gone, `held` stands for it. Empty when done; the cause, keeping the hold, when the balance would leave
    // its limits. Throws StoreError, which keeps it too.
    std::string Release(const std::string& name, std::uint64_t hold, std::int32_t held, std::int32_t coins);

    // Gives the number that Unwatch takes. Unwatch returns once no call of that watcher runs.
    std::uint64_t Watch(Watcher watcher);
    void Unwatch(std::uint64_t watcher);

    // Two digits of kind, then in upper-case hexadecimal the 32 bytes of a MAC of the kind and the name under the
    // installation's key (morva::installationMac), so that only the platform can tell an account's code. Empty for a
    // kind past 99, which two digits cannot hold.
    [[nodiscard]] static std::string LoginCode(const std::string& name, unsigned kind = kLoginCodeKind);
    // The account whose code of that kind this is, compared in constant time; empty for any other text.
    [[nodiscard]] std::string NameOfLoginCode(std::string_view code) const;
    // The same for the kind and the 32 bytes that a login by code carries.
    [[nodiscard]] std::string NameOfLoginCode(unsigned kind, std::string_view bytes) const;

    // Never 0. It replaces the account's earlier key of that kind.
    std::uint32_t IssueKey(KeyKind kind, const std::string& name);
    [[nodiscard]] bool IsValidKey(KeyKind kind, const std::string& name, std::uint32_t key) const;

private:
    // Under m_mutex and the file's lock, unless in the constructor. Throws StoreError when the file can be neither
    // read nor kept aside.
    void Reload();
    void KeepAside(const std::string& cause);
    // Under m_mutex, unless in the constructor.
    bool GiveBackEndedHolds();
    // `change` runs under m_mutex and the file's lock, on the accounts as stored, and answers whether it changed them.
    // It may throw StoreError, which undoes it.
    bool Change(const std::string& name, const std::function<bool()>& change);
    // Under m_mutex.
    [[nodiscard]] std::uint32_t NextId() const;
    // Under m_mutex. Throws StoreError.
    void Save() const;
    void Tell(const std::string& name);

    std::optional<StoreFile> m_store;  // none: in memory only
    mutable std::mutex m_mutex;
    std::map<std::string, Account> m_accounts;
    json::Document m_unreadable{rapidjson::kArrayType};  // the entries kept aside, as they were stored
    std::set<std::string> m_told;                        // the error lines of entries that have been given
    std::map<std::pair<KeyKind, std::string>, std::uint32_t> m_keys;

    std::mutex m_watchMutex;  // held while a watcher runs
    std::map<std::uint64_t, Watcher> m_watchers;
    std::uint64_t m_lastWatcher = 0;
};

}  // namespace desktop
