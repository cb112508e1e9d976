/*
 * Runs one client connection a step at a time, without waiting on the socket. Dial starts it,
 * Receive finishes the dial and feeds arriving bytes, through TLS if that is in use, to the frame
 * decoder, and Queue gathers outgoing bytes until Flush sends them. The state goes from Connecting
 * to Open once the socket is up and, over TLS, the handshake is done as well; an ending sets
 * Failed, Untrusted or ClosedByPeer.
 */
#include "Brel2/Legacy/Connector.h"

#include <array>
#include <cerrno>

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace BrelLegacy {
namespace {

constexpr std::size_t kPacketSize = 64 * 1024;

bool IsTransient(int error) {
    return error == EAGAIN || error == EINTR;
}

// getaddrinfo waits for its answer, whereas connect returns at once with EINPROGRESS and
// CompleteDial learns the outcome. Of the addresses found, the first is the one tried.
Descriptor StartConnecting(const std::string& host, std::uint16_t port) {
    const addrinfo wanted{.ai_flags = AI_NUMERICSERV, .ai_family = AF_INET, .ai_socktype = SOCK_STREAM};
    addrinfo* found = nullptr;
    if (host.empty() || port == 0 || ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &wanted, &found) != 0) {
        return Descriptor();
    }
    const std::unique_ptr<addrinfo, void (*)(addrinfo*)> address(found, &::freeaddrinfo);
    Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket && ::connect(socket.Get(), address->ai_addr, address->ai_addrlen) != 0 && errno != EINPROGRESS) {
        return Descriptor();
    }
    return socket;
}

}  // namespace

Descriptor::~Descriptor() {
    if (m_number >= 0) {
        ::close(m_number);
    }
}

Connector::Connector(Descriptor socket, std::unique_ptr<TlsSession> tls)
    : m_socket(std::move(socket)), m_tls(std::move(tls)), m_state(m_socket ? State::Connecting : State::Failed) {
    // Frames are gathered here and written once a step, so the kernel need not hold them back again.
    const int on = 1;
    ::setsockopt(m_socket.Get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

Connector Connector::Dial(const std::string& host, std::uint16_t port, bool secure) {
    // TLS is set up before the socket, so a session that can't be prepared costs no connection
    // attempt.
    std::unique_ptr<TlsSession> tls = secure ? TlsSession::ForClient(host) : nullptr;
    if (secure && !tls) {
        Connector untrusted;
        untrusted.m_state = State::Untrusted;
        return untrusted;
    }
    return {StartConnecting(host, port), std::move(tls)};
}

bool Connector::CompleteDial() {
    pollfd watched{.fd = m_socket.Get(), .events = POLLOUT};
    if (!m_dialled && ::poll(&watched, 1, 0) > 0) {
        m_dialled = (watched.revents & POLLERR) == 0;
        // With TLS a finished dial isn't Open yet; Take moves it on when the handshake ends.
        m_state = !m_dialled ? State::Failed : m_tls ? State::Connecting : State::Open;
    }
    return m_dialled;
}

void Connector::Receive() {
    if (!IsAlive() || !CompleteDial()) {
        return;
    }
    std::array<char, kPacketSize> packet;
    const ssize_t size = ::recv(m_socket.Get(), packet.data(), packet.size(), 0);
    if (size > 0) {
        Take({packet.data(), static_cast<std::size_t>(size)});
    } else if (size == 0 || errno == ECONNRESET) {
        // A read of 0 bytes is the peer's orderly close, and a reset counts as the same ending.
        m_state = State::ClosedByPeer;
    } else if (!IsTransient(errno)) {
        m_state = State::Failed;
    }
}

void Connector::Take(std::string_view bytes) {
    if (!m_tls) {
        m_decoder.Append(bytes);
    } else if (const std::optional<std::string> plain = m_tls->Decrypt(bytes)) {
        // The text is empty while the handshake runs, but the packet that ends it may already
        // bring content.
        m_decoder.Append(*plain);
        if (m_tls->IsEstablished()) {
            m_state = State::Open;
        }
    } else {
        m_state = State::Untrusted;
    }
}

void Connector::Queue(std::string_view bytes) {
    if (m_tls) {
        m_tls->Encrypt(bytes);
        m_unsent += m_tls->TakeOutput();
    } else {
        m_unsent += bytes;
    }
}

void Connector::Flush() {
    if (m_tls) {
        // Decrypt leaves handshake replies in the session. They must be fetched before the test
        // for an empty m_unsent, or they would stay behind.
        m_unsent += m_tls->TakeOutput();
    }
    if (!m_dialled || m_unsent.empty()) {
        return;
    }
    const ssize_t size = ::send(m_socket.Get(), m_unsent.data(), m_unsent.size(), MSG_NOSIGNAL);
    if (size >= 0) {
        // send may take just a part: of 1000 bytes with 600 taken, the last 400 wait for the next
        // Flush.
        m_unsent.erase(0, static_cast<std::size_t>(size));
    } else if (!IsTransient(errno)) {
        // Receive finds the end too, but only after the peer's last words, which may give its reason.
        m_unsent.clear();
    }
}

}  // namespace BrelLegacy
