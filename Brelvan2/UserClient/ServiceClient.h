/*
 * Declares the user's end of one service, where callers send and register handlers while the user
 * client's worker announces states and delivers commands.
 */
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "Brel2/IServiceClientForUser.h"

namespace Brel2 {

class UserClient;

class ServiceClient final : public IServiceClientForUser {
public:
    ServiceClient(std::shared_ptr<UserClient> userClient, ServiceType type, ServiceUserState state)
        : m_userClient(std::move(userClient)), m_type(type), m_state(state) {}

    ServiceType GetType() const override { return m_type; }
    std::shared_ptr<IUserClient> GetUserClient() const override;
    ServiceUserState GetState() const override { return m_state; }

    void SendCommand(const Command& command) override;
    void AddCommandHandler(const std::string& name, CommandHandler handler) override;
    void RemoveCommandHandler(const std::string& name) override;
    void SetChangeStateHandler(StateHandler handler) override;

    // Called before the worker runs AnnounceState, so GetState may already be newer than the state
    // a handler is being told.
    void SetState(ServiceUserState state) { m_state = state; }

    // On the user client's worker.
    void AnnounceState(ServiceUserState state) const;
    void Deliver(const Command& command) const;

private:
    // The user client's map holds this object in turn, so the two keep each other alive until
    // ReleaseAllServiceClients empties that map.
    const std::shared_ptr<UserClient> m_userClient;
    const ServiceType m_type;
    std::atomic<ServiceUserState> m_state;

    mutable std::mutex m_mutex;
    std::map<std::string, CommandHandler> m_handlers;
    StateHandler m_stateHandler;
};

}  // namespace Brel2
