#pragma once

#include <cstdint>
#include <functional>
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
class Accounts {
public:
    static constexpr std::uint32_t kFirstId = 1001;
    static constexpr std::int32_t kStartingCoins = 50'000;
    static constexpr std::int32_t kStartingDiamonds = 20;

    enum class KeyKind { Verified, Transfer };

    // With the next id, coins ("00020001"), diamonds ("00020002") and no red diamonds ("00060005"). False when the name
    // is taken.
    bool Add(const std::string& name, const std::string& password, const std::wstring& nickname);
    [[nodiscard]] std::optional<Account> Find(const std::string& name) const;
    // False when there is no such account. BaseServer::Refresh tells a user who is online.
    bool Update(const std::string& name, const std::function<void(Account&)>& change);

    // Two digits of kind, then the name, padded to 32 bytes with zeros, in hexadecimal.
    [[nodiscard]] static std::string LoginCode(const std::string& name, unsigned kind = 2);
    // The reverse; empty for a text of another form.
    [[nodiscard]] static std::string NameInLoginCode(const std::string& code);

    // Never 0. It replaces the account's earlier key of that kind.
    std::uint32_t IssueKey(KeyKind kind, const std::string& name);
    [[nodiscard]] bool IsValidKey(KeyKind kind, const std::string& name, std::uint32_t key) const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, Account> m_accounts;
    std::map<std::pair<KeyKind, std::string>, std::uint32_t> m_keys;
};

}  // namespace desktop
