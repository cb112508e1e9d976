#include "Tavrin/net/GameComp.h"

#include "Tavrin/core/FindComp.h"
#include "Tavrin/net/NetComp.h"

namespace Tavrin {

void GameComp::RegisterCallback(const lua::Ref& table) {
    m_state = State::Registered;
    m_callbacks = table.IsTable() ? table : lua::Ref();
    m_commands.RegisterCallback(table);
}

void GameComp::ClearCallback() {
    m_state = State::Started;
    m_callbacks = {};
    m_commands.ClearCallback();
}

void GameComp::Join(const std::string& themeName, const lua::Ref& versionTable) {
    const auto user = FindUserClient();
    if (!user) {
        return;
    }
    m_flood.Reset();
    m_gameClient = user->CreateGameClient(m_lease.Grant(this));
    m_gameClient->Join(themeName, {.country = versionTable["m_contry"].As<int>(),
                                   .phase = versionTable["m_phase"].As<int>(),
                                   .number = versionTable["m_number"].As<int>()});
}

void GameComp::Leave() {
    if (m_gameClient) {
        m_gameClient->Leave();
    }
}

void GameComp::SendCommand(const Brel2::Command& command) {
    if (m_gameClient) {
        m_gameClient->SendCommand(command);
    }
}

void GameComp::SendCommandForLua(const lua::Ref& table) {
    if (m_gameClient) {
        m_commands.SendCommand(table);
    }
}

void GameComp::SendCompactCommandFromLua(const lua::Ref& table) {
    if (m_gameClient) {
        m_commands.SendCompactCommand(table);
    }
}

bool GameComp::IsReadyToStart() {
    return AreStarted({CompId::NetComp});
}

bool GameComp::IsReadyToStop() {
    if (m_state == State::Leaving) {
        return m_gameClient->IsLeft() && !m_isJoined;
    }
    if (m_state == State::Created || !m_gameClient || !m_gameClient->IsJoined()) {
        return true;
    }
    m_gameClient->Leave();
    m_state = State::Leaving;
    return false;
}

void GameComp::OnStop() {
    m_state = State::Stopped;
    m_uiQueue.Clear();
}

void GameComp::OnJoined() {
    m_uiQueue.PushTask([this, result = m_gameClient->GetJoinResult()] { OnJoinedInUiThread(result); });
}

void GameComp::OnJoinFailed() {
    m_uiQueue.PushTask([this, result = m_gameClient->GetJoinResult()] { OnJoinFailedInUiThread(result); });
}

void GameComp::OnLeft() {
    const Brel2::LeaveGameReason reason = m_gameClient->GetLeaveReason();
    m_uiQueue.PushTask([this, reason] { OnCommandToEventCB(static_cast<int>(reason)); });
    m_uiQueue.PushTask([this, reason] { OnLeftInUiThread(reason); });
}

void GameComp::OnCurrencyExchanged(const Brel2::ExchangeReply& reply) {
    m_uiQueue.PushTask([this, reply] { OnCurrencyExchangedInUiThread(reply); });
}

void GameComp::OnCommand(const Brel2::Command& command) {
    // The game's own events are always queued, so that the scripts hear of a leave.
    if (m_flood.IsClosed()) {
        return;
    }
    if (!m_uiQueue.TryPushTask([this, type = command.GetType()] { OnCommandToEventCB(type); })) {
        m_flood.Close(m_gameClient->GetParent(), "the game's commands are past the limit of " +
                                                     std::to_string(CommandQueueLimit()) +
                                                     " waiting for the main thread");
        return;
    }
    m_uiQueue.PushTask([this, command] { OnCommandInUiThread(command); });
}

void GameComp::OnJoinedInUiThread(Brel2::UserJoinGameResult result) {
    m_isJoined = true;
    m_callbacks.CallMethodIfPresent("OnJoined", result);
}

void GameComp::OnJoinFailedInUiThread(Brel2::UserJoinGameResult result) {
    m_isJoined = false;
    m_callbacks.CallMethodIfPresent("OnJoinFailed", result);
}

void GameComp::OnLeftInUiThread(Brel2::LeaveGameReason reason) {
    m_isJoined = false;
    m_callbacks.CallMethodIfPresent("OnLeft", reason);
}

void GameComp::OnCurrencyExchangedInUiThread(const Brel2::ExchangeReply& reply) const {
    m_callbacks.CallMethodIfPresent("OnCurrencyExchange", lua::NewTable()
                                                              .Set("result", reply.result)
                                                              .Set("appDefinedReason", reply.appDefinedReason)
                                                              .Set("source", reply.source)
                                                              .Set("target", reply.target)
                                                              .Set("sourceAmount", reply.sourceAmount)
                                                              .Set("targetAmount", reply.targetAmount)
                                                              .Set("themeId", reply.themeId));
}

void GameComp::OnCommandToEventCB(int value) const {
    if (m_commandEvent.As<bool>()) {
        m_commandEvent(value);
    }
}

}  // namespace Tavrin
