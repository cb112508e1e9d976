#include "desktop/servers/ServerLimits.h"

#include <algorithm>
#include <atomic>

#include <poll.h>
#include <sys/resource.h>

#include "platform/engine/Log.h"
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

std::atomic<std::size_t> runningServers = 0;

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

std::optional<std::size_t> SilentConnectionToFreeADescriptor(std::span<const Hearing> connections) {
    const std::optional<std::size_t> quietest = ConnectionToMakeRoom(connections, 0);
    return quietest && !connections[*quietest].last ? quietest : std::nullopt;
}

bool HasAConnectionWaiting(int listeningSocket) {
    pollfd listening{.fd = listeningSocket, .events = POLLIN};
    return ::poll(&listening, 1, 0) == 1 && (listening.revents & POLLIN) != 0;
}

RunningServer::RunningServer() {
    ++runningServers;
}

RunningServer::~RunningServer() {
    --runningServers;
}

std::size_t ConnectionCap(std::size_t configured, std::uint64_t descriptorLimit, std::size_t servers) {
    servers = std::max<std::size_t>(servers, 1);
    const std::uint64_t reserved = kReservedDescriptors + std::uint64_t{kDescriptorsOfAServer} * servers;
    const std::uint64_t share = descriptorLimit > reserved ? (descriptorLimit - reserved) / servers : 0;
    return static_cast<std::size_t>(std::clamp<std::uint64_t>(share, 1, std::max<std::size_t>(configured, 1)));
}

std::size_t ConnectionCap(std::size_t configured) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return configured;
    }
    return ConnectionCap(configured, limit.rlim_cur, runningServers.load());
}

void ClosesToMakeRoom::Closed(SteadyTime now, const std::string& line) {
    Finish(now);
    if (m_burstStart) {
        ++m_more;
        return;
    }
    m_burstStart = now;
    morva::log("%s", line.c_str());
}

void ClosesToMakeRoom::Finish(SteadyTime now) {
    if (!m_burstStart || now < *m_burstStart + kBurst) {
        return;
    }
    if (m_more > 0) {
        morva::log("%s closed %zu more of its quietest connections to make room within %lld ms", m_server.c_str(),
                   m_more, static_cast<long long>(std::chrono::milliseconds(kBurst).count()));
    }
    m_burstStart.reset();
    m_more = 0;
}

std::optional<SteadyTime> ClosesToMakeRoom::Due() const {
    return m_burstStart ? std::optional(*m_burstStart + kBurst) : std::nullopt;
}

}  // namespace desktop
