// The two connections that a user client makes, one after the other.
#pragma once

#include <functional>
#include <optional>

#include "Brel2/BrelLoginTransceiver.h"
#include "Brel2/Protocol/Messages.h"

namespace Brel2 {

// The login step of a user client that was given no check key. It starts connecting at once.
class LoginTransceiver final : public BrelLoginTransceiver {
public:
    explicit LoginTransceiver(const ConnectParameters& parameters);
};

// Presents the check key to the base server and passes on every message from there. It starts connecting at once.
class BaseTransceiver final : public BrelLegacy::Transmitter {
public:
    using MessageHandler = std::function<void(std::uint8_t type, std::string_view content)>;

    BaseTransceiver(const ConnectParameters& parameters, MessageHandler onMessage);

    // False when flow control holds it back, to be offered again later.
    bool Offer(const Protocol::Packet& packet);

    [[nodiscard]] bool HasEnded() const { return GetStatus() == Status::Closed; }
    [[nodiscard]] bool WasReached() const { return m_reached; }
    [[nodiscard]] std::optional<AccessDenyReason> GetDenial() const { return m_denial; }

private:
    void LoginInformation() override { Send(m_registration.type, m_registration.content); }
    void OnConnect() override { m_reached = true; }
    void OnDisconnect() override;
    void OnAccessDenied(BrelLegacy::PERMISSION_TYPE permission) override { m_denial = permission; }
    bool OnCommand(std::uint8_t type, const void* data, std::uint16_t length) override;

    const Protocol::Packet m_registration;
    const MessageHandler m_onMessage;
    const bool m_flowControlled;
    const bool m_quiet;
    bool m_reached = false;
    std::optional<AccessDenyReason> m_denial;
};

}  // namespace Brel2
