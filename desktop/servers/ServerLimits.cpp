#include "desktop/servers/ServerLimits.h"

#include <algorithm>

#include "platform/engine/Settings.h"

namespace desktop {
namespace {

constexpr std::int64_t kDefaultConnections = 1024;
constexpr std::int64_t kDefaultIdleMs = 300'000;
constexpr std::int64_t kDefaultUnreadBytes = 4 << 20;
constexpr std::int64_t kDefaultRecords = 1024;
constexpr std::int64_t kDefaultRecordedContentBytes = 16 << 10;
constexpr std::int64_t kDefaultOrders = 1024;
constexpr std::int64_t kDefaultOrdersPerPlayer = 16;

std::size_t SizeSetting(const char* name, std::int64_t fallback) {
    return static_cast<std::size_t>(morva::Settings::number(name, fallback));
}

}  // namespace

ServerLimits ServerLimits::Read() {
    return {
        .connections = SizeSetting("servers.maxConnections", kDefaultConnections),
        // A time, added to a clock's reading in nanoseconds.
        .idle = std::chrono::milliseconds(
            morva::Settings::number("servers.idleMs", kDefaultIdleMs, morva::Settings::kLongestMilliseconds)),
        .unreadBytes = SizeSetting("servers.maxUnreadBytes", kDefaultUnreadBytes),
        .records = SizeSetting("servers.maxRecords", kDefaultRecords),
        .recordedContentBytes = SizeSetting("servers.maxRecordedContentBytes", kDefaultRecordedContentBytes),
        .orders = SizeSetting("servers.maxOrders", kDefaultOrders),
        .ordersPerPlayer = SizeSetting("servers.maxOrdersPerPlayer", kDefaultOrdersPerPlayer),
    };
}

std::optional<std::size_t> ConnectionToMakeRoom(std::span<const Hearing> connections, std::size_t limit) {
    if (connections.size() < limit || connections.empty()) {
        return std::nullopt;
    }
    // Never heard sorts first, then by the time.
    const auto rank = [](const Hearing& hearing) {
        return std::pair(hearing.last.has_value(), hearing.last ? *hearing.last : hearing.accepted);
    };
    const auto first = std::ranges::min_element(connections, {}, rank);
    return static_cast<std::size_t>(first - connections.begin());
}

}  // namespace desktop
