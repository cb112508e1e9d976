#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Brel2/IServiceClientForUser.h"
#include "Tavrin/core/TaskQueue.h"
#include "Tavrin/net/CallbackLease.h"
#include "Tavrin/net/CommandProcessor.h"
#include "Tavrin/net/QueueLimits.h"

namespace Tavrin {

// The scripts' end of one service. Their commands wait until the service is available. Main thread only.
class ServiceClientHandler {
public:
    // Throws Kelmar::Exception when the service client has a handler of that name.
    ServiceClientHandler(std::string name, std::shared_ptr<Brel2::IServiceClientForUser> client, const lua::Ref& table);
    ~ServiceClientHandler() { OnRemoved(); }

    // From then on nothing is delivered or sent.
    void OnRemoved();
    [[nodiscard]] Brel2::ServiceUserState GetState() const;

    void SendCommand(const Brel2::Command& command) { m_pendingCommands.push_back(command); }
    void SendCommandForLua(const lua::Ref& table) { m_commands.SendCommand(table); }
    void SendCompactCommandFromLua(const lua::Ref& table) { m_commands.SendCompactCommand(table); }
    [[nodiscard]] CommandDispatcher& GetDispatcher() { return m_commands; }

    void Process(float seconds);

private:
    // On the user client's worker.
    void OnCommand(const Brel2::Command& command);
    void OnCommandInUiThread(const Brel2::Command& command) { m_commands.OnCommand(command); }

    std::string m_name;
    std::shared_ptr<Brel2::IServiceClientForUser> m_client;  // empty once removed
    const std::weak_ptr<Brel2::IUserClient> m_user;          // for the worker
    CommandProcessor<ServiceClientHandler> m_commands;
    std::vector<Brel2::Command> m_pendingCommands;
    TaskQueue m_uiQueue{CommandQueueLimit()};
    FloodGuard m_flood;
    CallbackLease<ServiceClientHandler> m_lease;
};

// Lets the scripts talk to the platform's services, through one handler each. Main thread only.
class ServiceComp final : public IComp, public IProcess, public ILuaBridge {
public:
    static constexpr int kId = CompId::ServiceComp;

    // The id is a Brel2::ServiceType; its earlier handler is removed. Throws Kelmar::Exception without a user client.
    std::weak_ptr<ServiceClientHandler> CreateServiceClient(int id, const std::string& name, const lua::Ref& table);
    void RemoveServiceClient(int id);
    [[nodiscard]] std::weak_ptr<ServiceClientHandler> GetServiceClient(int id) const;

    bool IsReadyToStart() override;
    void OnStart() override { m_handlers.clear(); }
    void OnEntry() override {}
    bool IsReadyToStop() override;
    void OnStop() override { m_handlers.clear(); }
    void Process(float seconds) override;
    void RegisterLua() override;

private:
    std::map<int, std::shared_ptr<ServiceClientHandler>> m_handlers;
};

}  // namespace Tavrin
