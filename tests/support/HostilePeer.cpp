/*
 * Runs a loopback server whose answers have no end, to see how a client copes. One thread accepts
 * connections and starts a further thread for each, which may wait for a request head, sends the
 * opening, and then repeats the filler until the client goes or the peer stops. The threads share
 * the stopping flag under a mutex, the condition variable that cuts pauses short, and two atomic
 * counters. Destroying the peer sets the flag and joins them all before the listener closes.
 */
#include "tests/support/HostilePeer.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test {
namespace {

// Also the longest that a thread sits in one poll before it looks at the stopping flag again, as
// nothing wakes a poll early.
constexpr int kAcceptPollMilliseconds = 20;
constexpr std::size_t kReadSize = 4096;
constexpr char kEndOfHead[] = "\r\n\r\n";

}  // namespace

struct HostilePeer::State {
    explicit State(Behaviour wanted) : behaviour(std::move(wanted)) {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Port 0 lets the system choose a free port, which getsockname then reads back, so peers
        // that run side by side do not collide.
        sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
        socklen_t size = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener, SOMAXCONN) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            throw std::runtime_error("cannot open a loopback port for the hostile peer");
        }
        port = ntohs(address.sin_port);
        // Started last, since the thread polls the listener from its first step.
        acceptor = std::thread([this] { acceptAll(); });
    }

    ~State() {
        {
            const std::lock_guard lock(mutex);
            // Set under the mutex, so that a thread between testing the flag and falling asleep in
            // pause cannot miss the notification.
            stopping = true;
        }
        changed.notify_all();
        // The acceptor goes first: it appends to connections, so the vector may be walked only
        // once it has ended.
        acceptor.join();
        for (std::thread& connection : connections) {
            connection.join();
        }
        ::close(listener);
    }

    State(const State&) = delete;

    void acceptAll() {
        while (!isStopping()) {
            pollfd watched{.fd = listener, .events = POLLIN, .revents = 0};
            if (::poll(&watched, 1, kAcceptPollMilliseconds) <= 0) {
                continue;
            }
            const int socket = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (socket >= 0) {
                ++accepted;
                // Counted before the thread starts, so that the decrement in serve cannot come
                // first.
                ++open;
                connections.emplace_back([this, socket] { serve(socket); });
            }
        }
    }

    void serve(int socket) {
        if (!behaviour.awaitsRequestHead || awaitHead(socket)) {
            bool sending = sendAll(socket, behaviour.opening);
            // With a pause of zero the wait returns at once, and the fillers follow each other
            // without a gap. With 50 ms the client gets the opening, then one filler after each 50
            // ms.
            while (sending && !pause()) {
                sending = sendAll(socket, behaviour.filler);
            }
        }
        // Lowered before the close, so whoever sees the socket closed finds it no longer counted.
        --open;
        ::close(socket);
    }

    bool awaitHead(int socket) const {
        std::string head;
        char bytes[kReadSize];
        // Searches all that has come so far, as the blank line may be split between two reads,
        // "\r\n" at the end of one and "\r\n" at the start of the next.
        while (head.find(kEndOfHead) == std::string::npos) {
            if (isStopping()) {
                return false;
            }
            pollfd watched{.fd = socket, .events = POLLIN, .revents = 0};
            if (::poll(&watched, 1, kAcceptPollMilliseconds) <= 0) {
                continue;
            }
            const ssize_t size = ::recv(socket, bytes, sizeof bytes, 0);
            if (size <= 0) {
                return false;
            }
            head.append(bytes, static_cast<std::size_t>(size));
        }
        return true;
    }

    // False once the client has gone, or the peer stops.
    bool sendAll(int socket, std::string_view bytes) const {
        while (!bytes.empty() && !isStopping()) {
            pollfd watched{.fd = socket, .events = POLLOUT, .revents = 0};
            if (::poll(&watched, 1, kAcceptPollMilliseconds) <= 0) {
                continue;
            }
            // MSG_NOSIGNAL turns a write to a closed connection into an error; a SIGPIPE would by
            // default end the whole test process. A send may take only part of the bytes, and the
            // rest goes round again.
            const ssize_t size = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (size < 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(size));
        }
        return !isStopping() && hasClient(socket);
    }

    // A client that has closed its end makes the socket readable with nothing to read.
    static bool hasClient(int socket) {
        char byte = 0;
        // Peeks without waiting: 0 is a closed end, a byte stays unread for later, and EAGAIN is a
        // client that is there but silent. Other errors, such as a reset, count as gone.
        const ssize_t size = ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return size != 0 && (size > 0 || errno == EAGAIN || errno == EWOULDBLOCK);
    }

    // True when the peer stops meanwhile.
    bool pause() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, behaviour.pause, [this] { return stopping; });
    }

    bool isStopping() const {
        const std::lock_guard lock(mutex);
        return stopping;
    }

    // Const, so the connection threads read it without the mutex.
    const Behaviour behaviour;
    int listener = -1;
    std::uint16_t port = 0;
    mutable std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    std::atomic<int> accepted = 0;
    std::atomic<int> open = 0;
    std::vector<std::thread> connections;  // the acceptor's until it has ended
    std::thread acceptor;
};

HostilePeer::HostilePeer(Behaviour behaviour) : m_state(std::make_unique<State>(std::move(behaviour))) {}

// Defaulted here, where State is complete, as unique_ptr needs it to be in order to delete it.
HostilePeer::~HostilePeer() = default;

std::uint16_t HostilePeer::Port() const {
    return m_state->port;
}

std::string HostilePeer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(Port()) + path;
}

int HostilePeer::OpenConnections() const {
    return m_state->open;
}

int HostilePeer::AcceptedConnections() const {
    return m_state->accepted;
}

}  // namespace test
