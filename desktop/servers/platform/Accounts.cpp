#include "desktop/servers/platform/Accounts.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include <unistd.h>

#include "Brel2/Protocol/Messages.h"
#include "Kelmar/Exception.h"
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
constexpr unsigned kLargestCodeKind = 99;
constexpr char kLoginCodePurpose[] = "platform login code";

// Made once, from the installation's key, so that every code of a run is made under one key.
const std::string& CodeKey() {
    static const std::string key = [] {
        if (std::optional<std::string> derived = morva::installationMac(kLoginCodePurpose, kLoginCodePurpose)) {
            return *std::move(derived);
        }
        morva::log("cannot read or make the installation key: login codes last only while this program runs");
        std::random_device random;
        std::string bytes(morva::kHmacSha256Bytes, '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(random());
        }
        return bytes;
    }();
    return key;
}

constexpr int kStoreVersion = 1;
constexpr std::int64_t kLastId = std::numeric_limits<std::uint32_t>::max();
constexpr std::uintmax_t kKeyBytes = 32;  // of the installation key
constexpr const char* kUnreadableMember = Accounts::kUnreadable;
// In /proc/PID/stat, counted from 1: the one behind the name in brackets, and the process's start time.
constexpr int kFirstStatFieldAfterName = 3;
constexpr int kStartTimeStatField = 22;
constexpr char kZombieState[] = "Z";
constexpr char kDeadState[] = "X";

Brel2::Currency MakeCurrency(CurrencyType type, std::string code, std::int32_t balance) {
    return {type, Brel2::Translate(type), std::move(code), balance};
}

// Passwords are stored sealed, under a purpose of their account's own.
std::string PasswordPurpose(const std::string& name) {
    return "platform account " + name;
}

json::ObjectBuilder Describe(const Account& account) {
    std::vector<json::ObjectBuilder> currencies;
    for (const Brel2::Currency& currency : account.credit.currencies) {
        currencies.emplace_back()
            .Add("type", static_cast<std::int64_t>(currency.type))
            .Add("code", currency.code)
            .Add("balance", currency.balance);
    }
    json::ObjectBuilder entry;
    entry.Add("name", account.name)
        .Add("password", account.sealedPassword)
        .Add("id", std::int64_t{account.profile.accountId});
    entry.Add("nickname", Kelmar::NarrowString(account.profile.nickname)).Add("verified", account.status.verified);
    entry.Add("currencies", currencies);
    if (!account.holds.empty()) {
        std::vector<json::ObjectBuilder> holds;
        for (const CoinHold& hold : account.holds) {
            holds.emplace_back()
                .Add("id", std::to_string(hold.id))
                .Add("coins", hold.coins)
                .Add("process", hold.process)
                .Add("started", std::to_string(hold.started));
        }
        entry.Add("holds", holds);
    }
    if (account.loginCodes != 0) {
        entry.Add("loginCodes", std::to_string(account.loginCodes));
    }
    if (account.paid) {
        entry.Add("paid", json::ObjectBuilder()
                              .Add("code", std::to_string(account.paid->code))
                              .Add("target", account.paid->target)
                              .Add("receipt", account.paid->receipt));
    }
    return entry;
}

std::string KeyFile() {
    return morva::FileUtils::getInstance()->getWritablePath() + "install.key";
}

// Why the installation key opens no password, as far as the key file tells.
std::string KeyState() {
    const std::string file = KeyFile();
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) {
        return "the key " + file + " cannot be read: " + error.message();
    }
    if (size != kKeyBytes || !morva::FileUtils::getInstance()->readFile(file)) {
        return "the key " + file + " cannot be read whole";
    }
    return "the key " + file + " is not the one that sealed it";
}

// The whole text as a number, or nothing.
std::optional<std::uint64_t> NumberIn(const std::string& text) {
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && !text.empty() && end == text.data() + text.size() ? std::optional(number)
                                                                                     : std::nullopt;
}

std::vector<CoinHold> ReadHolds(const json::Value& entry, const std::string& name) {
    std::vector<CoinHold> holds;
    for (const json::Value& hold : json::Elements(json::Member(entry, "holds"))) {
        const auto id = NumberIn(json::TextOr(hold, "id", ""));
        const auto started = NumberIn(json::TextOr(hold, "started", ""));
        const std::int64_t coins = json::Int64Or(hold, "coins", -1);
        const std::int64_t process = json::Int64Or(hold, "process", 0);
        if (!id || !started || coins < 0 || coins > Accounts::kMaxBalance || process <= 0) {
            throw std::runtime_error("a hold of " + name + " is incomplete");
        }
        holds.push_back({*id, static_cast<std::int32_t>(coins), process, *started});
    }
    return holds;
}

// Entries without them count no codes and have paid nothing.
void ReadBankPost(const json::Value& entry, Account& account) {
    if (json::Has(entry, "loginCodes")) {
        const auto codes = NumberIn(json::TextOr(entry, "loginCodes", ""));
        if (!codes) {
            throw std::runtime_error("the login codes of " + account.name + " are not a count");
        }
        account.loginCodes = *codes;
    }
    if (json::Has(entry, "paid")) {
        const json::Value& paid = json::Member(entry, "paid");
        const auto code = NumberIn(json::TextOr(paid, "code", ""));
        const json::Value& receipt = json::Member(paid, "receipt");
        account.paid = BankPost{.target = json::TextOr(paid, "target", ""), .receipt = json::TextOr(receipt, "")};
        if (!code || *code > account.loginCodes || account.paid->target.empty() || !receipt.IsString()) {
            throw std::runtime_error("the last paid post of " + account.name + " is incomplete");
        }
        account.paid->code = *code;
    }
}

std::int64_t HeldCoins(const Account& account) {
    std::int64_t held = 0;
    for (const CoinHold& hold : account.holds) {
        held += hold.coins;
    }
    return held;
}

// Throws std::exception, naming what is wrong. `problem` learns of what is taken as it stands.
Account ReadAccount(const json::Value& entry, std::string& problem) {
    Account account{.name = json::TextOr(entry, "name", "")};
    const std::int64_t id = json::Int64Or(entry, "id", 0);
    if (account.name.empty() || id <= 0 || id > std::numeric_limits<std::uint32_t>::max()) {
        throw std::runtime_error("an account without a name or an id");
    }
    account.sealedPassword = json::TextOr(entry, "password", "");
    if (!account.sealedPassword.empty()) {
        if (const auto password = morva::unsealSecret(account.sealedPassword, PasswordPurpose(account.name))) {
            account.password = *password;
        } else {
            problem = "the password of account " + account.name + " cannot be opened: " + KeyState() +
                      "; the account keeps its coins and its sealed password, and signs in with its login code, or "
                      "with its password once the key that sealed it is back";
        }
    }
    try {
        account.profile = {static_cast<std::uint32_t>(id), Kelmar::WidenString(json::TextOr(entry, "nickname", ""))};
    } catch (const Kelmar::Exception&) {
        throw std::runtime_error("the nickname of " + account.name + " is not UTF-8");
    }
    account.status.verified = json::BoolOr(entry, "verified", false);
    const json::Value& currencies = json::Member(entry, "currencies");
    if (json::Elements(currencies).empty()) {
        throw std::runtime_error("the account " + account.name + " has no currencies");
    }
    for (const json::Value& currency : json::Elements(currencies)) {
        const std::int64_t type = json::Int64Or(currency, "type", -1);
        const std::string code = json::TextOr(currency, "code", "");
        if (type < 0 || type > std::numeric_limits<std::uint32_t>::max() || code.empty() ||
            !json::Member(currency, "balance").IsInt()) {
            throw std::runtime_error("a currency of " + account.name + " is incomplete");
        }
        const int balance = json::IntOr(currency, "balance", 0);
        if (balance < 0) {
            throw std::runtime_error("the account " + account.name + " has a negative balance");
        }
        account.credit.currencies.push_back(
            MakeCurrency(CurrencyType{static_cast<std::uint32_t>(type)}, code, balance));
    }
    account.holds = ReadHolds(entry, account.name);
    if (HeldCoins(account) > account.credit.GetBalance(CurrencyType::Coin)) {
        throw std::runtime_error("the seats of " + account.name + " hold more coins than it has");
    }
    ReadBankPost(entry, account);
    return account;
}

// What a file holds: the accounts, and the entries that cannot be read.
struct StoredAccounts {
    std::map<std::string, Account> accounts;
    json::Document unreadable{rapidjson::kArrayType};
    std::vector<std::string> problems;  // an error line each
};

// Throws std::runtime_error when the file is no store of accounts.
StoredAccounts ReadStore(const std::string& file) {
    const auto text = morva::FileUtils::getInstance()->readFile(file);
    if (!text) {
        throw std::runtime_error("it cannot be read");
    }
    const auto document = json::Parse(*text);
    if (!document || json::IntOr(*document, "version", 0) != kStoreVersion ||
        !json::Member(*document, "accounts").IsArray()) {
        throw std::runtime_error("it is not a store of accounts");
    }
    StoredAccounts stored;
    auto& allocator = stored.unreadable.GetAllocator();
    for (const json::Value& entry : json::Elements(json::Member(*document, kUnreadableMember))) {
        stored.unreadable.PushBack(json::Value(entry, allocator), allocator);
    }
    std::set<std::uint32_t> ids;
    const auto entries = json::Elements(json::Member(*document, "accounts"));
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const json::Value& entry = entries[index];
        std::string problem;
        try {
            Account account = ReadAccount(entry, problem);
            if (stored.accounts.contains(account.name)) {
                throw std::runtime_error("the name " + account.name + " is taken by an earlier entry");
            }
            if (!ids.insert(account.profile.accountId).second) {
                throw std::runtime_error("the id " + std::to_string(account.profile.accountId) +
                                         " is taken by an earlier entry");
            }
            stored.accounts.emplace(account.name, std::move(account));
        } catch (const std::exception& failure) {
            stored.unreadable.PushBack(json::Value(entry, allocator), allocator);
            problem = morva::formatText(
                "cannot read entry %zu of the accounts in %s: %s; it is kept under \"%s\" "
                "there, to be mended by hand: %s",
                index + 1, file.c_str(), failure.what(), kUnreadableMember, json::Write(entry).c_str());
        }
        if (!problem.empty()) {
            stored.problems.push_back(std::move(problem));
        }
    }
    return stored;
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

// When the process started, in clock ticks since the boot; 0 when it does not run, a process that has ended but whose
// parent has not yet taken its status too.
std::uint64_t StartOf(std::int64_t process) {
    std::ifstream file("/proc/" + std::to_string(process) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Behind the name, which may hold anything, in brackets: the state is the 3rd field, the start the 22nd.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) {
        return 0;
    }
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    if (!(fields >> field) || field == kZombieState || field == kDeadState) {
        return 0;
    }
    for (int number = kFirstStatFieldAfterName + 1; number < kStartTimeStatField && fields >> field; ++number) {
    }
    std::uint64_t start = 0;
    return fields >> start ? start : 0;
}

std::uint64_t RandomHoldId() {
    std::random_device random;
    std::uniform_int_distribution<std::uint64_t> draw(1);
    return draw(random);
}

Brel2::Currency* CurrencyOf(Account& account, CurrencyType type) {
    const auto found = std::ranges::find(account.credit.currencies, type, &Brel2::Currency::type);
    return found == account.credit.currencies.end() ? nullptr : &*found;
}

// Whether a balance, what is left and what is held of a currency together, keeps to its limits.
bool IsWithinLimit(std::int64_t balance) {
    return balance >= 0 && balance <= Accounts::kMaxBalance;
}

}  // namespace

Accounts::Accounts(std::string file, std::chrono::milliseconds lockPatience) {
    if (file.empty()) {
        return;
    }
    m_store.emplace(std::move(file), lockPatience);
    try {
        const StoreFile::Lock lock = m_store->Hold();
        m_store->RemoveTemporaries();
        Reload();
        if (GiveBackEndedHolds()) {
            Save();
        }
    } catch (const StoreError& failure) {
        // The file stays as it is: each change reads it anew, and is refused while it cannot be stored.
        morva::log("cannot open the accounts: %s", failure.what());
    }
}

void Accounts::Reload() {
    std::error_code error;
    if (!m_store || (!std::filesystem::exists(m_store->Path(), error) && !error)) {
        return;  // a new store, or one in memory
    }
    StoredAccounts stored;
    try {
        stored = ReadStore(m_store->Path());
    } catch (const std::runtime_error& failure) {
        KeepAside(failure.what());
        m_accounts.clear();
        m_unreadable.SetArray();
        return;
    }
    for (std::string& problem : stored.problems) {
        if (m_told.insert(problem).second) {
            morva::log("%s", problem.c_str());
        }
    }
    m_accounts = std::move(stored.accounts);
    m_unreadable.Swap(stored.unreadable);
}

void Accounts::KeepAside(const std::string& cause) {
    const std::string aside = AsideName(m_store->Path());
    std::error_code error;
    std::filesystem::rename(m_store->Path(), aside, error);
    if (error) {
        throw StoreError("cannot read the accounts in " + m_store->Path() + ": " + cause +
                         "; nor keep it aside: " + error.message());
    }
    morva::log("cannot read the accounts in %s: %s; kept it as %s and started anew", m_store->Path().c_str(),
               cause.c_str(), aside.c_str());
}

bool Accounts::GiveBackEndedHolds() {
    bool isChanged = false;
    for (auto& [name, account] : m_accounts) {
        std::erase_if(account.holds, [&](const CoinHold& hold) {
            if (hold.started != 0 && StartOf(hold.process) == hold.started) {
                return false;
            }
            morva::log(
                "gave account %s back the %d coins that a seat of process %lld held, which ended without "
                "settling; what that seat won or lost is not booked",
                name.c_str(), hold.coins, static_cast<long long>(hold.process));
            isChanged = true;
            return true;
        });
    }
    return isChanged;
}

void Accounts::Save() const {
    if (!m_store) {
        return;
    }
    std::vector<json::ObjectBuilder> entries;
    for (const auto& [name, account] : m_accounts) {
        entries.push_back(Describe(account));
    }
    json::ObjectBuilder store;
    store.Add("version", kStoreVersion).Add("accounts", entries);
    if (!m_unreadable.Empty()) {
        store.Add(kUnreadableMember, m_unreadable);
    }
    m_store->Replace(json::Write(store));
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
    std::int64_t last = kFirstId - 1;
    for (const auto& [name, account] : m_accounts) {
        last = std::max<std::int64_t>(last, account.profile.accountId);
    }
    // An entry kept aside keeps its id, for when it is mended.
    for (const json::Value& entry : json::Elements(m_unreadable)) {
        last = std::max<std::int64_t>(last, std::clamp<std::int64_t>(json::Int64Or(entry, "id", 0), 0, kLastId));
    }
    return static_cast<std::uint32_t>(last + 1);
}

bool Accounts::Add(const std::string& name, const std::string& password, const std::wstring& nickname) {
    return Change(name, [&] {
        const auto unreadable = json::Elements(m_unreadable);
        if (m_accounts.contains(name) || std::ranges::any_of(unreadable, [&](const json::Value& entry) {
                return json::TextOr(entry, "name", "") == name;
            })) {
            return false;  // an entry kept aside keeps its name, for when it is mended
        }
        Account account{
            .name = name,
            .password = password,
            .profile = {NextId(), nickname},
            .status = {.verified = !password.empty()},
            .credit = {{MakeCurrency(CurrencyType::Coin, "00020001", kStartingCoins),
                        MakeCurrency(CurrencyType::Diamond, "00020002", kStartingDiamonds),
                        MakeCurrency(CurrencyType::RedDiamond, "00060005", 0)}},
        };
        if (m_store && !password.empty()) {
            const auto sealed = morva::sealSecret(password, PasswordPurpose(name));
            if (!sealed) {
                throw StoreError("cannot seal the password of account " + name + ": the key " + KeyFile() +
                                 " can be neither read nor made");
            }
            account.sealedPassword = *sealed;
        }
        m_accounts.emplace(name, std::move(account));
        return true;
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

bool AddTo(Account& account, CurrencyType currency, std::int64_t amount) {
    Brel2::Currency* held = CurrencyOf(account, currency);
    if (held == nullptr || !IsWithinLimit(held->balance + amount) ||
        (currency == CurrencyType::Coin && held->balance + amount < HeldCoins(account))) {
        return false;
    }
    held->balance = static_cast<std::int32_t>(held->balance + amount);
    return true;
}

bool Accounts::AddMoney(const std::string& name, CurrencyType currency, std::int64_t amount) {
    return Change(name, [&] {
        const auto found = m_accounts.find(name);
        return found != m_accounts.end() && AddTo(found->second, currency, amount);
    });
}

std::optional<Accounts::Held> Accounts::HoldCoins(const std::string& name) {
    std::optional<Held> held;
    Change(name, [&] {
        const auto found = m_accounts.find(name);
        const Brel2::Currency* coins =
            found == m_accounts.end() ? nullptr : CurrencyOf(found->second, CurrencyType::Coin);
        if (coins == nullptr) {
            return false;
        }
        held = Held{RandomHoldId(), static_cast<std::int32_t>(coins->balance - HeldCoins(found->second))};
        found->second.holds.push_back({held->hold, held->coins, ::getpid(), StartOf(::getpid())});
        return true;
    });
    return held;
}

std::int32_t Accounts::HoldMore(const std::string& name, std::uint64_t hold) {
    std::int32_t moved = 0;
    Change(name, [&] {
        const auto found = m_accounts.find(name);
        const Brel2::Currency* coins =
            found == m_accounts.end() ? nullptr : CurrencyOf(found->second, CurrencyType::Coin);
        if (coins == nullptr || coins->balance == HeldCoins(found->second)) {
            return false;
        }
        const auto held = std::ranges::find(found->second.holds, hold, &CoinHold::id);
        if (held == found->second.holds.end()) {
            return false;
        }
        moved = static_cast<std::int32_t>(coins->balance - HeldCoins(found->second));
        held->coins += moved;
        return true;
    });
    return moved;
}

std::string Accounts::Release(const std::string& name, std::uint64_t hold, std::int32_t held, std::int32_t coins) {
    std::string refusal;
    Change(name, [&] {
        const auto found = m_accounts.find(name);
        Brel2::Currency* balance = found == m_accounts.end() ? nullptr : CurrencyOf(found->second, CurrencyType::Coin);
        if (balance == nullptr) {
            refusal = "the account has no coins";
            return false;
        }
        std::vector<CoinHold>& holds = found->second.holds;
        const auto kept = std::ranges::find(holds, hold, &CoinHold::id);
        const std::int64_t net = std::int64_t{coins} - (kept == holds.end() ? held : kept->coins);
        const std::int64_t otherHolds = HeldCoins(found->second) - (kept == holds.end() ? 0 : kept->coins);
        if (!IsWithinLimit(balance->balance + net) || balance->balance + net < otherHolds) {
            refusal = morva::formatText("a balance holds from 0 to %lld coins", static_cast<long long>(kMaxBalance));
            return false;
        }
        if (kept == holds.end()) {
            morva::log(
                "the hold of a seat of account %s is gone from the store; only the seat's net of %lld coins is "
                "booked",
                name.c_str(), static_cast<long long>(net));
        } else {
            holds.erase(kept);
        }
        balance->balance = static_cast<std::int32_t>(balance->balance + net);
        return true;
    });
    return refusal;
}

bool Accounts::Change(const std::string& name, const std::function<bool()>& change) {
    {
        const std::lock_guard lock(m_mutex);
        try {
            const std::optional<StoreFile::Lock> storeLock =
                m_store ? std::optional<StoreFile::Lock>(m_store->Hold()) : std::nullopt;
            Reload();
            // What the file holds, should the change not reach it.
            std::map<std::string, Account> stored = m_accounts;
            try {
                if (!change()) {
                    return false;
                }
                Save();
            } catch (const StoreError&) {
                m_accounts = std::move(stored);
                throw;
            }
        } catch (const StoreError& failure) {
            morva::log("cannot store the change to account %s: %s", name.c_str(), failure.what());
            throw;
        }
    }
    Tell(name);
    return true;
}

std::string Accounts::LoginCode(const std::string& name, unsigned kind) {
    if (kind > kLargestCodeKind) {
        return {};
    }
    const std::string kindDigits = morva::formatText("%02u", kind);
    const std::string mac = morva::hmacSha256(kindDigits + ":" + name, CodeKey());
    static_assert(morva::kHmacSha256Bytes == kLoginCodeBytes, "a login code carries one MAC");
    return kindDigits + morva::toHex(mac, morva::LetterCase::Upper);
}

std::string Accounts::NameOfLoginCode(std::string_view code) const {
    if (code.size() != kKindDigits + 2 * kLoginCodeBytes || !std::isdigit(static_cast<unsigned char>(code[0])) ||
        !std::isdigit(static_cast<unsigned char>(code[1]))) {
        return {};
    }
    std::vector<std::string> names;
    {
        const std::lock_guard lock(m_mutex);
        for (const auto& [name, account] : m_accounts) {
            names.push_back(name);
        }
    }
    const unsigned kind = static_cast<unsigned>((code[0] - '0') * 10 + (code[1] - '0'));
    std::string found;
    for (const std::string& name : names) {
        // Every name is tried, so that the time tells nothing of which one matched.
        if (morva::equalInConstantTime(LoginCode(name, kind), code)) {
            found = name;
        }
    }
    return found;
}

std::string Accounts::NameOfLoginCode(unsigned kind, std::string_view bytes) const {
    if (kind > kLargestCodeKind || bytes.size() != kLoginCodeBytes) {
        return {};
    }
    return NameOfLoginCode(morva::formatText("%02u", kind) + morva::toHex(bytes, morva::LetterCase::Upper));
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
