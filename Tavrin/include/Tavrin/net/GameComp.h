#pragma once

#include <memory>
#include <string>

#include "Brel2/IGameClient.h"
#include "Tavrin/core/TaskQueue.h"
#include "Tavrin/net/CallbackLease.h"
#include "Tavrin/net/CommandProcessor.h"
#include "Tavrin/net/QueueLimits.h"

namespace Tavrin {

// Lets the scripts join one game theme and exchange commands with its server. Main thread only.
class GameComp final : public IComp, public ILuaBridge, public IProcess, public Brel2::IGameClientCallbacks {
public:
    static constexpr int kId = CompId::GameComp;

    void RegisterCallback(const lua::Ref& table);
    void ClearCallback();
    // A function that hears each command's type and each leave's reason, ahead of the callback table.
    void setCommandEvent(const lua::Ref& handler) { m_commandEvent = handler; }
    void clearCommandEvent() { m_commandEvent = {}; }

    // Does nothing without a user client. An earlier game client is released.
    void Join(const std::string& themeName, const lua::Ref& versionTable);
    void Leave();
    // Before a join these do nothing.
    void SendCommand(const Brel2::Command& command);
    void SendCommandForLua(const lua::Ref& table);
    void SendCompactCommandFromLua(const lua::Ref& table);

    [[nodiscard]] CommandDispatcher& GetDispatcher() { return m_commands; }

    bool IsReadyToStart() override;
    void OnStart() override { m_state = State::Started; }
    void OnEntry() override {}
    bool IsReadyToStop() override;
    void OnStop() override;
    void RegisterLua() override;
    void Process(float seconds) override { m_uiQueue.Process(seconds); }

private:
    // A command's type for the event function, then the command.
    static constexpr std::size_t kTasksPerCommand = 2;

    enum class State { Created = 0, Started = 1, Registered = 2, Leaving = 3, Stopped = 4 };

    // On the user client's worker.
    void OnJoined() override;
    void OnJoinFailed() override;
    void OnLeft() override;
    void OnCurrencyExchanged(const Brel2::ExchangeReply& reply) override;
    void OnCommand(const Brel2::Command& command) override;

    void OnJoinedInUiThread(Brel2::UserJoinGameResult result);
    void OnJoinFailedInUiThread(Brel2::UserJoinGameResult result);
    void OnLeftInUiThread(Brel2::LeaveGameReason reason);
    void OnCurrencyExchangedInUiThread(const Brel2::ExchangeReply& reply) const;
    void OnCommandInUiThread(const Brel2::Command& command) { m_commands.OnCommand(command); }
    void OnCommandToEventCB(int value) const;

    State m_state = State::Created;
    bool m_isJoined = false;  // as the scripts were last told
    lua::Ref m_callbacks;
    lua::Ref m_commandEvent;
    CommandProcessor<GameComp> m_commands{"GameComp", *this};
    TaskQueue m_uiQueue{kTasksPerCommand * CommandQueueLimit()};
    FloodGuard m_flood;
    std::shared_ptr<Brel2::IGameClient> m_gameClient;  // changes only while the lease is revoked
    CallbackLease<Brel2::IGameClientCallbacks> m_lease;
};

}  // namespace Tavrin
