#pragma once

#include "desktop/servers/fish/Cashier.h"
#include "desktop/servers/platform/PlatformServers.h"

namespace desktop {

// Tables' books in the platform's accounts, whose coins are the currency "00020001". The platform must outlive it.
class PlatformCashier final : public Cashier {
public:
    explicit PlatformCashier(PlatformServers& platform) : m_platform(platform) {}

    [[nodiscard]] std::string AccountOf(std::uint32_t accountId, std::optional<std::uint32_t> key) const override;
    [[nodiscard]] std::optional<Seating> Hold(const std::string& account) override;
    int HoldMore(const std::string& account, std::uint64_t hold) override;
    std::string Release(const std::string& account, std::uint64_t hold, int held, int coins) override;
    std::uint64_t WatchAccounts(std::function<void(const std::string& account)> changed) override;
    void StopWatching(std::uint64_t watcher) override;

private:
    PlatformServers& m_platform;
};

}  // namespace desktop
