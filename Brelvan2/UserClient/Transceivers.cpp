/*
 * Configures the login connection and the base server connection and starts each from its
 * constructor. Settings are read only there, so a changed setting applies from the next
 * transceiver on.
 */
#include "Brelvan2/UserClient/Transceivers.h"

#include "Brel2/ConfigManager.h"
#include "Kelmar/Trace.h"

namespace Brel2 {
namespace {

constexpr char kLoginSection[] = "LoginTransceiver";
constexpr char kBaseSection[] = "BaseTransceiver";

const ConfigManager& Config() {
    return *ConfigManager::Instance();
}

}  // namespace

LoginTransceiver::LoginTransceiver(const ConnectParameters& parameters)
    : BrelLoginTransceiver(Config().GetUint(kLoginSection, "BaseId"), kLoginSection) {
    SetRequestTransfer({
        .transferKind = parameters.accountKind,
        .gameId = parameters.gameId,
        .clientType = static_cast<std::uint16_t>(parameters.clientType),
        .testPackage = parameters.testPackage,
    });
    // Every account kind but kPlatformAccount takes the login code route, where the account field
    // holds the code.
    parameters.accountKind == ConnectParameters::kPlatformAccount ? Connect(parameters) : FacebookConnect(parameters);
}

// The registration is encoded here and kept, for LoginInformation sends it later, when the
// parameters may be gone.
BaseTransceiver::BaseTransceiver(const ConnectParameters& parameters, MessageHandler onMessage)
    : m_registration(Protocol::Encode(
          Protocol::Register{parameters.account, parameters.checkKey, parameters.gameId, parameters.clientType})),
      m_onMessage(std::move(onMessage)),
      m_flowControlled(!Config().GetBool(kBaseSection, "DisabledFlowControl")),
      m_quiet(Config().GetBool("UserClient", "QuietDisconnectTrace")) {
    // Options and address go in before Connect, which uses them. Note that the flow control and
    // keep-alive settings are negative: true turns the feature off.
    SetOptions({.userName = parameters.account, .packetsPerStep = Config().GetUint(kBaseSection, "NumReceivePackets")});
    SetRemoteAddress(parameters.serverAddress.ToString(), parameters.serverPort);
    Connect(!Config().GetBool("UserClient", "DisableKeepAlive"), Protocol::kVersion, true,
            static_cast<int>(Config().GetUint(kBaseSection, "NumSocketBuffers")),
            static_cast<int>(Config().GetUint(kBaseSection, "ConnectTimeout")));
}

bool BaseTransceiver::Offer(const Protocol::Packet& packet) {
    // With flow control off the room is not asked about, and Offer always returns true.
    if (m_flowControlled && !HasRoomFor(packet.content.size())) {
        return false;
    }
    Send(packet.type, packet.content);
    return true;
}

void BaseTransceiver::OnDisconnect() {
    if (!m_quiet) {
        Kelmar::Trace::Inform("OnDisconnect", BrelLegacy::Translate(GetDisconnectStatus()));
    }
}

bool BaseTransceiver::OnCommand(std::uint8_t type, const void* data, std::uint16_t length) {
    if (IsReady()) {
        // The view refers to the received bytes without copying them, so a handler that needs them
        // later must copy.
        m_onMessage(type, {static_cast<const char*>(data), length});
        return true;
    }
    return false;
}

}  // namespace Brel2
