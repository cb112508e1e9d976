#pragma once

#include <cstdint>
#include <string>

#include "Brel2/Legacy/Transmitter.h"
#include "Brel2/Types/UserTypes.h"

namespace Brel2 {

// Signs in at the login server, over TLS, and learns which base server to go to. Its owner calls MainProcess every
// frame and then reads the results. The setting "platform.caFile" names the authorities to trust instead of the
// system's.
class BrelLoginTransceiver : public BrelLegacy::Transmitter {
public:
    enum ConnectionState {
        CS_INITIAL = 0,
        CS_CONNECT_FAILED = 1,
        CS_CONNECTING = 2,
        CS_ACCESS_DENIED = 3,
        CS_READY = 4,
        CS_DISCONNECTED = 5,  // after it was ready, with or without a transfer target
    };

    struct LoginInfo {
        std::string account;  // after the permit, the account's real name
        std::string password;
    };

    // `baseId` is the base server to ask for; the login server decides.
    explicit BrelLoginTransceiver(unsigned baseId) : BrelLoginTransceiver(baseId, "BrelLoginTransceiver") {}

    void SetRequestTransfer(const BrelLegacy::LOGIN_TRANSFER_REQUEST& request) { m_transferRequest = request; }
    // Both throw Kelmar::Exception unless the state is CS_INITIAL or CS_DISCONNECTED.
    void Connect(const ConnectParameters& parameters);
    // The account is the 32 bytes of a login code; whatever follows them is ignored.
    void FacebookConnect(const ConnectParameters& parameters);

    void MainProcess() override;

    [[nodiscard]] ConnectionState GetConnectionState() const { return m_state; }
    [[nodiscard]] BrelLegacy::PERMISSION_TYPE GetDenyReason() const { return m_denyReason; }
    [[nodiscard]] bool IsLoginPermitted() const { return m_loginPermitted; }
    [[nodiscard]] bool HasTransferTarget() const { return m_hasTransferTarget; }
    [[nodiscard]] bool IsDenied() const { return m_state == CS_ACCESS_DENIED; }
    [[nodiscard]] const LoginInfo& GetLoginInfo() const { return m_loginInfo; }
    [[nodiscard]] const std::string& GetLoginCode() const { return m_loginCode; }
    // With a transfer target, the address, port and check key are the base server's.
    [[nodiscard]] const ConnectParameters& GetConnectParameters() const { return m_parameters; }

protected:
    BrelLoginTransceiver(unsigned baseId, std::string configSection)
        : m_baseId(baseId), m_configSection(std::move(configSection)) {}

private:
    void Start(const ConnectParameters& parameters, bool byLoginCode);
    void OnPermit(std::string_view content);
    void OnTransfer(std::string_view content);

    void LoginInformation() override;
    void OnConnect() override {}
    void OnReady() override;
    void OnDisconnect() override;
    void OnReconnect() override { ++m_reconnects; }
    void OnAccessDenied(BrelLegacy::PERMISSION_TYPE permission) override;
    bool OnCommand(std::uint8_t type, const void* data, std::uint16_t length) override;
    bool IsReconnectable() override { return m_reconnects < m_parameters.reconnectCount; }
    // The permit and the transfer too are due within a limit once the server is ready.
    [[nodiscard]] bool AwaitsServer() const override {
        return Transmitter::AwaitsServer() || (IsReady() && !m_hasTransferTarget);
    }

    const unsigned m_baseId;
    const std::string m_configSection;
    BrelLegacy::LOGIN_TRANSFER_REQUEST m_transferRequest;
    ConnectParameters m_parameters;
    LoginInfo m_loginInfo;
    bool m_byLoginCode = false;
    std::uint32_t m_reconnects = 0;
    std::uint64_t m_readyAt = 0;

    ConnectionState m_state = CS_INITIAL;
    BrelLegacy::PERMISSION_TYPE m_denyReason = BrelLegacy::PERMISSION_TYPE_NOT_READY;
    bool m_loginPermitted = false;
    bool m_hasTransferTarget = false;
    std::string m_loginCode;
};

}  // namespace Brel2
