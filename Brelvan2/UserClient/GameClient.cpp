/*
 * Follows one membership in one game, from Join to its end, over the connection of the parent
 * UserClient. Calls from the application move m_state and send messages; the Handle overloads
 * check the server's messages against that state, store what they bring and notify the callbacks.
 * The state never returns to Unjoined, so an object serves a single join. Parent and callbacks are
 * held weakly, and when one is gone its part is left out.
 */
#include "Brelvan2/UserClient/GameClient.h"

#include <optional>
#include <string>
#include <utility>

#include "Brel2/ConfigManager.h"
#include "Brel2/Types/Amount.h"
#include "Brelvan2/Common/Misuse.h"
#include "Brelvan2/UserClient/UserClient.h"
#include "Kelmar/Sprintf.h"
#include "platform/engine/Log.h"

namespace Brel2 {
namespace {

// Why the reply cannot be taken, or nothing: each amount leaves one balance or joins one.
std::optional<std::string> ExchangeFault(const ExchangeReply& reply) {
    // The source is looked at first, so with two bad amounts only its fault is named.
    for (const auto& [side, amount] : {std::pair{"source", reply.sourceAmount}, {"target", reply.targetAmount}}) {
        if (const auto fault = AmountFault(amount)) {
            return Kelmar::Sprintf("its %s amount %s", side, *fault);
        }
    }
    return std::nullopt;
}

}  // namespace

GameClient::GameClient(std::weak_ptr<UserClient> parent, std::uint32_t gameIndex,
                       std::weak_ptr<IGameClientCallbacks> callbacks)
    : m_parent(std::move(parent)),
      m_gameIndex(gameIndex),
      m_callbacks(std::move(callbacks)),
      m_logsCommands(ConfigManager::Instance()->GetBool("UserClientManager", "EnableGameClientCmdFileLog")) {}

GameClient::~GameClient() {
    // In Leaving the message has been sent already, and in the other states there is nothing to
    // leave.
    if (m_state == State::Joining || m_state == State::Joined) {
        SendLeave();
    }
}

std::shared_ptr<IUserClient> GameClient::GetParent() const {
    return m_parent.lock();
}

std::string GameClient::GetThemeName() const {
    const std::lock_guard lock(m_mutex);
    return m_themeName;
}

Protocol::JoinResult GameClient::GetAnswer() const {
    const std::lock_guard lock(m_mutex);
    return m_answer;
}

bool GameClient::IsInTheme() const {
    // Read once, so that both comparisons see the same state. Leaving counts too, because messages
    // may still arrive until the server's Left.
    const State state = m_state;
    return state == State::Joined || state == State::Leaving;
}

void GameClient::Join(const std::string& themeName, const ReleaseVersion& version) {
    // Compared and changed in one step, so of two threads calling at once just one goes on. A
    // failed join needs a new object.
    if (State expected = State::Unjoined; !m_state.compare_exchange_strong(expected, State::Joining)) {
        ThrowMisuse("Join", "A GameClient can not join more than once", Kelmar::Exception::kInvalidOperation);
    }
    {
        const std::lock_guard lock(m_mutex);
        m_themeName = themeName;
    }
    const std::shared_ptr<UserClient> parent = m_parent.lock();
    if (!parent) {
        // No callback is made here: the caller sees this failure only in the state.
        m_state = State::JoinFailed;
    } else if (!parent->Send(Protocol::Join{m_gameIndex, themeName, version})) {
        parent->ReportConnectionLost(m_gameIndex);
    }
}

void GameClient::Leave() {
    // During Joining the call is only traced. Once Leaving, the state stays so until the server's
    // Left or the loss of the connection.
    if (State expected = State::Joined; m_state.compare_exchange_strong(expected, State::Leaving)) {
        SendLeave();
    } else {
        Kelmar::Trace::Warn("Leave", "State is not JOINED, call Leave() twice.");
    }
}

void GameClient::SendLeave() const {
    if (const auto parent = m_parent.lock()) {
        parent->Send(Protocol::Leave{m_gameIndex});
    }
}

void GameClient::SendCommand(const Command& command) {
    const std::shared_ptr<UserClient> parent = m_parent.lock();
    // A command given before the join is confirmed, or after Leave, is dropped silently, even one
    // that is too long.
    if (!parent || !IsJoined()) {
        return;
    }
    if (command.GetContentLength() > kMaxContentLength) {
        ThrowMisuse("SendCommand", "Command content is too large", Kelmar::Exception::kInvalidOperation);
    }
    Log("sends", command);
    parent->Send(Protocol::GameCommand{m_gameIndex, command});
}

void GameClient::Log(const char* direction, const Command& command) const {
    if (m_logsCommands) {
        Kelmar::Trace::WriteInfo("GameClient[%s] %s command %u of %u bytes", GetThemeName(), direction,
                                 command.GetType(), command.GetContentLength());
    }
}

template <typename... Arguments>
void GameClient::Notify(void (IGameClientCallbacks::*callback)(const Arguments&...),
                        const Arguments&... arguments) const {
    // The locked pointer keeps the callbacks alive until the call returns.
    if (const auto callbacks = m_callbacks.lock()) {
        (*callbacks.*callback)(arguments...);
    }
}

void GameClient::Handle(const Protocol::JoinResult& answer) {
    // An answer that is late or repeated finds another state and changes nothing.
    if (m_state != State::Joining) {
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_answer = answer;
    }
    const bool joined = answer.result == UserJoinGameResult::Success;
    // Set after the answer is stored and before the callback, so that OnJoined can read the answer
    // and already send commands.
    m_state = joined ? State::Joined : State::JoinFailed;
    Notify(joined ? &IGameClientCallbacks::OnJoined : &IGameClientCallbacks::OnJoinFailed);
}

void GameClient::Handle(const Protocol::Left& message) {
    if (IsInTheme()) {
        m_leaveReason = message.reason;
        m_state = State::Left;
        Notify(&IGameClientCallbacks::OnLeft);
    }
}

void GameClient::Handle(const Protocol::GameCommand& message) {
    if (IsInTheme()) {
        Log("receives", message.command);
        Notify(&IGameClientCallbacks::OnCommand, message.command);
    }
}

void GameClient::Handle(const Protocol::Exchanged& message) {
    if (!IsInTheme()) {
        return;
    }
    // Only this reply is refused; the game goes on.
    if (const auto fault = ExchangeFault(message.reply)) {
        morva::log("cannot take an exchange in %s from the platform: %s", GetThemeName().c_str(), fault->c_str());
        return;
    }
    Notify(&IGameClientCallbacks::OnCurrencyExchanged, message.reply);
}

void GameClient::OnConnectionLost() {
    // At most one of the two calls acts. From Joining, the first gives JoinFailed, and the second
    // then finds no one in the theme. From Joined or Leaving, the first is ignored and the second
    // gives Left. In any other state both do nothing.
    Handle(Protocol::JoinResult{.result = UserJoinGameResult::Unjoined});
    Handle(Protocol::Left{.reason = LeaveGameReason::ConnectionLost});
}

}  // namespace Brel2
