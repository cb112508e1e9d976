#include "desktop/servers/platform/Accounts.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "Brel2/Protocol/Messages.h"
#include "Kelmar/TextEncoding.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/Sealing.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/json/ObjectBuilder.h"

namespace desktop {
namespace {

using Brel2::CurrencyType;
using Brel2::Protocol::kLoginCodeBytes;

constexpr std::size_t kKindDigits = 2;

constexpr int kStoreVersion = 1;

Brel2::Currency MakeCurrency(CurrencyType type, std::string code, std::int32_t balance) {
    return {type, Brel2::Translate(type), std::move(code), balance};
}

// Passwords are stored sealed, under a purpose of their account's own.
std::string PasswordPurpose(const std::string& name) {
    return "platform account " + name;
}

json::ObjectBuilder Describe(const Account& account) {
    std::string sealed;
    if (!account.password.empty()) {
        if (const auto text = morva::sealSecret(account.password, PasswordPurpose(account.name))) {
            sealed = *text;
        } else {
            morva::log("cannot seal the password of account %s: no key; it is stored without one",
                       account.name.c_str());
        }
    }
    std::vector<json::ObjectBuilder> currencies;
    for (const Brel2::Currency& currency : account.credit.currencies) {
        currencies.emplace_back()
            .Add("type", static_cast<std::int64_t>(currency.type))
            .Add("code", currency.code)
            .Add("balance", currency.balance);
    }
    json::ObjectBuilder entry;
    entry.Add("name", account.name).Add("password", sealed).Add("id", std::int64_t{account.profile.accountId});
    entry.Add("nickname", Kelmar::NarrowString(account.profile.nickname)).Add("verified", account.status.verified);
    return std::move(entry.Add("currencies", currencies));
}

// Throws std::runtime_error, naming what is wrong.
Account ReadAccount(const json::Value& entry) {
    Account account{.name = json::TextOr(entry, "name", "")};
    const std::int64_t id = json::Int64Or(entry, "id", 0);
    if (account.name.empty() || id <= 0 || id > std::numeric_limits<std::uint32_t>::max()) {
        throw std::runtime_error("an account without a name or an id");
    }
    if (const std::string sealed = json::TextOr(entry, "password", ""); !sealed.empty()) {
        const auto password = morva::unsealSecret(sealed, PasswordPurpose(account.name));
        if (!password) {
            throw std::runtime_error("the password of " + account.name + " cannot be opened");
        }
        account.password = *password;
    }
    account.profile = {static_cast<std::uint32_t>(id), Kelmar::WidenString(json::TextOr(entry, "nickname", ""))};
    account.status.verified = json::BoolOr(entry, "verified", false);
    const json::Value& currencies = json::Member(entry, "currencies");
    if (!currencies.IsArray()) {
        throw std::runtime_error("the account " + account.name + " has no currencies");
    }
    for (const json::Value& currency : json::Elements(currencies)) {
        const std::int64_t type = json::Int64Or(currency, "type", -1);
        const std::string code = json::TextOr(currency, "code", "");
        if (type < 0 || type > std::numeric_limits<std::uint32_t>::max() || code.empty() ||
            !json::Member(currency, "balance").IsInt()) {
            throw std::runtime_error("a currency of " + account.name + " is incomplete");
        }
        account.credit.currencies.push_back(
            MakeCurrency(CurrencyType{static_cast<std::uint32_t>(type)}, code, json::IntOr(currency, "balance", 0)));
    }
    return account;
}

// Throws std::runtime_error, naming what is wrong.
std::map<std::string, Account> ReadStore(const std::string& file) {
    const auto text = morva::FileUtils::getInstance()->readFile(file);
    if (!text) {
        throw std::runtime_error("it cannot be read");
    }
    const auto document = json::Parse(*text);
    if (!document || json::IntOr(*document, "version", 0) != kStoreVersion ||
        !json::Member(*document, "accounts").IsArray()) {
        throw std::runtime_error("it is not a store of accounts");
    }
    std::map<std::string, Account> accounts;
    for (const json::Value& entry : json::Elements(json::Member(*document, "accounts"))) {
        Account account = ReadAccount(entry);
        if (accounts.contains(account.name)) {
            throw std::runtime_error("the account " + account.name + " is there twice");
        }
        accounts.emplace(account.name, std::move(account));
    }
    return accounts;
}

// The first free name beside the file.
std::string AsideName(const std::string& file) {
    for (int number = 1;; ++number) {
        std::string aside = file + ".unreadable-" + std::to_string(number);
        std::error_code error;
        if (!std::filesystem::exists(aside, error) && !error) {
            return aside;
        }
    }
}

// Holds another program's changes to the store back while it lives. Without a lock file, the store goes unlocked.
class StoreLock {
public:
    explicit StoreLock(const std::string& file) {
        if (!file.empty()) {
            m_descriptor = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kLockFileMode);
        }
        if (m_descriptor >= 0) {
            ::flock(m_descriptor, LOCK_EX);
        }
    }
    ~StoreLock() {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);  // which unlocks it
        }
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    static constexpr mode_t kLockFileMode = 0644;
    int m_descriptor = -1;
};

}  // namespace

Accounts::Accounts(std::string file) : m_file(std::move(file)) {
    Reload();
}

void Accounts::Reload() {
    std::error_code error;
    if (m_file.empty() || (!std::filesystem::exists(m_file, error) && !error)) {
        return;  // a new store, or one that is kept only in memory from now on
    }
    try {
        m_accounts = ReadStore(m_file);
    } catch (const std::runtime_error& failure) {
        KeepAside(failure.what());
    }
}

void Accounts::KeepAside(const std::string& cause) {
    const std::string aside = AsideName(m_file);
    std::error_code error;
    std::filesystem::rename(m_file, aside, error);
    if (error) {
        morva::log("cannot read the accounts in %s: %s; nor keep it aside: %s; changes to accounts will not be saved",
                   m_file.c_str(), cause.c_str(), error.message().c_str());
        m_file.clear();
        return;
    }
    morva::log("cannot read the accounts in %s: %s; kept it as %s and started anew", m_file.c_str(), cause.c_str(),
               aside.c_str());
}

void Accounts::Save() const {
    if (m_file.empty()) {
        return;
    }
    std::vector<json::ObjectBuilder> entries;
    for (const auto& [name, account] : m_accounts) {
        entries.push_back(Describe(account));
    }
    json::ObjectBuilder store;
    store.Add("version", kStoreVersion).Add("accounts", entries);
    // Written whole to a new file that then replaces the old one. FileUtils logs a failure.
    morva::FileUtils::getInstance()->writeFile(m_file, json::Write(store));
}

void Accounts::Tell(const std::string& name) {
    const std::lock_guard lock(m_watchMutex);
    for (const auto& [id, watcher] : m_watchers) {
        watcher(name);
    }
}

std::uint64_t Accounts::Watch(Watcher watcher) {
    const std::lock_guard lock(m_watchMutex);
    m_watchers.emplace(++m_lastWatcher, std::move(watcher));
    return m_lastWatcher;
}

void Accounts::Unwatch(std::uint64_t watcher) {
    const std::lock_guard lock(m_watchMutex);
    m_watchers.erase(watcher);
}

std::uint32_t Accounts::NextId() const {
    std::uint32_t last = kFirstId - 1;
    for (const auto& [name, account] : m_accounts) {
        last = std::max(last, account.profile.accountId);
    }
    return last + 1;
}

bool Accounts::Add(const std::string& name, const std::string& password, const std::wstring& nickname) {
    return Change(name, [&] {
        const Account account{
            .name = name,
            .password = password,
            .profile = {NextId(), nickname},
            .status = {.verified = !password.empty()},
            .credit = {{MakeCurrency(CurrencyType::Coin, "00020001", kStartingCoins),
                        MakeCurrency(CurrencyType::Diamond, "00020002", kStartingDiamonds),
                        MakeCurrency(CurrencyType::RedDiamond, "00060005", 0)}},
        };
        return m_accounts.try_emplace(name, account).second;
    });
}

std::optional<Account> Accounts::Find(const std::string& name) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_accounts.find(name);
    return found == m_accounts.end() ? std::nullopt : std::optional(found->second);
}

std::optional<Account> Accounts::FindById(std::uint32_t accountId) const {
    const std::lock_guard lock(m_mutex);
    const auto found = std::ranges::find_if(
        m_accounts, [&](const auto& entry) { return entry.second.profile.accountId == accountId; });
    return found == m_accounts.end() ? std::nullopt : std::optional(found->second);
}

bool Accounts::Update(const std::string& name, const std::function<void(Account&)>& change) {
    return Change(name, [&] {
        const auto found = m_accounts.find(name);
        if (found == m_accounts.end()) {
            return false;
        }
        change(found->second);
        return true;
    });
}

bool Accounts::Change(const std::string& name, const std::function<bool()>& change) {
    {
        const std::lock_guard lock(m_mutex);
        const StoreLock storeLock(m_file);
        Reload();
        if (!change()) {
            return false;
        }
        Save();
    }
    Tell(name);
    return true;
}

std::string Accounts::LoginCode(const std::string& name, unsigned kind) {
    std::string bytes = name;
    bytes.resize(kLoginCodeBytes);
    return morva::formatText("%02u", kind) + morva::toHex(bytes, morva::LetterCase::Upper);
}

std::string Accounts::NameInLoginCode(const std::string& code) {
    if (code.size() != kKindDigits + 2 * kLoginCodeBytes) {
        return {};
    }
    std::string name;
    for (const char* digits = code.data() + kKindDigits; *digits != '\0'; digits += 2) {
        std::uint8_t byte = 0;
        if (std::from_chars(digits, digits + 2, byte, 16).ptr != digits + 2) {
            return {};
        }
        name += static_cast<char>(byte);
    }
    return name.substr(0, name.find('\0'));
}

std::uint32_t Accounts::IssueKey(KeyKind kind, const std::string& name) {
    const std::lock_guard lock(m_mutex);
    std::random_device random;
    return m_keys[{kind, name}] = std::uniform_int_distribution<std::uint32_t>(1)(random);
}

bool Accounts::IsValidKey(KeyKind kind, const std::string& name, std::uint32_t key) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_keys.find({kind, name});
    return found != m_keys.end() && found->second == key;
}

}  // namespace desktop
