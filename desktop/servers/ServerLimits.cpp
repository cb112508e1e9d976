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

std::size_t SizeSetting(const char* name, std::int64_t fallback) {
    return static_cast<std::size_t>(morva::Settings::number(name, fallback));
}

}  // namespace

ServerLimits ServerLimits::Read() {
    return {
        .connections = SizeSetting("servers.maxConnections", kDefaultConnections),
        .idle = std::chrono::milliseconds(morva::Settings::number("servers.idleMs", kDefaultIdleMs)),
        .unreadBytes = SizeSetting("servers.maxUnreadBytes", kDefaultUnreadBytes),
        .records = SizeSetting("servers.maxRecords", kDefaultRecords),
        .recordedContentBytes = SizeSetting("servers.maxRecordedContentBytes", kDefaultRecordedContentBytes),
    };
}

std::optional<std::size_t> ConnectionToMakeRoom(std::span<const SteadyTime> lastHeard, std::size_t limit) {
    if (lastHeard.size() < limit || lastHeard.empty()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(std::ranges::min_element(lastHeard) - lastHeard.begin());
}

}  // namespace desktop
