#include "desktop/servers/platform/Accounts.h"

#include <charconv>
#include <random>

#include "Brel2/Protocol/Messages.h"
#include "platform/crypto/Digest.h"
#include "platform/engine/Log.h"

namespace desktop {
namespace {

using Brel2::CurrencyType;
using Brel2::Protocol::kLoginCodeBytes;

constexpr std::size_t kKindDigits = 2;

Brel2::Currency MakeCurrency(CurrencyType type, std::string code, std::int32_t balance) {
    return {type, Brel2::Translate(type), std::move(code), balance};
}

}  // namespace

bool Accounts::Add(const std::string& name, const std::string& password, const std::wstring& nickname) {
    const std::lock_guard lock(m_mutex);
    const Account account{
        .name = name,
        .password = password,
        .profile = {kFirstId + static_cast<std::uint32_t>(m_accounts.size()), nickname},
        .status = {.verified = !password.empty()},
        .credit = {{MakeCurrency(CurrencyType::Coin, "00020001", kStartingCoins),
                    MakeCurrency(CurrencyType::Diamond, "00020002", kStartingDiamonds),
                    MakeCurrency(CurrencyType::RedDiamond, "00060005", 0)}},
    };
    return m_accounts.try_emplace(name, account).second;
}

std::optional<Account> Accounts::Find(const std::string& name) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_accounts.find(name);
    return found == m_accounts.end() ? std::nullopt : std::optional(found->second);
}

bool Accounts::Update(const std::string& name, const std::function<void(Account&)>& change) {
    const std::lock_guard lock(m_mutex);
    const auto found = m_accounts.find(name);
    if (found != m_accounts.end()) {
        change(found->second);
    }
    return found != m_accounts.end();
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
