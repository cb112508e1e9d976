#include "sdk/ODSocket.h"

#include <array>
#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orbeksdk31 {
namespace {

constexpr int kFailed = -1;

std::optional<in_addr> Resolve(const char* host) {
    const addrinfo hints{.ai_family = AF_INET, .ai_socktype = SOCK_STREAM};
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0) {
        return std::nullopt;
    }
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> list(found, &freeaddrinfo);
    return reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr;
}

std::string Dotted(const in_addr& address) {
    std::array<char, INET_ADDRSTRLEN> text{};
    return inet_ntop(AF_INET, &address, text.data(), text.size());
}

sockaddr_in Endpoint(in_addr address, unsigned short port) {
    return {.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = address};
}

template <typename Call>
int RetryInterrupted(Call call) {
    int result = 0;
    do {
        result = static_cast<int>(call());
    } while (result == kFailed && errno == EINTR);
    return result;
}

}  // namespace

ODSocket& ODSocket::operator=(int descriptor) {
    const std::lock_guard lock(m_mutex);
    m_descriptor = descriptor;
    return *this;
}

ODSocket::operator int() const {
    const std::shared_lock lock(m_mutex);
    return m_descriptor;
}

bool ODSocket::Create(int domain, int type, int protocol) {
    const int descriptor = socket(domain, type | SOCK_CLOEXEC, protocol);
    *this = descriptor;
    return descriptor != kNoDescriptor;
}

bool ODSocket::Connect(const char* host, unsigned short port) {
    const std::optional<in_addr> address = Resolve(host);
    if (!address) {
        return false;
    }
    const sockaddr_in peer = Endpoint(*address, port);
    const std::shared_lock lock(m_mutex);
    return connect(m_descriptor, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != kFailed;
}

bool ODSocket::Bind(unsigned short port) {
    const int reuse = 1;
    const sockaddr_in local = Endpoint({htonl(INADDR_ANY)}, port);
    const std::shared_lock lock(m_mutex);
    return setsockopt(m_descriptor, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != kFailed &&
           bind(m_descriptor, reinterpret_cast<const sockaddr*>(&local), sizeof local) != kFailed;
}

bool ODSocket::Listen(int backlog) {
    const std::shared_lock lock(m_mutex);
    return listen(m_descriptor, backlog) != kFailed;
}

bool ODSocket::Accept(ODSocket& accepted, std::string* peerAddress) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    const int descriptor = RetryInterrupted([&] {
        const std::shared_lock lock(m_mutex);
        return accept4(m_descriptor, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
    });
    if (descriptor == kFailed) {
        return false;
    }
    accepted = descriptor;
    if (peerAddress) {
        *peerAddress = Dotted(peer.sin_addr);
    }
    return true;
}

ODSocket::SelectResult ODSocket::Select() {
    constexpr int kNoTimeLimit = -1;
    const std::shared_lock lock(m_mutex);
    pollfd watched{.fd = m_descriptor, .events = POLLIN};
    if (m_descriptor < 0 || poll(&watched, 1, kNoTimeLimit) == kFailed || (watched.revents & POLLNVAL) != 0) {
        return kSelectFailed;
    }
    return (watched.revents & POLLIN) != 0 ? kReadable : kNotReadable;
}

int ODSocket::Recv(char* buffer, int size, int flags) {
    const std::shared_lock lock(m_mutex);
    return RetryInterrupted([&] { return recv(m_descriptor, buffer, static_cast<std::size_t>(size), flags); });
}

int ODSocket::Send(const std::string& text) {
    return SendAll(text, 0);
}

int ODSocket::Send(const char* data, int length, int flags) {
    if (length <= 0) {
        return 0;
    }
    return SendAll({data, static_cast<std::size_t>(length)}, flags) > 0 ? length : kFailed;
}

int ODSocket::SendAll(std::string_view bytes, int flags) {
    const std::shared_lock lock(m_mutex);
    int sent = 0;
    while (!bytes.empty()) {
        // Without MSG_NOSIGNAL, a peer that has closed would kill the process.
        sent = RetryInterrupted([&] { return send(m_descriptor, bytes.data(), bytes.size(), flags | MSG_NOSIGNAL); });
        if (sent <= 0) {
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return sent;
}

void ODSocket::Close() {
    {
        const std::shared_lock lock(m_mutex);
        shutdown(m_descriptor, SHUT_RDWR);
    }
    const std::lock_guard lock(m_mutex);
    if (m_descriptor != kNoDescriptor) {
        close(std::exchange(m_descriptor, kNoDescriptor));
    }
}

bool ODSocket::DnsParse(const char* host, std::string& address) {
    const std::optional<in_addr> resolved = Resolve(host);
    if (resolved) {
        address = Dotted(*resolved);
    }
    return resolved.has_value();
}

}  // namespace orbeksdk31
