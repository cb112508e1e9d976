#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct ssl_ctx_st;
struct ssl_st;

namespace BrelLegacy {

using TlsContext = std::shared_ptr<ssl_ctx_st>;

// One end of a TLS connection, as a converter of bytes that knows no socket.
class TlsSession {
public:
    // Accepts only a certificate for `host` from an authority of the setting "platform.caFile" or, without that, of the
    // system. Null, with a trace, when the authorities cannot be loaded.
    [[nodiscard]] static std::unique_ptr<TlsSession> ForClient(const std::string& host);
    [[nodiscard]] static std::unique_ptr<TlsSession> ForServer(const TlsContext& context);

    explicit TlsSession(const TlsContext& context);

    [[nodiscard]] bool IsEstablished() const;
    // Takes bytes from the peer, which also drives the handshake. Empty, with a trace, once the session is broken.
    [[nodiscard]] std::optional<std::string> Decrypt(std::string_view received);
    // Only once established.
    void Encrypt(std::string_view plain);
    // What is to be written to the peer.
    [[nodiscard]] std::string TakeOutput();

private:
    std::unique_ptr<ssl_st, void (*)(ssl_st*)> m_ssl;
};

}  // namespace BrelLegacy
