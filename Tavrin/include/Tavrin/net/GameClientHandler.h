#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Brel2/IGameClient.h"
#include "Tavrin/core/Component.h"
#include "Tavrin/net/CallbackLease.h"

namespace Tavrin {

class TaskQueue;

// A base for native code that joins a game theme: it owns the game client and brings its callbacks to the main thread,
// through the task queue. It must be owned by a shared pointer. Main thread only.
class GameClientHandler : public Brel2::IGameClientCallbacks,
                          public IComp,
                          public std::enable_shared_from_this<GameClientHandler> {
public:
    bool IsReadyToStart() override;
    void OnStart() override {}
    void OnEntry() override {}
    bool IsReadyToStop() override;
    void OnStop() override {}

    [[nodiscard]] std::shared_ptr<Brel2::IGameClient> GetGameClient() const { return m_gameClient; }
    [[nodiscard]] virtual std::shared_ptr<Brel2::IUserClient> GetParent() const;
    [[nodiscard]] virtual std::uint16_t GetGameId() const;
    [[nodiscard]] virtual std::uint32_t GetThemeId() const;
    [[nodiscard]] virtual std::string GetThemeName() const;
    [[nodiscard]] virtual std::wstring GetThemeTitle() const;
    [[nodiscard]] virtual Brel2::UserJoinGameResult GetJoinResult() const;
    [[nodiscard]] virtual Brel2::LeaveGameReason GetLeaveReason() const;
    [[nodiscard]] virtual bool IsJoined() const { return m_gameClient && m_gameClient->IsJoined(); }
    [[nodiscard]] virtual bool IsLeft() const { return !m_gameClient || m_gameClient->IsLeft(); }

    // Does nothing without a user client. An earlier game client is released.
    virtual void Join(const std::string& themeName, const Brel2::ReleaseVersion& version);
    virtual void Leave();
    virtual void SendCommand(const Brel2::Command& command);

protected:
    virtual void OnUiJoined(Brel2::UserJoinGameResult result) = 0;
    virtual void OnUiCommand(const Brel2::Command& command) = 0;
    virtual void OnUiJoinFailed(Brel2::UserJoinGameResult result) = 0;
    virtual void OnUiLeft(Brel2::LeaveGameReason reason) = 0;
    virtual void OnUiCurrencyExchanged(const Brel2::ExchangeReply& reply) = 0;

private:
    // On the user client's worker.
    void OnJoined() final;
    void OnJoinFailed() final;
    void OnLeft() final;
    void OnCurrencyExchanged(const Brel2::ExchangeReply& reply) final;
    void OnCommand(const Brel2::Command& command) final;

    template <typename Parameter, typename Value>
    void Post(void (GameClientHandler::*handler)(Parameter), Value value);

    void OnJoinedInUiThread(Brel2::UserJoinGameResult result);
    void OnJoinFailedInUiThread(Brel2::UserJoinGameResult result);
    void OnLeftInUiThread(Brel2::LeaveGameReason reason);

    bool m_isJoined = false;  // as the derived class was last told
    // These two change only while the lease is revoked.
    std::shared_ptr<TaskQueue> m_tasks;
    std::shared_ptr<Brel2::IGameClient> m_gameClient;
    CallbackLease<Brel2::IGameClientCallbacks> m_lease;
};

}  // namespace Tavrin
