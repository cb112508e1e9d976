#include "desktop/servers/platform/PlatformCashier.h"

#include <algorithm>
#include <limits>

#include "Kelmar/TextEncoding.h"

namespace desktop {

std::string PlatformCashier::AccountOf(std::uint32_t accountId, std::optional<std::uint32_t> key) const {
    const std::optional<Account> account = m_platform.accounts.FindById(accountId);
    if (!account || (key && !m_platform.accounts.IsValidKey(Accounts::KeyKind::Transfer, account->name, *key))) {
        return {};
    }
    return account->name;
}

std::optional<Cashier::Holding> PlatformCashier::HoldingOf(const std::string& account) const {
    const std::optional<Account> found = m_platform.accounts.Find(account);
    if (!found) {
        return std::nullopt;
    }
    return Holding{Kelmar::NarrowString(found->profile.nickname), found->credit.GetBalance(Brel2::CurrencyType::Coin)};
}

void PlatformCashier::AddCoins(const std::string& account, std::int64_t change) {
    m_platform.accounts.Update(account, [&](Account& found) {
        for (Brel2::Currency& held : found.credit.currencies) {
            if (held.type == Brel2::CurrencyType::Coin) {
                held.balance = static_cast<std::int32_t>(
                    std::clamp<std::int64_t>(held.balance + change, 0, std::numeric_limits<std::int32_t>::max()));
            }
        }
    });
    m_platform.base.Refresh(account);
}

std::uint64_t PlatformCashier::WatchAccounts(std::function<void(const std::string& account)> changed) {
    return m_platform.accounts.Watch(std::move(changed));
}

void PlatformCashier::StopWatching(std::uint64_t watcher) {
    m_platform.accounts.Unwatch(watcher);
}

}  // namespace desktop
