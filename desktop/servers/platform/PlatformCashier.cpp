#include "desktop/servers/platform/PlatformCashier.h"

#include "Kelmar/TextEncoding.h"

namespace desktop {

std::string PlatformCashier::AccountOf(std::uint32_t accountId, std::optional<std::uint32_t> key) const {
    const std::optional<Account> account = m_platform.accounts.FindById(accountId);
    if (!account || (key && !m_platform.accounts.IsValidKey(Accounts::KeyKind::Transfer, account->name, *key))) {
        return {};
    }
    return account->name;
}

std::optional<Cashier::Seating> PlatformCashier::Hold(const std::string& account) {
    const std::optional<Account> found = m_platform.accounts.Find(account);
    const std::optional<CoinHold> held = found ? m_platform.accounts.HoldCoins(account) : std::nullopt;
    if (!held) {
        return std::nullopt;
    }
    m_platform.base.Refresh(account);
    return Seating{Kelmar::NarrowString(found->profile.nickname), *held};
}

int PlatformCashier::HoldMore(const std::string& account, std::uint64_t hold) {
    const std::int32_t moved = m_platform.accounts.HoldMore(account, hold);
    if (moved != 0) {
        m_platform.base.Refresh(account);
    }
    return moved;
}

std::string PlatformCashier::Release(const std::string& account, std::uint64_t hold, int held, int coins) {
    std::string refusal = m_platform.accounts.Release(account, hold, held, coins);
    m_platform.base.Refresh(account);
    return refusal;
}

std::uint64_t PlatformCashier::WatchAccounts(std::function<void(const std::string& account)> changed) {
    return m_platform.accounts.Watch(std::move(changed));
}

void PlatformCashier::StopWatching(std::uint64_t watcher) {
    m_platform.accounts.Unwatch(watcher);
}

}  // namespace desktop
