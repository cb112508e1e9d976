#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace test {

// A loopback TCP server that never finishes: each connection gets `opening`, and then `filler` over and over, as fast
// as the client takes it, or one filler every `pause`. It stops sending to a connection only when the client closes it.
class HostilePeer {
public:
    struct Behaviour {
        std::string opening;
        std::string filler = "x";
        std::chrono::milliseconds pause{};
        // An HTTP server hears the request's head before it answers; a table speaks at once.
        bool awaitsRequestHead = true;
    };

    // The head of an HTTP answer of 200 whose body has no declared end.
    static constexpr char kEndlessHttpHead[] = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n";

    explicit HostilePeer(Behaviour behaviour);
    ~HostilePeer();

    [[nodiscard]] std::uint16_t Port() const;
    // "http://127.0.0.1:<port>" followed by the path.
    [[nodiscard]] std::string Url(const std::string& path = "/") const;
    // Connections accepted and not yet closed by the client. Safe on any thread.
    [[nodiscard]] int OpenConnections() const;
    [[nodiscard]] int AcceptedConnections() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace test
