#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Brel2/Legacy/Types.h"
#include "platform/engine/Clock.h"

namespace BrelLegacy {

class Connector;
struct Frame;

struct DiagnosticInfo {
    std::uint64_t roundTripMs = 0;
};

// A client of framed commands over TCP. It has no thread: everything, its callbacks included, happens in MainProcess.
class Transmitter {
public:
    enum class Status {
        Closed = 0,
        Failed = 1,  // only as the answer of Connect
        Connecting = 2,
        Connected = 3,
        Ready = 4,
        Closing = 5,
    };

    static constexpr std::size_t kMaxHostLength = 255;
    static constexpr std::size_t kSocketBufferSize = 4096;
    static constexpr std::uint64_t kKeepAliveIntervalMs = 10'000;
    static constexpr std::uint64_t kAnswerTimeoutMs = 30'000;

    Transmitter();
    virtual ~Transmitter();

    // A dotted address or a name. One that is too long makes Connect fail.
    void SetRemoteAddress(const std::string& host, std::uint16_t port);
    // Connecting when it is under way; OnDisconnect then comes exactly once, whatever happens. `timeoutMs` is the time
    // within which the server must report ready.
    Status Connect(bool keepAlive, short version, bool nonBlocking, int socketBuffers, int timeoutMs);
    // False, with a trace, when the command was dropped.
    bool SendData(std::uint8_t type, const void* data, std::uint16_t length);

    // OnDisconnect follows at the end of the running step, or in the next.
    virtual void Disconnect();
    virtual void MainProcess();

    [[nodiscard]] Status GetStatus() const { return m_status; }
    [[nodiscard]] bool IsReady() const { return m_status == Status::Ready; }
    [[nodiscard]] DISCNT_STATUS GetDisconnectStatus() const { return m_disconnectStatus; }

protected:
    static constexpr int kStatusNotHandled = 2;

    virtual void StatusProcess();
    virtual void HostInitialize() {}
    virtual void LoginInformation() = 0;
    virtual void KeepAlivePulse();
    virtual void OnTimeout();
    virtual void OnReady() {}
    virtual void OnNetworkFail() {}
    virtual void OnConnect() = 0;
    virtual void OnDisconnect() = 0;
    virtual void OnReconnect() {}
    virtual void OnOverFlow() {}
    virtual void OnAccessDenied(PERMISSION_TYPE permission) = 0;
    // False, or a Kelmar::Exception, ends the connection as one that speaks the wrong protocol.
    virtual bool OnCommand(std::uint8_t type, const void* data, std::uint16_t length) = 0;
    // Whether status commands that the transmitter does not know go to ServerStatusCommandProcess.
    virtual bool IsReceiveRemoteStatus() { return false; }
    virtual int ServerStatusCommandProcess(std::uint8_t /*type*/, const char* /*data*/) { return kStatusNotHandled; }
    virtual bool IsSendReadyToRemote() { return true; }
    virtual bool CheckReadyCondition() { return true; }
    // Whether a server that could not be reached is tried again.
    virtual bool IsReconnectable() { return false; }
    virtual void OnReceiveDiagnosticCommand(const DiagnosticInfo&) {}
    // Whether an answer of the server is due within a limit: the ready of a connection, or that of a keep-alive.
    [[nodiscard]] virtual bool AwaitsServer() const;

    struct Options {
        std::string userName;  // for traces
        bool secure = false;   // TLS, with the server's certificate checked
        unsigned packetsPerStep = 1;
        std::uint32_t reconnectIntervalMs = 0;
    };

    void SetOptions(Options options) { m_options = std::move(options); }
    bool Send(std::uint8_t type, std::string_view content);
    [[nodiscard]] bool HasRoomFor(std::size_t contentLength) const;

private:
    [[nodiscard]] bool IsOpen() const { return m_status == Status::Connected || m_status == Status::Ready; }
    bool OpenSocket();
    void CompleteConnection();
    void Handle(const Frame& frame);
    void HandleStatus(const Frame& frame);
    [[nodiscard]] bool AwaitsReady() const;
    [[nodiscard]] bool AwaitsPulseAnswer() const;
    void CheckTimers();
    void OnSocketEnded(DISCNT_STATUS cause);
    void End(DISCNT_STATUS cause);

    std::unique_ptr<Connector> m_connector;
    std::string m_host;
    std::uint16_t m_port = 0;
    Options m_options;
    bool m_keepAlive = true;
    std::uint16_t m_version = 0;
    std::size_t m_sendCapacity = 0;
    std::uint64_t m_timeoutMs = 0;

    Status m_status = Status::Closed;
    DISCNT_STATUS m_disconnectStatus = DISCNT_NETWORK_FAILED;
    std::uint64_t m_openedAt = 0;
    std::uint64_t m_pulsedAt = 0;
    bool m_pulseUnanswered = false;
    std::optional<std::uint64_t> m_reconnectAt;
    morva::PeerWait m_serverWait;
};

}  // namespace BrelLegacy
