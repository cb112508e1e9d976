#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Brel2/Legacy/Frame.h"
#include "Brel2/Legacy/Tls.h"

namespace BrelLegacy {

// Owns a file descriptor.
class Descriptor {
public:
    explicit Descriptor(int number = -1) : m_number(number) {}
    Descriptor(Descriptor&& other) noexcept : m_number(std::exchange(other.m_number, -1)) {}
    Descriptor& operator=(Descriptor other) noexcept {
        std::swap(m_number, other.m_number);
        return *this;
    }
    ~Descriptor();

    [[nodiscard]] int Get() const { return m_number; }
    explicit operator bool() const { return m_number >= 0; }

private:
    int m_number;
};

// A TCP connection that carries frames, plainly or inside TLS, and never blocks.
class Connector {
public:
    // Untrusted: TLS could not be set up, or the peer's TLS could not be trusted or read.
    enum class State { Closed, Connecting, Open, ClosedByPeer, Failed, Untrusted };

    Connector() = default;
    // Takes over a non-blocking socket that is connected, or about to be. `tls` may be null.
    Connector(Descriptor socket, std::unique_ptr<TlsSession> tls);

    // Failed when the attempt could not even start, Untrusted when TLS could not. Looking up a name does block.
    [[nodiscard]] static Connector Dial(const std::string& host, std::uint16_t port, bool secure);

    // Reads one packet, if there is one.
    void Receive();
    // Frames that came before the connection's end can still be taken. Throws as FrameDecoder::Next does.
    [[nodiscard]] std::optional<Frame> NextFrame() { return m_decoder.Next(); }

    // Only while open.
    void Queue(std::string_view bytes);
    // Writes as much as the socket takes.
    void Flush();

    // Open only after the TLS handshake, if there is one.
    [[nodiscard]] State GetState() const { return m_state; }
    [[nodiscard]] bool IsAlive() const { return m_state == State::Connecting || m_state == State::Open; }
    [[nodiscard]] std::size_t GetUnsentSize() const { return m_unsent.size(); }
    [[nodiscard]] int GetSocket() const { return m_socket.Get(); }

private:
    [[nodiscard]] bool CompleteDial();
    void Take(std::string_view bytes);

    Descriptor m_socket;
    std::unique_ptr<TlsSession> m_tls;
    State m_state = State::Closed;
    bool m_dialled = false;
    FrameDecoder m_decoder;
    std::string m_unsent;
};

}  // namespace BrelLegacy
