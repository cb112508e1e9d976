/*
 * Drives one client connection to a server, step by step, from repeated calls to MainProcess.
 * Connect opens the socket; each step then receives, hands whole frames to Handle, queues the
 * answers, flushes and checks the timers. Derived classes take part through hooks such as
 * LoginInformation, OnReady and OnCommand. End only marks an ending; the last part of MainProcess
 * closes the socket and calls OnDisconnect. Nothing here takes a lock, so the calls must not
 * overlap.
 */
#include "Brel2/Legacy/Transmitter.h"

#include <algorithm>

#include "Brel2/Legacy/Connector.h"
#include "Kelmar/Exception.h"
#include "Kelmar/TickCount.h"
#include "Kelmar/Trace.h"

namespace BrelLegacy {

namespace Trace = Kelmar::Trace;
using Kelmar::GetTickCount;
using Kelmar::Sprintf;

Transmitter::Transmitter() : m_connector(std::make_unique<Connector>()) {}

Transmitter::~Transmitter() = default;

void Transmitter::SetRemoteAddress(const std::string& host, std::uint16_t port) {
    m_host = host;
    m_port = port;
}

Transmitter::Status Transmitter::Connect(bool keepAlive, short version, bool nonBlocking, int socketBuffers,
                                         int timeoutMs) {
    if (!nonBlocking) {
        Trace::Warn("Connect", "bNonBlock do not use!");
    }
    if (m_status != Status::Closed) {
        Trace::Fail("Connect", "The last connection has not ended");
        return Status::Failed;
    }
    m_keepAlive = keepAlive;
    m_version = static_cast<std::uint16_t>(version);
    // At least one buffer, so that a frame of the largest size fits an empty queue: socketBuffers
    // 0 or -3 gives the same room as 1. A negative timeout becomes 0, with which the first
    // CheckTimers ends a connection that is not ready by then.
    m_sendCapacity = static_cast<std::size_t>(std::max(socketBuffers, 1)) * kSocketBufferSize;
    m_timeoutMs = static_cast<std::uint64_t>(std::max(timeoutMs, 0));
    m_reconnectAt.reset();
    HostInitialize();
    // On failure the status is still Closed, so no OnDisconnect follows: the caller learns of it
    // from the answer alone and may call Connect again.
    if (!OpenSocket()) {
        return Status::Failed;
    }
    return m_status = Status::Connecting;
}

bool Transmitter::OpenSocket() {
    *m_connector = m_host.size() <= kMaxHostLength ? Connector::Dial(m_host, m_port, m_options.secure) : Connector();
    m_openedAt = GetTickCount();
    m_pulsedAt = m_openedAt;
    m_pulseUnanswered = false;
    if (!m_connector->IsAlive()) {
        const bool isUntrusted = m_connector->GetState() == Connector::State::Untrusted;
        Trace::Fail("Connect", isUntrusted ? "TLS with the server cannot be set up" : "Connect to remote server failed",
                    {Sprintf("  ip: %s, port: %u", m_host, m_port)});
        m_disconnectStatus = isUntrusted ? DISCNT_WRONG_PROTOCOL : DISCNT_NETWORK_FAILED;
    }
    return m_connector->IsAlive();
}

void Transmitter::Disconnect() {
    End(DISCNT_NETWORK_SHUTDOWN);
}

void Transmitter::End(DISCNT_STATUS cause) {
    // The first cause stands: once the status is Closing, a later End changes nothing. Frames
    // already queued still get the Flush of the step that closes the socket.
    if (m_status != Status::Closed && m_status != Status::Closing) {
        m_status = Status::Closing;
        m_disconnectStatus = cause;
    }
}

bool Transmitter::SendData(std::uint8_t type, const void* data, std::uint16_t length) {
    return Send(type, {static_cast<const char*>(data), length});
}

bool Transmitter::Send(std::uint8_t type, std::string_view content) {
    constexpr std::size_t kLongestContent = kSocketBufferSize - Frame::kHeaderSize;
    if (!IsOpen()) {
        Trace::Fail("SendData", "Bad socket buffer");
    } else if (content.size() > kLongestContent) {
        Trace::Fail("SendData", "Command length overflow",
                    {Sprintf("  type: %u, length: %u, limit: %u", type, content.size(), kLongestContent)});
    } else if (!HasRoomFor(content.size())) {
        Trace::Fail("SendData", "Out of socket buffers");
        // Only a full queue is told to the hook; a closed connection or an oversized command is
        // just traced and refused.
        OnOverFlow();
    } else {
        m_connector->Queue(EncodeFrame(Channel::Data, type, content));
        return true;
    }
    return false;
}

bool Transmitter::HasRoomFor(std::size_t contentLength) const {
    // Capped at one buffer, the least capacity that Connect sets, so an empty queue has room
    // whatever the length. Send refuses longer contents itself.
    const std::size_t needed = std::min(Frame::kHeaderSize + contentLength, kSocketBufferSize);
    return m_connector->GetUnsentSize() + needed <= m_sendCapacity;
}

void Transmitter::MainProcess() {
    if (m_status == Status::Connecting || IsOpen()) {
        StatusProcess();
    }
    if (IsReady()) {
        KeepAlivePulse();
    }
    // Comes after the frames are handled, so that answers queued in this step can leave in it, and
    // before the closing below, which drops the connector with whatever it still holds.
    m_connector->Flush();
    CheckTimers();
    if (m_status == Status::Closing) {
        *m_connector = Connector();
        m_status = Status::Closed;
        OnDisconnect();
    }
    m_serverWait.set(AwaitsServer());
}

void Transmitter::StatusProcess() {
    if (m_reconnectAt) {
        if (GetTickCount() < *m_reconnectAt) {
            return;
        }
        m_reconnectAt.reset();
        OnReconnect();
        // The result is not needed here: a connector that failed to open is found by the IsAlive
        // check below.
        OpenSocket();
    }
    for (unsigned packet = 0; packet < m_options.packetsPerStep; ++packet) {
        m_connector->Receive();
    }
    if (m_status == Status::Connecting && m_connector->GetState() == Connector::State::Open) {
        CompleteConnection();
    }
    try {
        // Frames are taken before the socket is checked for its end, so a denial sent just before
        // the server hung up still counts as a denial. IsOpen is asked again for each frame, as
        // handling one may end the connection.
        for (std::optional<Frame> frame; IsOpen() && (frame = m_connector->NextFrame());) {
            Handle(*frame);
        }
    } catch (const Kelmar::Exception& error) {
        Trace::Fail("StatusProcess", "Malformed command from server", {Sprintf("  %s", error.what())});
        End(DISCNT_WRONG_PROTOCOL);
    }
    if (m_status != Status::Closing && !m_connector->IsAlive()) {
        const Connector::State state = m_connector->GetState();
        // The network carried the bytes; they were not those of a server that can be trusted.
        if (state == Connector::State::Untrusted) {
            Trace::Fail("StatusProcess", "TLS with the server failed", {Sprintf("  ip: %s, port: %u", m_host, m_port)});
            return OnSocketEnded(DISCNT_WRONG_PROTOCOL);
        }
        OnNetworkFail();
        OnSocketEnded(state == Connector::State::ClosedByPeer ? DISCNT_RESET_BY_PEER : DISCNT_NETWORK_FAILED);
    }
}

void Transmitter::CompleteConnection() {
    // Set first, because Send refuses data while the connection is not open. Hello is queued ahead
    // of whatever the two hooks send.
    m_status = Status::Connected;
    m_connector->Queue(EncodeStatus(StatusType::Hello, m_version));
    OnConnect();
    LoginInformation();
}

void Transmitter::Handle(const Frame& frame) {
    if (frame.channel == Channel::Status) {
        HandleStatus(frame);
    } else if (!OnCommand(frame.type, frame.content.data(), static_cast<std::uint16_t>(frame.content.size()))) {
        End(DISCNT_WRONG_PROTOCOL);
    }
    // Any frame counts as an answer to the pulse, not just a KeepAlive.
    m_pulseUnanswered = false;
}

void Transmitter::HandleStatus(const Frame& frame) {
    switch (static_cast<StatusType>(frame.type)) {
        case StatusType::Ready:
            // A repeated Ready finds the status already changed and is ignored.
            if (m_status == Status::Connected && CheckReadyCondition()) {
                m_status = Status::Ready;
                if (IsSendReadyToRemote()) {
                    m_connector->Queue(EncodeStatus(StatusType::Ready));
                }
                OnReady();
            }
            break;
        case StatusType::Denied:
            OnAccessDenied(static_cast<PERMISSION_TYPE>(Kelmar::MemoryReader(frame.content).ReadUint16()));
            End(DISCNT_ACCESS_DENIED);
            break;
        case StatusType::Logout:
            Trace::Inform("StatusProcess", "Receive LOGOUT command from server");
            End(DISCNT_BASE_CLIENT_LOGOUT);
            break;
        case StatusType::KeepAlive:
            OnReceiveDiagnosticCommand({.roundTripMs = GetTickCount() - m_pulsedAt});
            break;
        default:
            if (IsReceiveRemoteStatus()) {
                ServerStatusCommandProcess(frame.type, frame.content.c_str());
            }
    }
}

void Transmitter::KeepAlivePulse() {
    // One pulse is out at a time, and the interval counts from the last pulse or, before the
    // first, from the opening of the socket.
    if (!m_keepAlive || m_pulseUnanswered || GetTickCount() - m_pulsedAt < kKeepAliveIntervalMs) {
        return;
    }
    // Even one that cannot be sent must be answered: a server that neither reads nor speaks is gone.
    m_pulsedAt = GetTickCount();
    m_pulseUnanswered = true;
    if (HasRoomFor(0)) {
        m_connector->Queue(EncodeStatus(StatusType::KeepAlive));
    } else {
        Trace::Warn("KeepAlivePulse", "Send keep alive failed");
    }
}

bool Transmitter::AwaitsReady() const {
    // The pause before a reconnect is no wait for the server, so it does not run against the
    // timeout; OpenSocket starts that clock anew.
    return (m_status == Status::Connecting && !m_reconnectAt) || m_status == Status::Connected;
}

bool Transmitter::AwaitsPulseAnswer() const {
    return IsReady() && m_pulseUnanswered;
}

bool Transmitter::AwaitsServer() const {
    return AwaitsReady() || AwaitsPulseAnswer();
}

void Transmitter::CheckTimers() {
    // A socket opened at tick 1000 with a timeout of 5000 is given up at 6000 if the connection is
    // not ready.
    if ((AwaitsReady() && GetTickCount() - m_openedAt >= m_timeoutMs) ||
        (AwaitsPulseAnswer() && GetTickCount() - m_pulsedAt >= kAnswerTimeoutMs)) {
        OnTimeout();
        OnSocketEnded(DISCNT_TIMEOUT);
    }
}

void Transmitter::OnTimeout() {
    Trace::Warn("OnTimeout", "Connection timeout", {Sprintf("  user: %s", m_options.userName)});
}

void Transmitter::OnSocketEnded(DISCNT_STATUS cause) {
    // Only an attempt that never got past Connecting is repeated. Once connected, losing the
    // socket ends the connection for good.
    if (m_status == Status::Connecting && IsReconnectable()) {
        *m_connector = Connector();
        m_reconnectAt = GetTickCount() + m_options.reconnectIntervalMs;
    } else {
        End(cause);
    }
}

}  // namespace BrelLegacy
