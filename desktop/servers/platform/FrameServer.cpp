/*
 * One thread does all socket work in rounds: it waits in poll without the lock, then under m_mutex
 * accepts connections, serves each peer and erases those that have ended. Other threads only
 * change state or queue bytes under Lock, whose release writes to an eventfd and so ends the wait.
 * Closing takes two steps: a handler sets a peer's closing flag, and the round's end removes the
 * peer once its queued bytes are out.
 */
#include "desktop/servers/platform/FrameServer.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <system_error>

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include "Brel2/Protocol/Messages.h"
#include "Kelmar/Exception.h"
#include "platform/engine/Log.h"

namespace desktop {

using namespace BrelLegacy;

namespace {

// Rounds up, since 0.4 ms cut down to 0 would make poll return at once, over and over, until the
// time came. A time already past gives 0, because poll takes a negative number as no limit.
int MillisecondsUntil(SteadyTime now, SteadyTime then) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(then - now).count();
    return static_cast<int>(std::clamp<std::int64_t>(left, 0, std::numeric_limits<int>::max()));
}

}  // namespace

void FrameServer::Peer::Send(std::uint8_t type, std::string_view content) {
    connector.Queue(EncodeFrame(Channel::Data, type, content));
}

void FrameServer::Peer::SendReady() {
    connector.Queue(EncodeStatus(StatusType::Ready));
}

void FrameServer::Peer::Deny(std::uint32_t reason) {
    connector.Queue(EncodeStatus(StatusType::Denied, static_cast<std::uint16_t>(reason)));
    // Only a flag: EndingOf keeps the peer until the status queued above has been written.
    closing = true;
}

void FrameServer::Peer::LogOut() {
    connector.Queue(EncodeStatus(StatusType::Logout));
    closing = true;
}

FrameServer::Lock::Lock(const FrameServer& server) : m_server(server) {
    m_server.m_mutex.lock();
}

FrameServer::Lock::~Lock() {
    m_server.m_mutex.unlock();
    // Woken after the unlock, so that the thread does not start only to wait for this mutex.
    m_server.Wake();
}

FrameServer::FrameServer(TlsContext tls)
    : m_tls(std::move(tls)),
      m_listener(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)),
      m_wakeUp(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    // The port stays 0, which lets the system choose a free one; getsockname then writes the
    // choice back into this address.
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    auto* const generic = reinterpret_cast<sockaddr*>(&address);
    if (!m_wakeUp || ::bind(m_listener.Get(), generic, size) != 0 || ::listen(m_listener.Get(), SOMAXCONN) != 0 ||
        ::getsockname(m_listener.Get(), generic, &size) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot open a loopback port");
    }
    m_port = ntohs(address.sin_port);
    m_admission = Admission(morva::formatText("platform server on port %u", unsigned{m_port}), m_limits);
}

FrameServer::~FrameServer() = default;

void FrameServer::Start() {
    m_thread = std::jthread([this](const std::stop_token& stop) { Run(stop); });
}

void FrameServer::Stop() {
    // False when the thread never started or was already told to stop, so a second Stop skips the
    // join. The wake is needed because poll may be waiting without a limit.
    if (m_thread.request_stop()) {
        Wake();
        m_thread.join();
    }
    // Taken only after the join: the thread needs this mutex to finish its round, and holding it
    // earlier would deadlock.
    const Lock lock(*this);
    m_listener = Descriptor();
    for (const auto& peer : std::exchange(m_peers, {})) {
        OnClosed(*peer);
    }
}

void FrameServer::SetFault(Fault fault) {
    const Lock lock(*this);
    m_fault = fault;
}

void FrameServer::DropConnections() {
    const Lock lock(*this);
    for (const auto& peer : m_peers) {
        peer->closing = true;
    }
}

void FrameServer::SendBytes(std::string_view bytes) {
    const Lock lock(*this);
    for (const auto& peer : m_peers) {
        peer->connector.Queue(bytes);
    }
}

std::size_t FrameServer::ConnectionCount() const {
    const Lock lock(*this);
    return m_peers.size();
}

// The eventfd keeps a count, so a wake sent before poll begins is not lost, and several together
// end one wait.
void FrameServer::Wake() const {
    ::eventfd_write(m_wakeUp.Get(), 1);
}

void FrameServer::Run(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
        WaitForWork();
        // A plain guard, not Lock: Lock would write to the eventfd on release, and the thread
        // would wake itself every round.
        const std::lock_guard lock(m_mutex);
        Accept();
        // Every peer is served, not just those that poll reported, since Serve also flushes what
        // other threads have queued.
        for (const auto& peer : m_peers) {
            Serve(*peer);
        }
        const SteadyTime now = std::chrono::steady_clock::now();
        m_admission.Tick(now);
        std::erase_if(m_peers, [this, now](const std::unique_ptr<Peer>& peer) {
            const Ending ending = EndingOf(*peer, now);
            if (ending == Ending::Idle) {
                morva::log("port %u closes connection %llu: no frame came for %lld ms", unsigned{m_port},
                           static_cast<unsigned long long>(peer->id), static_cast<long long>(m_limits.idle.count()));
            } else if (ending == Ending::Unread) {
                morva::log(
                    "port %u closes connection %llu: its client has left %zu bytes of replies unread, past the "
                    "limit of %zu",
                    unsigned{m_port}, static_cast<unsigned long long>(peer->id), peer->connector.GetUnsentSize(),
                    m_limits.unreadBytes);
            }
            if (ending != Ending::None) {
                OnClosed(*peer);
            }
            return ending != Ending::None;
        });
    }
}

// The order matters: a dead or finished connection counts as Closed before either limit is looked
// at, so it is not logged as idle or unread. A closing peer whose client does not read still ends,
// by the unread limit or the idle time.
FrameServer::Ending FrameServer::EndingOf(const Peer& peer, SteadyTime now) const {
    if (!peer.connector.IsAlive() || (peer.closing && peer.connector.GetUnsentSize() == 0)) {
        return Ending::Closed;
    }
    if (peer.connector.GetUnsentSize() > m_limits.unreadBytes) {
        return Ending::Unread;
    }
    return IsIdle(peer.heard, now, m_limits.idle) ? Ending::Idle : Ending::None;
}

// The list is built under the lock and polled without it, so other threads can work meanwhile. Its
// descriptors stay open during the wait because peers are erased only on this thread, or by Stop
// after the join.
void FrameServer::WaitForWork() const {
    std::vector<pollfd> watched{{m_wakeUp.Get(), POLLIN}};
    int waitLimit = -1;
    {
        const std::lock_guard lock(m_mutex);
        const SteadyTime now = std::chrono::steady_clock::now();
        // While no descriptor is free, the listener stays readable: poll would return at once.
        if (!m_admission.IsPaused(now)) {
            watched.push_back({m_listener.Get(), POLLIN});
        }
        for (const auto& peer : m_peers) {
            // POLLOUT is asked for only while bytes wait: a socket with room to write would
            // otherwise end each poll at once.
            const short events = peer->connector.GetUnsentSize() > 0 ? POLLIN | POLLOUT : POLLIN;
            watched.push_back({peer->connector.GetSocket(), events});
        }
        waitLimit = WaitLimit(now);
    }
    ::poll(watched.data(), watched.size(), waitLimit);
    // One read resets the count. It comes before Run takes the lock, so a change made after that
    // round's work leaves a new wake for the next poll.
    eventfd_t wakeUps = 0;
    ::eventfd_read(m_wakeUp.Get(), &wakeUps);
}

// The caller holds m_mutex. The earliest time wins: with accepting due in 300 ms and a peer idle
// in 120 ms, the wait is 120 ms.
int FrameServer::WaitLimit(SteadyTime now) const {
    std::optional<SteadyTime> until = m_admission.Due();
    for (const auto& peer : m_peers) {
        const SteadyTime idleAt = peer->heard.Latest() + m_limits.idle;
        until = until ? std::min(*until, idleAt) : idleAt;
    }
    return until ? MillisecondsUntil(now, *until) : -1;
}

void FrameServer::Accept() {
    const SteadyTime now = std::chrono::steady_clock::now();
    if (m_admission.IsPaused(now)) {
        return;
    }
    const auto close = [this](std::size_t index) { CloseToMakeRoom(index); };
    while (true) {
        Descriptor socket{::accept4(m_listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)};
        if (!socket) {
            // Copied at once, before Heard() allocates memory and may change errno.
            const int error = errno;
            if (m_admission.Failed(error, m_listener.Get(), Heard(), now, close) != AcceptStep::FreeADescriptor) {
                return;
            }
            continue;
        }
        // Going on drops the socket, which closes the new connection. HangUp is tested first, so
        // that no peer is closed to make room for a connection that is refused anyway.
        if (m_fault == Fault::HangUp || !m_admission.Admit(Heard(), now, close)) {
            continue;
        }
        Peer& peer = *m_peers.emplace_back(std::make_unique<Peer>());
        peer.connector = Connector(std::move(socket), m_tls ? TlsSession::ForServer(m_tls) : nullptr);
        peer.id = ++m_lastId;
        peer.heard.accepted = now;
    }
}

// In the order of m_peers, so that the index which admission passes to CloseToMakeRoom names the
// same peer. New peers go to the end and erasing keeps the order, so the earliest accepted comes
// first.
std::vector<Hearing> FrameServer::Heard() const {
    std::vector<Hearing> heard;
    heard.reserve(m_peers.size());
    for (const auto& peer : m_peers) {
        heard.push_back(peer->heard);
    }
    return heard;
}

void FrameServer::CloseToMakeRoom(std::size_t index) {
    const auto peer = m_peers.begin() + static_cast<std::ptrdiff_t>(index);
    OnClosed(**peer);
    m_peers.erase(peer);
}

void FrameServer::Serve(Peer& peer) {
    peer.connector.Receive();
    // Declared outside the try block so that the log can name the last frame taken; 0 when none
    // was.
    std::uint8_t type = 0;
    try {
        while (const std::optional<Frame> frame = peer.connector.NextFrame()) {
            // The frames are still taken from the connector but dropped, and heard.last stays as
            // it was, so a stalled connection falls idle in time.
            if (peer.closing || m_fault == Fault::Stall) {
                continue;
            }
            peer.heard.last = std::chrono::steady_clock::now();
            type = frame->type;
            if (frame->channel == Channel::Status) {
                HandleStatus(peer, *frame);
            } else {
                OnCommand(peer, frame->type, frame->content);
            }
        }
    } catch (const std::exception& failure) {
        // A message's failure ends its connection, never the server.
        morva::log("cannot handle the message of type %u from connection %llu: %s", unsigned{type},
                   static_cast<unsigned long long>(peer.id), failure.what());
        peer.closing = true;
    }
    // Also after a failure, so that replies queued before it still go out.
    peer.connector.Flush();
}

// Keep-alives are echoed, and a Hello is accepted only if its first 16-bit number equals our
// protocol version. Other status types are ignored.
void FrameServer::HandleStatus(Peer& peer, const Frame& frame) {
    const auto type = static_cast<StatusType>(frame.type);
    if (type == StatusType::KeepAlive) {
        peer.connector.Queue(EncodeStatus(type));
    } else if (type == StatusType::Hello) {
        const bool understood = Kelmar::MemoryReader(frame.content).ReadUint16() == Brel2::Protocol::kVersion;
        understood ? OnGreeting(peer) : peer.Deny(PERMISSION_TYPE_VERSION_FAILED);
    }
}

}  // namespace desktop
