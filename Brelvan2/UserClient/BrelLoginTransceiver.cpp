/*
 * Logs a user in at the login server and learns from it which base server to go to. Start stores
 * the parameters and dials; from then on the Transmitter calls the hooks out of MainProcess.
 * LoginInformation sends the credentials, a Permit brings the account name and is answered with a
 * transfer request, and a Transfer writes the new address, port and check key over the stored
 * parameters. The owner looks at the state, the denial and the transfer target between steps.
 */
#include "Brel2/BrelLoginTransceiver.h"

#include "Brel2/ConfigManager.h"
#include "Brel2/Protocol/Messages.h"
#include "Kelmar/Exception.h"
#include "Kelmar/TickCount.h"
#include "Kelmar/Trace.h"

namespace Brel2 {
namespace {

// A text that is too long only causes a warning and goes on shortened: with a length of 4,
// "abcdef" becomes "abcd".
std::string Cut(const std::string& text, std::size_t length) {
    if (text.size() > length) {
        Kelmar::Trace::Warn("Connect", "String length overrun the buffer size");
    }
    return text.substr(0, length);
}

BrelLegacy::PERMISSION_TYPE ReasonOf(TransferResult result) {
    switch (result) {
        case TransferResult::DeniedBusy:
        case TransferResult::DeniedFull:
            return BrelLegacy::PERMISSION_TYPE_USER_FULL;
        case TransferResult::DeniedDuplicate:
        case TransferResult::AlreadyTransfering:
        case TransferResult::AlreadyTransfered:
            return BrelLegacy::PERMISSION_TYPE_DUPLICATE;
        case TransferResult::DeniedNoBase:
            return BrelLegacy::PERMISSION_TYPE_NO_BASE;
        case TransferResult::DeniedTimeout:
            return BrelLegacy::PERMISSION_TYPE_TIMEOUT;
        default:
            return BrelLegacy::PERMISSION_TYPE_UNDEFINED;
    }
}

}  // namespace

void BrelLoginTransceiver::Connect(const ConnectParameters& parameters) {
    Start(parameters, false);
}

void BrelLoginTransceiver::FacebookConnect(const ConnectParameters& parameters) {
    Start(parameters, true);
}

void BrelLoginTransceiver::Start(const ConnectParameters& parameters, bool byLoginCode) {
    // A failed or denied attempt cannot be started over on the same object; Connection makes a new
    // one for each try.
    if (m_state != CS_INITIAL && m_state != CS_DISCONNECTED) {
        throw Kelmar::Exception(byLoginCode ? "FacebookConnect" : "Connect",
                                "Check failed \"CS_INITIAL == m_state || CS_DISCONNECTED == m_state\"");
    }
    m_parameters = parameters;
    m_byLoginCode = byLoginCode;
    // A login code is a secret, so it is no name to keep or to trace. The permit brings the real one.
    m_loginInfo = {byLoginCode ? std::string() : Cut(parameters.account, Protocol::kMaxAccountLength),
                   Cut(parameters.password, Protocol::kMaxPasswordLength)};
    m_reconnects = 0;
    m_loginPermitted = false;
    m_hasTransferTarget = false;
    m_loginCode.clear();

    const auto setting = [this](const char* key) {
        return static_cast<int>(ConfigManager::Instance()->GetUint(m_configSection, key));
    };
    // Options and address come first, as Transmitter::Connect dials at once and reads both.
    SetOptions({.userName = m_loginInfo.account, .secure = true, .reconnectIntervalMs = parameters.reconnectInterval});
    SetRemoteAddress(parameters.serverAddress.ToString(), parameters.serverPort);
    const Status status =
        Transmitter::Connect(true, Protocol::kVersion, true, setting("NumSocketBuffers"), setting("ConnectTimeout"));
    // A Connect that fails is not followed by OnDisconnect, so the failure has to be recorded
    // here.
    m_state = status == Status::Connecting ? CS_CONNECTING : CS_CONNECT_FAILED;
}

void BrelLoginTransceiver::MainProcess() {
    Transmitter::MainProcess();
    // Keep-alives alone must not hold a login open for ever.
    if (IsReady() && !m_hasTransferTarget && Kelmar::GetTickCount() - m_readyAt >= kAnswerTimeoutMs) {
        OnTimeout();
        // The time runs from Ready and covers both the permit and the transfer. OnDisconnect
        // follows in the next step and turns CS_READY into CS_DISCONNECTED.
        Disconnect();
    }
}

void BrelLoginTransceiver::LoginInformation() {
    const Protocol::Packet login = Protocol::Encode(Protocol::Login{
        .byLoginCode = m_byLoginCode,
        .accountKind = m_parameters.accountKind,
        .account = m_byLoginCode ? m_parameters.account.substr(0, Protocol::kLoginCodeBytes) : m_loginInfo.account,
        .password = m_loginInfo.password,
        .verifyKey = m_parameters.checkKey,
        .baseId = m_baseId,
    });
    Send(login.type, login.content);
}

void BrelLoginTransceiver::OnReady() {
    m_state = CS_READY;
    m_readyAt = Kelmar::GetTickCount();
}

void BrelLoginTransceiver::OnDisconnect() {
    // A denial outlives the disconnect that follows it, so the owner can tell it from a failed
    // connection.
    if (m_state != CS_ACCESS_DENIED) {
        m_state = m_state == CS_READY ? CS_DISCONNECTED : CS_CONNECT_FAILED;
    }
}

void BrelLoginTransceiver::OnAccessDenied(BrelLegacy::PERMISSION_TYPE permission) {
    m_state = CS_ACCESS_DENIED;
    m_denyReason = permission;
}

bool BrelLoginTransceiver::OnCommand(std::uint8_t type, const void* data, std::uint16_t length) {
    const std::string_view content(static_cast<const char*>(data), length);
    // False makes the Transmitter end the connection with DISCNT_WRONG_PROTOCOL: here for a permit
    // before Ready or a transfer before the permit. Other types are passed over.
    if (type == Protocol::Permit::kType) {
        if (!IsReady()) {
            return false;
        }
        OnPermit(content);
    } else if (type == Protocol::Transfer::kType) {
        if (!m_loginPermitted) {
            return false;
        }
        OnTransfer(content);
    }
    return true;
}

void BrelLoginTransceiver::OnPermit(std::string_view content) {
    auto permit = Protocol::Decode<Protocol::Permit>(content);
    if (permit.account.empty()) {
        // Caught in StatusProcess, which ends the connection as a protocol error.
        throw Kelmar::Exception("OnPermit", "The permit names no account");
    }
    m_loginInfo.account = std::move(permit.account);
    m_loginCode = std::move(permit.loginCode);
    m_loginPermitted = true;
    const Protocol::Packet request = Protocol::Encode(Protocol::TransferRequest{m_transferRequest});
    Send(request.type, request.content);
}

void BrelLoginTransceiver::OnTransfer(std::string_view content) {
    const auto transfer = Protocol::Decode<Protocol::Transfer>(content);
    if (transfer.result != TransferResult::Allowed) {
        Kelmar::Trace::Warn("OnTransfer", Translate(transfer.result));
        OnAccessDenied(ReasonOf(transfer.result));
        Disconnect();
        return;
    }
    // Zero means having no key: Connection::Open sends such parameters to the login server. The
    // check comes before anything is stored, so a refused transfer leaves the parameters as they
    // were.
    if (transfer.checkKey == 0) {
        throw Kelmar::Exception("OnTransfer", "The transfer has no check key");
    }
    m_parameters.serverAddress = Kelmar::IpAddress(transfer.address);
    m_parameters.serverPort = transfer.port;
    m_parameters.checkKey = transfer.checkKey;
    m_hasTransferTarget = true;
}

}  // namespace Brel2
