#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "Brelvan2/UserClient/Transceivers.h"
#include "platform/engine/Clock.h"

namespace Brel2 {

// A user client's road from the login server to the base server and to its end. Step belongs to the socket thread, as
// do the listener's calls, which are made without a lock. Everything else is safe on any thread.
class Connection {
public:
    enum class State {
        Initial = 0,
        ConnectingToLogin = 1,
        LoginFailed = 2,
        WaitingToRetryLogin = 3,
        AtLogin = 4,
        LeavingLogin = 5,
        ConnectingToBase = 6,
        BaseFailed = 7,
        WaitingToRetryBase = 8,
        Transferring = 9,
        Registering = 10,
        LeavingBase = 11,
        Connected = 12,
        Disconnecting = 14,
        Disconnected = 15,
    };

    enum class Ending { GaveUp, Denied, Disconnected };

    class Listener {
    public:
        virtual ~Listener() = default;
        // In how many milliseconds to try again, if at all.
        virtual std::optional<unsigned> OnFailed() = 0;
        virtual void OnRegistered() = 0;
        // A Kelmar::Exception ends the connection.
        virtual void OnMessage(std::uint8_t type, std::string_view content) = 0;
        virtual void OnEnded(Ending ending) = 0;
    };

    explicit Connection(Listener& listener) : m_listener(listener) {}

    // Throws Kelmar::Exception the second time, and for an empty account.
    void Open(const ConnectParameters& parameters);
    void Close();
    // It waits in order until the user is registered. False once the connection is ending.
    bool Send(Protocol::Packet packet);
    // False when there will be nothing more to do.
    bool Step();

    [[nodiscard]] State GetState() const { return m_state; }
    [[nodiscard]] ConnectParameters GetParameters() const;
    [[nodiscard]] AccessDenyReason GetDenyReason() const { return m_denyReason; }
    [[nodiscard]] BrelLegacy::DISCNT_STATUS GetDisconnectReason() const { return m_disconnectReason; }

private:
    void StepAtLogin();
    void LeaveLogin();
    void AskToRetry(State waiting);
    void AwaitRetry(State next);
    void StepTowardsBase();
    void StepConnected();
    void LeaveBase();

    void OnBaseMessage(std::uint8_t type, std::string_view content);
    void OnBaseEnded();
    void FeedOutgoing();
    void Deny(AccessDenyReason reason);
    void Finish(Ending ending);

    Listener& m_listener;

    // Other threads change the state only under the lock: from Initial, and from Connected to Disconnecting.
    mutable std::mutex m_mutex;
    std::atomic<State> m_state = State::Initial;
    std::atomic<bool> m_abandoned = false;
    ConnectParameters m_parameters;
    std::deque<Protocol::Packet> m_outgoing;
    std::atomic<AccessDenyReason> m_denyReason = BrelLegacy::PERMISSION_TYPE_NOT_READY;
    std::atomic<BrelLegacy::DISCNT_STATUS> m_disconnectReason = BrelLegacy::DISCNT_NETWORK_FAILED;

    // The socket thread's own.
    std::unique_ptr<LoginTransceiver> m_login;
    std::unique_ptr<BaseTransceiver> m_base;
    bool m_registered = false;
    std::uint64_t m_deadline = 0;  // of the retry or of the registration
    morva::PeerWait m_registrationWait;
};

}  // namespace Brel2
