#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "Brel2/Types/UserTypes.h"

namespace desktop {

struct Account {
    std::string name;
    std::string password;  // empty: only its login code signs it in
    Brel2::UserProfile profile;
    Brel2::UserStatusForClient status;
    Brel2::UserCurrenciesCredit credit;
};

// What the platform's servers know together: the accounts, and the keys that one server gives and another checks.
// Safe on any thread.
//
// With a file, it is the platform's one store of accounts: it reads the file when it is made and writes it anew after
// every change, so that a crash leaves either the old file or the new one. Each change first reads what another
// program on the same file stored, under a lock of the file's own (the file's name with ".lock"). A file that cannot
// be read is renamed aside, with an error line, and the store starts empty. Keys live in memory only.
class Accounts {
public:
    static constexpr std::uint32_t kFirstId = 1001;
    static constexpr std::int32_t kStartingCoins = 50'000;
    static constexpr std::int32_t kStartingDiamonds = 20;
    static constexpr std::int64_t kMaxBalance = std::numeric_limits<std::int32_t>::max();

    enum class KeyKind { Verified, Transfer };

    // Told the name of an account after each change. It runs on the thread of the change, after the change has been
    // stored, one watcher at a time: it must neither change accounts nor wait for another lock.
    using Watcher = std::function<void(const std::string& name)>;

    // In memory only.
    Accounts() = default;
    explicit Accounts(std::string file);

    // With the next id, coins ("00020001"), diamonds ("00020002") and no red diamonds ("00060005"). False when the name
    // is taken.
    bool Add(const std::string& name, const std::string& password, const std::wstring& nickname);
    [[nodiscard]] std::optional<Account> Find(const std::string& name) const;
    [[nodiscard]] std::optional<Account> FindById(std::uint32_t accountId) const;
    // False when there is no such account. The change is stored before this returns. BaseServer::Refresh tells a user
    // who is online.
    bool Update(const std::string& name, const std::function<void(Account&)>& change);

    // Gives the number that Unwatch takes. Unwatch returns once no call of that watcher runs.
    std::uint64_t Watch(Watcher watcher);
    void Unwatch(std::uint64_t watcher);

    // Two digits of kind, then the name, padded to 32 bytes with zeros, in hexadecimal.
    [[nodiscard]] static std::string LoginCode(const std::string& name, unsigned kind = 2);
    // The reverse; empty for a text of another form.
    [[nodiscard]] static std::string NameInLoginCode(const std::string& code);

    // Never 0. It replaces the account's earlier key of that kind.
    std::uint32_t IssueKey(KeyKind kind, const std::string& name);
    [[nodiscard]] bool IsValidKey(KeyKind kind, const std::string& name, std::uint32_t key) const;

private:
    // Under m_mutex, unless in the constructor.
    void Reload();
    void KeepAside(const std::string& cause);
    // `change` runs under m_mutex and the file's lock, on the accounts as stored, and answers whether it changed them.
    bool Change(const std::string& name, const std::function<bool()>& change);
    // Under m_mutex.
    [[nodiscard]] std::uint32_t NextId() const;
    // Under m_mutex.
    void Save() const;
    void Tell(const std::string& name);

    std::string m_file;  // empty: in memory only
    mutable std::mutex m_mutex;
    std::map<std::string, Account> m_accounts;
    std::map<std::pair<KeyKind, std::string>, std::uint32_t> m_keys;

    std::mutex m_watchMutex;  // held while a watcher runs
    std::map<std::uint64_t, Watcher> m_watchers;
    std::uint64_t m_lastWatcher = 0;
};

}  // namespace desktop
