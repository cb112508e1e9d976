#include "Tavrin/net/ServiceComp.h"

#include "Kelmar/Exception.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/net/NetComp.h"

namespace Tavrin {

ServiceClientHandler::ServiceClientHandler(std::string name, std::shared_ptr<Brel2::IServiceClientForUser> client,
                                           const lua::Ref& table)
    : m_name(std::move(name)),
      m_client(std::move(client)),
      m_user(m_client->GetUserClient()),
      m_commands(m_name, *this) {
    m_client->AddCommandHandler(m_name, [self = m_lease.Grant(this)](const Brel2::Command& command) {
        if (const auto handler = self.lock()) {
            handler->OnCommand(command);
        }
    });
    m_commands.RegisterCallback(table);
}

void ServiceClientHandler::OnRemoved() {
    if (const auto client = std::exchange(m_client, nullptr)) {
        client->RemoveCommandHandler(m_name);
    }
    m_lease.Revoke();
    m_uiQueue.Clear();
    m_commands.ClearCallback();
}

Brel2::ServiceUserState ServiceClientHandler::GetState() const {
    return m_client ? m_client->GetState() : Brel2::ServiceUserState::Unavailable;
}

void ServiceClientHandler::OnCommand(const Brel2::Command& command) {
    if (!m_flood.IsClosed() && !m_uiQueue.TryPushTask([this, command] { OnCommandInUiThread(command); })) {
        m_flood.Close(m_user.lock(), "the commands for " + m_name + " are past the limit of " +
                                         std::to_string(CommandQueueLimit()) + " waiting for the main thread");
    }
}

void ServiceClientHandler::Process(float seconds) {
    m_uiQueue.Process(seconds);
    if (GetState() == Brel2::ServiceUserState::Available) {
        for (const Brel2::Command& command : std::exchange(m_pendingCommands, {})) {
            m_client->SendCommand(command);
        }
    }
}

std::weak_ptr<ServiceClientHandler> ServiceComp::CreateServiceClient(int id, const std::string& name,
                                                                     const lua::Ref& table) {
    const auto user = FindUserClient();
    if (!user) {
        throw Kelmar::Exception("CreateServiceClient", "no user has signed in");
    }
    auto handler = std::make_shared<ServiceClientHandler>(
        name, user->CreateServiceClient(static_cast<Brel2::ServiceType>(id)), table);
    RemoveServiceClient(id);
    return m_handlers[id] = std::move(handler);
}

void ServiceComp::RemoveServiceClient(int id) {
    if (const auto entry = m_handlers.extract(id)) {
        entry.mapped()->OnRemoved();
    }
}

std::weak_ptr<ServiceClientHandler> ServiceComp::GetServiceClient(int id) const {
    const auto found = m_handlers.find(id);
    return found == m_handlers.end() ? nullptr : found->second;
}

bool ServiceComp::IsReadyToStart() {
    return AreStarted({CompId::NetComp});
}

bool ServiceComp::IsReadyToStop() {
    while (!m_handlers.empty()) {
        RemoveServiceClient(m_handlers.begin()->first);
    }
    return true;
}

void ServiceComp::Process(float seconds) {
    // A copy, which keeps a handler alive when its own callback removes it.
    for (const auto& [id, handler] : std::map(m_handlers)) {
        handler->Process(seconds);
    }
}

}  // namespace Tavrin
