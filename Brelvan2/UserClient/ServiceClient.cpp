/*
 * Sends commands to one service and hands arriving commands and state changes to the registered
 * handlers. Handlers are copied under the lock and called after it is released, so a handler may
 * add or remove handlers itself; such a change counts from the next delivery.
 */
#include "Brelvan2/UserClient/ServiceClient.h"

#include "Brelvan2/Common/Misuse.h"
#include "Brelvan2/UserClient/UserClient.h"

namespace Brel2 {

std::shared_ptr<IUserClient> ServiceClient::GetUserClient() const {
    return m_userClient;
}

void ServiceClient::SendCommand(const Command& command) {
    // The state is tested first, so an unavailable service costs no encoding. The same warning
    // covers a connection that is ending.
    if (m_state != ServiceUserState::Available || !m_userClient->Send(Protocol::ServiceCommand{m_type, command})) {
        Kelmar::Trace::Warn("SendCommand", "Service is not available!!!", {"  service: " + Translate(m_type)});
    }
}

void ServiceClient::AddCommandHandler(const std::string& name, CommandHandler handler) {
    const std::lock_guard lock(m_mutex);
    if (!m_handlers.try_emplace(name, std::move(handler)).second) {
        ThrowMisuse("AddCommandHandler", name, "Duplicate keyName");
    }
}

void ServiceClient::RemoveCommandHandler(const std::string& name) {
    decltype(m_handlers)::node_type removed;  // outlives the lock, for it may own anything
    const std::lock_guard lock(m_mutex);
    removed = m_handlers.extract(name);
}

void ServiceClient::SetChangeStateHandler(StateHandler handler) {
    const std::lock_guard lock(m_mutex);
    // The old handler ends up in the parameter, which is destroyed after the lock is released.
    m_stateHandler.swap(handler);
}

void ServiceClient::AnnounceState(ServiceUserState state) const {
    std::unique_lock lock(m_mutex);
    const StateHandler handler = m_stateHandler;
    lock.unlock();
    if (handler) {
        handler(state);
    }
}

void ServiceClient::Deliver(const Command& command) const {
    std::unique_lock lock(m_mutex);
    const auto handlers = m_handlers;
    lock.unlock();
    for (const auto& [name, handler] : handlers) {
        try {
            // Reading moves a command's position even through const, so each handler gets its own
            // clone.
            handler(command.Clone());
        } catch (...) {
            Kelmar::Trace::Warn("Deliver", "A command handler throws", {"  handler: " + name});
        }
    }
}

}  // namespace Brel2
