/*
 * Joins the public user client interface to a connection, a lock for the shared data and the
 * threads that do the work. Callers may query and send from their own threads; the connection
 * reports back through the private Listener functions, and the Post functions carry calls over to
 * the worker. Instances come from IUserClient::Create, since creating game and service clients
 * needs a shared_ptr owner.
 */
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "Brel2/IUserClient.h"
#include "Brelvan2/UserClient/ClientThreads.h"
#include "Brelvan2/UserClient/Connection.h"

namespace Brel2 {

class GameClient;
class ServiceClient;

// Keeps what the base server tells of the user, and routes its other messages to the callbacks and to the game and
// service clients.
class UserClient final : public IUserClient,
                         public std::enable_shared_from_this<UserClient>,
                         private Connection::Listener {
public:
    UserClient(std::weak_ptr<IUserClientCallbacks> callbacks, bool usePool);
    // The deleter of every user client.
    static void Destroy(UserClient* client);

    void Connect(const ConnectParameters& parameters) override;
    void Disconnect() override { m_connection.Close(); }

    bool IsUnconnected() const override { return m_connection.GetState() == State::Initial; }
    bool IsConnecting() const override;
    bool IsConnected() const override { return m_connection.GetState() == State::Connected; }
    bool IsDisconnecting() const override { return m_connection.GetState() == State::Disconnecting; }
    bool IsDisconnected() const override { return m_connection.GetState() == State::Disconnected; }
    // Active means every state but Initial and Disconnected. WaitToStop disconnects a client that
    // is still active before it joins the threads.
    bool IsActive() const override { return !IsUnconnected() && !IsDisconnected(); }
    bool CanDelete() const override { return !IsActive(); }

    ConnectParameters GetConnectParameters() const override { return m_connection.GetParameters(); }
    AccessDenyReason GetAccessDenyReason() const override { return m_connection.GetDenyReason(); }
    unsigned GetDisconnectReason() const override { return m_connection.GetDisconnectReason(); }
    UserProfile GetUserProfile() const override;
    UserStatusForClient GetUserStatus() const override;
    UserCurrenciesCredit GetUserCurrenciesCredit() const override;

    // The result of Send is dropped here and in QueryLcEncode, so a request made while the
    // connection is ending goes unanswered.
    void FindThemes(const std::string& gameName) override { Send(Protocol::FindThemes{gameName}); }
    void QueryLcEncode(std::uint8_t gameId, bool flag) override { Send(Protocol::QueryLoginCode{gameId, flag}); }

    // The caller owns the game client; once it is released, messages for its index find no
    // receiver and are dropped.
    std::shared_ptr<IGameClient> CreateGameClient(std::weak_ptr<IGameClientCallbacks> callbacks) override;
    std::shared_ptr<IServiceClientForUser> CreateServiceClient(ServiceType type) override;
    void ReleaseAllServiceClients() override;

    // False once the connection is ending.
    template <typename Message>
    bool Send(Message message) {
        return m_connection.Send(Protocol::Encode(std::move(message)));
    }
    // Tells that game client, on the worker.
    void ReportConnectionLost(std::uint32_t gameIndex);

private:
    using State = Connection::State;

    void WaitToStop();

    std::optional<unsigned> OnFailed() override;
    void OnRegistered() override;
    void OnMessage(std::uint8_t type, std::string_view content) override;
    void OnEnded(Connection::Ending ending) override;

    // For these exact types the compiler prefers the plain overloads to the template below.
    void Handle(Protocol::Profile message);
    void Handle(Protocol::Balances message);
    void Handle(Protocol::ServiceState message);
    void Handle(Protocol::Themes message);
    void Handle(Protocol::LoginCode message);
    void Handle(Protocol::ServiceCommand message);
    // Every other message is for one game client.
    template <typename Message>
    void Handle(Message message);

    void PostToCallbacks(const char* name, std::function<void(IUserClientCallbacks&)> call);
    void PostToGame(std::uint32_t gameIndex, std::function<void(GameClient&)> call);
    void PostToService(ServiceType type, std::function<void(ServiceClient&)> call);

    const std::weak_ptr<IUserClientCallbacks> m_callbacks;
    Connection m_connection{*this};

    // Guards the members from here down to m_lastGameIndex. It is not recursive and is never held
    // while a callback or handler runs.
    mutable std::mutex m_mutex;
    Protocol::Profile m_user;
    UserCurrenciesCredit m_credit;
    // Outlasts the service clients, so one created again after a release starts from the right
    // state.
    std::map<ServiceType, ServiceUserState> m_serviceStates;
    std::map<ServiceType, std::shared_ptr<ServiceClient>> m_services;
    std::map<std::uint32_t, std::weak_ptr<GameClient>> m_games;
    std::uint32_t m_lastGameIndex = 0;

    // Declared last and so destroyed first, while the members that its tasks use still exist.
    const std::unique_ptr<ClientThreads> m_threads;
};

}  // namespace Brel2
