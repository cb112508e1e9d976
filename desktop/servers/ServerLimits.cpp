#include "desktop/servers/ServerLimits.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <map>
#include <system_error>
#include <utility>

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
constexpr std::int64_t kDefaultPayments = 65'536;
constexpr std::int64_t kDefaultUnsignedPercent = 50;
constexpr std::int64_t kDefaultRequestBodyBytes = 64 << 20;
constexpr std::int64_t kDefaultHeldBytes = 256 << 20;
constexpr std::int64_t kDefaultUnsignedFrameBytes = 64 << 10;
constexpr std::int64_t kDefaultSignedInPerPlayer = 4;
// The client numbers its bullets.
constexpr std::int64_t kDefaultBulletIdBytes = 32;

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
        .payments = SizeSetting("servers.maxPayments", kDefaultPayments),
        .unsignedPercent = static_cast<std::size_t>(
            morva::Settings::number("servers.unsignedConnectionsPercent", kDefaultUnsignedPercent, kWholePercent)),
        .requestBodyBytes = static_cast<std::size_t>(morva::Settings::number(
            "servers.maxRequestBodyBytes", kDefaultRequestBodyBytes, morva::Settings::kMostHeldBytes)),
        .unsignedFrameBytes = static_cast<std::size_t>(morva::Settings::number(
            "servers.maxUnsignedFrameBytes", kDefaultUnsignedFrameBytes, morva::Settings::kMostHeldBytes)),
        .heldBytes = static_cast<std::size_t>(
            morva::Settings::number("servers.maxHeldBytes", kDefaultHeldBytes, morva::Settings::kMostHeldBytes)),
        .signedInPerPlayer = SizeSetting("servers.maxSignedInPerPlayer", kDefaultSignedInPerPlayer),
        .bulletIdBytes = SizeSetting("servers.maxBulletIdBytes", kDefaultBulletIdBytes),
    };
}

Room ConnectionToMakeRoom(std::span<const Hearing> connections, std::size_t cap, std::size_t unsignedCap) {
    const auto isUnsigned = [](const Hearing& hearing) { return !hearing.signedIn; };
    const auto unsignedOnes = static_cast<std::size_t>(std::ranges::count_if(connections, isUnsigned));
    // The new one counts among those not signed in.
    if (connections.size() < cap && unsignedOnes < unsignedCap) {
        return {};
    }
    const auto first = std::ranges::find_if(connections, isUnsigned);
    if (first == connections.end()) {
        return {.step = Room::Step::Refuse};
    }
    const auto firstAccepted =
        std::ranges::min_element(std::ranges::subrange(first, connections.end()), {},
                                 [](const Hearing& hearing) { return std::pair(hearing.signedIn, hearing.accepted); });
    return {.step = Room::Step::Close, .index = static_cast<std::size_t>(firstAccepted - connections.begin())};
}

std::vector<Hearing> WithSignInsOfEachPlayerBounded(std::span<const Hearing> connections, std::size_t perPlayer) {
    std::vector<Hearing> counted(connections.begin(), connections.end());
    std::map<std::string_view, std::vector<std::size_t>> ofPlayer;
    for (std::size_t i = 0; i < connections.size(); ++i) {
        if (connections[i].signedIn && !connections[i].player.empty()) {
            ofPlayer[connections[i].player].push_back(i);
        }
    }
    for (auto& [player, indices] : ofPlayer) {
        if (indices.size() <= perPlayer) {
            continue;
        }
        // The last accepted first; of those accepted at once, the later in the list.
        std::ranges::sort(indices, std::greater{},
                          [&](std::size_t i) { return std::pair(connections[i].accepted, i); });
        for (std::size_t i : std::span(indices).subspan(perPlayer)) {
            counted[i].signedIn = false;
        }
    }
    return counted;
}

std::size_t UnsignedConnectionCap(std::size_t cap, std::size_t percent) {
    // The cap is bounded by the descriptors of a process, far below where this could overflow.
    return std::max<std::size_t>(cap * std::min(percent, kWholePercent) / kWholePercent, 1);
}

std::optional<std::size_t> SilentConnectionToFreeADescriptor(std::span<const Hearing> connections) {
    std::optional<std::size_t> silent;
    for (std::size_t i = 0; i < connections.size(); ++i) {
        if (!connections[i].last && (!silent || connections[i].accepted < connections[*silent].accepted)) {
            silent = i;
        }
    }
    return silent;
}

AcceptFailure AcceptFailureOf(int error) {
    switch (error) {
        case 0:
            return AcceptFailure::None;
        case EMFILE:
        case ENFILE:
            return AcceptFailure::DescriptorLimit;
        case ENOBUFS:
        case ENOMEM:
            return AcceptFailure::OutOfDescriptors;
        default:
            return AcceptFailure::Other;
    }
}

AcceptStep StepAfterAccept(AcceptFailure failure, bool hasFreedOne, bool aClientWaits, bool aSilentOneIsOpen) {
    switch (failure) {
        case AcceptFailure::None:
            return AcceptStep::Serve;
        case AcceptFailure::DescriptorLimit:
            return !hasFreedOne && aClientWaits && aSilentOneIsOpen ? AcceptStep::FreeADescriptor : AcceptStep::Pause;
        case AcceptFailure::OutOfDescriptors:
            return AcceptStep::Pause;
        case AcceptFailure::Other:
            break;
    }
    return AcceptStep::Listen;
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
        morva::log("%s closed %zu more connections to make room within %lld ms", m_server.c_str(), m_more,
                   static_cast<long long>(std::chrono::milliseconds(kBurst).count()));
    }
    m_burstStart.reset();
    m_more = 0;
}

std::optional<SteadyTime> ClosesToMakeRoom::Due() const {
    return m_burstStart ? std::optional(*m_burstStart + kBurst) : std::nullopt;
}

Admission::Admission(std::string server, const ServerLimits& limits)
    : m_server(std::move(server)),
      m_connections(limits.connections),
      m_unsignedPercent(limits.unsignedPercent),
      m_signedInPerPlayer(limits.signedInPerPlayer),
      m_closes(m_server) {}

AcceptStep Admission::Failed(int error, int listeningSocket, std::span<const Hearing> open, SteadyTime now,
                             const Close& close) {
    const AcceptFailure failure = AcceptFailureOf(error);
    // Only at the descriptor limit is it worth a poll of the listener.
    const bool aClientWaits = failure == AcceptFailure::DescriptorLimit && HasAConnectionWaiting(listeningSocket);
    const std::optional<std::size_t> silent = SilentConnectionToFreeADescriptor(open);
    const AcceptStep step = StepAfterAccept(failure, m_hasFreedOne, aClientWaits, silent.has_value());
    if (step == AcceptStep::FreeADescriptor) {
        m_hasFreedOne = true;
        CloseToMakeRoom(*silent, now,
                        m_server +
                            ": no descriptor is free for a new connection; one that has sent no whole message "
                            "closes",
                        close);
    } else if (step == AcceptStep::Pause) {
        Tick(now);
        if (m_pausesStart) {
            ++m_morePauses;
        } else {
            m_pausesStart = now;
            morva::log("cannot accept a connection to the %s: %s; it tries again in %lld ms", m_server.c_str(),
                       std::generic_category().message(error).c_str(), static_cast<long long>(kAcceptPause.count()));
        }
        m_lastPause = now;
        // Another silent one may free a descriptor that the next accept can take.
        m_hasFreedOne = false;
        m_pausedUntil = now + kAcceptPause;
    }
    return step;
}

bool Admission::Admit(std::span<const Hearing> open, SteadyTime now, const Close& close) {
    m_hasFreedOne = false;
    const std::size_t cap = ConnectionCap(m_connections);
    const Room room = ConnectionToMakeRoom(WithSignInsOfEachPlayerBounded(open, m_signedInPerPlayer), cap,
                                           UnsignedConnectionCap(cap, m_unsignedPercent));
    if (room.step == Room::Step::Close) {
        CloseToMakeRoom(room.index, now,
                        morva::formatText("%s: %zu connections are open, of a cap of %zu; the first accepted of those "
                                          "that have not signed in closes",
                                          m_server.c_str(), open.size(), cap),
                        close);
    } else if (room.step == Room::Step::Refuse) {
        morva::log("%s: %zu connections are open, the cap, and each has signed in; the new one closes",
                   m_server.c_str(), open.size());
    }
    return room.step != Room::Step::Refuse;
}

std::optional<SteadyTime> Admission::Due() const {
    std::optional<SteadyTime> due = m_pausedUntil;
    for (const std::optional<SteadyTime> other :
         {m_closes.Due(), m_pausesStart ? std::optional(m_lastPause + ClosesToMakeRoom::kBurst) : std::nullopt}) {
        if (other && (!due || *other < *due)) {
            due = other;
        }
    }
    return due;
}

void Admission::Tick(SteadyTime now) {
    m_closes.Finish(now);
    if (m_pausesStart && now >= m_lastPause + ClosesToMakeRoom::kBurst) {
        if (m_morePauses > 0) {
            morva::log(
                "cannot accept a connection to the %s: it failed %zu more times over %lld ms", m_server.c_str(),
                m_morePauses,
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(m_lastPause - *m_pausesStart).count()));
        }
        m_pausesStart.reset();
        m_morePauses = 0;
    }
    if (m_pausedUntil && now >= *m_pausedUntil) {
        m_pausedUntil.reset();
    }
}

void Admission::CloseToMakeRoom(std::size_t index, SteadyTime now, const std::string& line, const Close& close) {
    m_closes.Closed(now, line);
    close(index);
}

// Each total stays within its limit, as this part does: the subtractions cannot wrap.
bool HeldBytes::Part::Resize(std::size_t bytes) {
    HeldBytes& all = *m_all;
    const std::size_t others = all.m_held - m_bytes;
    const std::size_t unsignedOthers = all.m_unsignedHeld - (m_isSignedIn ? 0 : m_bytes);
    if (bytes > m_bytes &&
        (bytes > all.m_limit - others || (!m_isSignedIn && bytes > all.m_unsignedLimit - unsignedOthers))) {
        return false;
    }
    all.m_held = others + bytes;
    all.m_unsignedHeld = unsignedOthers + (m_isSignedIn ? 0 : bytes);
    m_bytes = bytes;
    return true;
}

void HeldBytes::Part::SignIn() {
    if (!std::exchange(m_isSignedIn, true)) {
        m_all->m_unsignedHeld -= m_bytes;
    }
}

}  // namespace desktop
