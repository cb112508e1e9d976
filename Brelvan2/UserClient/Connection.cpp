/*
 * Takes a user from the login server to registration at the base server as a state machine. Open
 * only stores the parameters and the first state; each Step does the work of the current state and
 * picks the next. A failure asks the listener whether to retry, and every ending goes through
 * Finish. Send and Close leave packets, a state or a flag behind under m_mutex, and the socket
 * thread acts on them in its next Step.
 */
#include "Brelvan2/UserClient/Connection.h"

#include "Brelvan2/Common/Misuse.h"
#include "Kelmar/TickCount.h"

namespace Brel2 {

void Connection::Open(const ConnectParameters& parameters) {
    const std::lock_guard lock(m_mutex);
    if (m_state != State::Initial) {
        ThrowMisuse("Connect", "Connect() can't be called more than once", Kelmar::Exception::kInvalidOperation);
    }
    if (parameters.account.empty()) {
        ThrowMisuse("Connect", "user name can't be empty", Kelmar::Exception::kInvalidArgument);
    }
    m_parameters = parameters;
    // With a check key of 0 the road starts at the login server; any other key leads straight to
    // the base.
    m_state = parameters.checkKey == 0 ? State::ConnectingToLogin : State::ConnectingToBase;
}

void Connection::Close() {
    const std::lock_guard lock(m_mutex);
    switch (m_state) {
        case State::Initial:
            Kelmar::Trace::Inform("Disconnect", "Not connected yet");
            break;
        case State::Connected:
            m_state = State::Disconnecting;
            break;
        case State::Disconnecting:
        case State::Disconnected:
            Kelmar::Trace::Inform("Disconnect", "Already disconnected");
            break;
        default:
            Kelmar::Trace::Inform("Disconnect", "Still connecting");
            // While connecting, the state belongs to the socket thread, so only a flag is left
            // here. The next Step turns it into LeavingBase.
            m_abandoned = true;
    }
}

bool Connection::Send(Protocol::Packet packet) {
    const std::lock_guard lock(m_mutex);
    if (m_state == State::Disconnecting || m_state == State::Disconnected) {
        return false;
    }
    m_outgoing.push_back(std::move(packet));
    return true;
}

ConnectParameters Connection::GetParameters() const {
    const std::lock_guard lock(m_mutex);
    return m_parameters;
}

bool Connection::Step() {
    if (m_abandoned) {
        m_state = State::LeavingBase;
    }
    switch (m_state) {
        case State::ConnectingToLogin:
        case State::AtLogin:
            StepAtLogin();
            break;
        case State::LoginFailed:
            AskToRetry(State::WaitingToRetryLogin);
            break;
        case State::WaitingToRetryLogin:
            AwaitRetry(State::ConnectingToLogin);
            break;
        case State::LeavingLogin:
            LeaveLogin();
            break;
        case State::ConnectingToBase:
        case State::Transferring:
        case State::Registering:
            StepTowardsBase();
            break;
        case State::BaseFailed:
            AskToRetry(State::WaitingToRetryBase);
            break;
        case State::WaitingToRetryBase:
            AwaitRetry(State::ConnectingToBase);
            break;
        case State::Connected:
            StepConnected();
            break;
        case State::LeavingBase:
        case State::Disconnecting:
            LeaveBase();
            break;
        case State::Initial:
        case State::Disconnected:
            break;
    }
    m_registrationWait.set(m_base != nullptr && !m_registered);
    return m_state != State::Disconnected;
}

void Connection::StepAtLogin() {
    if (!m_login) {
        m_login = std::make_unique<LoginTransceiver>(GetParameters());
    }
    m_login->MainProcess();
    // Denial is looked at first, because a denied login is no longer connecting either and would
    // be retried as a failure. The target comes before CS_READY, as it arrives in that state.
    if (m_login->IsDenied()) {
        Deny(m_login->GetDenyReason());
    } else if (m_login->HasTransferTarget()) {
        m_state = State::LeavingLogin;
    } else if (m_login->GetConnectionState() == BrelLoginTransceiver::CS_READY) {
        m_state = State::AtLogin;
    } else if (m_login->GetConnectionState() != BrelLoginTransceiver::CS_CONNECTING) {
        m_login.reset();
        m_state = State::LoginFailed;
    }
}

void Connection::LeaveLogin() {
    // Declared before the lock, so the login is destroyed after the lock is released.
    const std::unique_ptr<LoginTransceiver> login = std::move(m_login);
    const std::lock_guard lock(m_mutex);
    m_parameters = login->GetConnectParameters();
    // OnPermit put the real account name there; the parameters may still hold a login code.
    m_parameters.account = login->GetLoginInfo().account;
    m_state = State::ConnectingToBase;
}

void Connection::AskToRetry(State waiting) {
    // Taken before the listener is asked, so its own time counts in the delay: a failure at 10000
    // with a delay of 3000 is retried at 13000, even if OnFailed took 500.
    const std::uint64_t failedAt = Kelmar::GetTickCount();
    if (const std::optional<unsigned> delay = m_listener.OnFailed()) {
        m_deadline = failedAt + *delay;
        m_state = waiting;
    } else {
        Finish(Ending::GaveUp);
    }
}

void Connection::AwaitRetry(State next) {
    if (Kelmar::GetTickCount() >= m_deadline) {
        m_state = next;
    }
}

void Connection::StepTowardsBase() {
    if (!m_base) {
        m_base = std::make_unique<BaseTransceiver>(GetParameters(), std::bind_front(&Connection::OnBaseMessage, this));
        // One deadline for the whole way to registration; reaching the server does not extend it.
        m_deadline = Kelmar::GetTickCount() + BaseTransceiver::kAnswerTimeoutMs;
    }
    // This may call OnBaseMessage and set Connected. The checks below ask m_registered for that
    // reason; otherwise the state would fall back to Registering.
    m_base->MainProcess();
    if (m_base->HasEnded()) {
        OnBaseEnded();
    } else if (!m_registered && Kelmar::GetTickCount() >= m_deadline) {
        m_base.reset();
        m_disconnectReason = BrelLegacy::DISCNT_TIMEOUT;
        m_state = State::BaseFailed;
    } else if (!m_registered && m_base->WasReached()) {
        m_state = m_base->IsReady() ? State::Registering : State::Transferring;
    }
}

void Connection::StepConnected() {
    FeedOutgoing();
    m_base->MainProcess();
    if (m_base->HasEnded()) {
        OnBaseEnded();
    }
}

void Connection::LeaveBase() {
    // Packets go out only for a registered user: those that Offer takes get this one MainProcess
    // to leave, and Finish drops the rest.
    if (m_registered) {
        FeedOutgoing();
        m_base->Disconnect();
        m_base->MainProcess();
    }
    m_disconnectReason = BrelLegacy::DISCNT_NETWORK_SHUTDOWN;
    Finish(m_registered ? Ending::Disconnected : Ending::GaveUp);
}

void Connection::OnBaseMessage(std::uint8_t type, std::string_view content) {
    if (type != Protocol::Registered::kType) {
        m_listener.OnMessage(type, content);
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        // Close decides under the same lock, so one of the two comes first: either the
        // registration is ignored, or Close finds Connected and asks for an orderly disconnect.
        if (m_registered || m_abandoned) {
            return;
        }
        m_registered = true;
        m_state = State::Connected;
    }
    m_listener.OnRegistered();
}

void Connection::OnBaseEnded() {
    m_disconnectReason = m_base->GetDisconnectStatus();
    if (const std::optional<AccessDenyReason> denial = m_base->GetDenial()) {
        Deny(*denial);
    } else if (m_registered) {
        Finish(Ending::Disconnected);
    } else if (m_base->WasReached() && m_disconnectReason != BrelLegacy::DISCNT_TIMEOUT) {
        // A server that was reached and then hung up has refused the user, so there is no retry. A
        // timeout or a server never reached may be tried again.
        Deny(kDroppedWhileRegistering);
    } else {
        m_base.reset();
        m_state = State::BaseFailed;
    }
}

void Connection::FeedOutgoing() {
    const std::lock_guard lock(m_mutex);
    // A packet leaves the queue only once it is taken, so a refused one stays in front and the
    // order holds.
    while (!m_outgoing.empty() && m_base->Offer(m_outgoing.front())) {
        m_outgoing.pop_front();
    }
}

void Connection::Deny(AccessDenyReason reason) {
    m_denyReason = reason;
    m_disconnectReason = BrelLegacy::DISCNT_ACCESS_DENIED;
    Finish(Ending::Denied);
}

void Connection::Finish(Ending ending) {
    m_login.reset();
    m_base.reset();
    {
        const std::lock_guard lock(m_mutex);
        // Cleared under the same lock that sets the state, so a packet sent at this moment is
        // either dropped here or refused by Send.
        m_outgoing.clear();
        m_state = State::Disconnected;
    }
    m_listener.OnEnded(ending);
}

}  // namespace Brel2
