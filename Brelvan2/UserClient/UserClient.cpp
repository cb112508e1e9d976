/*
 * Connects three sides of a user client: callers, the socket thread that steps the connection, and
 * the worker that runs most callbacks. OnMessage picks a Handle overload by message type. Profile,
 * balances and service states are stored under m_mutex for the getters, while anything meant for a
 * receiver is posted to the worker. Posted calls hold a bare pointer to the client, so its threads
 * must be joined before it is deleted.
 */
#include "Brelvan2/UserClient/UserClient.h"

#include <optional>
#include <set>
#include <string>

#include "Brel2/Types/Amount.h"
#include "Brelvan2/UserClient/GameClient.h"
#include "Brelvan2/UserClient/ServiceClient.h"
#include "Kelmar/Concurrent/Thread.h"
#include "Kelmar/Singleton.h"
#include "Kelmar/Sprintf.h"
#include "Kelmar/Trace.h"
#include "platform/engine/Log.h"
#include "platform/engine/ShownName.h"

namespace Brel2 {
namespace {

// Owns the threads that stop those clients which were released on one of their own.
class UserClientManager : public Kelmar::Singleton<UserClientManager, 102>, public Kelmar::ThreadGroup {};

// A login code, which a client without a check key may have for its account, must not end up in a thread's name.
std::string ShownName(const ConnectParameters& parameters) {
    // A check key of 0 with an account that is not a platform account gives an empty name; every
    // other combination gives the account.
    const bool isName = parameters.checkKey != 0 || parameters.accountKind == ConnectParameters::kPlatformAccount;
    return isName ? parameters.account : std::string();
}

// Why the balances cannot be taken, or nothing. Each currency is listed once, for it is looked up by its type and by
// its code.
std::optional<std::string> BalancesFault(const std::vector<Currency>& currencies) {
    std::set<CurrencyType> types;
    std::set<std::string> codes;
    for (const Currency& currency : currencies) {
        const auto type = static_cast<unsigned>(currency.type);
        if (const auto fault = AmountFault(currency.balance)) {
            return Kelmar::Sprintf("currency %u's balance %s", type, *fault);
        }
        // Empty codes are not compared, so several currencies may lack one. With distinct types
        // and the codes "", "", "G", "G", the fault is found at the fourth.
        const bool isCodeRepeated = !currency.code.empty() && !codes.insert(currency.code).second;
        if (!types.insert(currency.type).second || isCodeRepeated) {
            return Kelmar::Sprintf("currency %u, code \"%s\", is listed twice", type, currency.code);
        }
    }
    return std::nullopt;
}

// Returns a copy, and for a missing key an empty pointer or the zero-valued state. Unlike
// operator[], it adds no entry.
template <typename Map>
typename Map::mapped_type FindOrEmpty(const Map& map, typename Map::key_type key) {
    const auto found = map.find(key);
    return found == map.end() ? typename Map::mapped_type{} : found->second;
}

}  // namespace

std::shared_ptr<IUserClient> IUserClient::Create(std::weak_ptr<IUserClientCallbacks> callbacks, bool usePool) {
    UserClientManager::Instance();
    // With Destroy as deleter, the last release on whatever thread stops the client's threads
    // before the memory goes. Ownership by a shared_ptr is also what makes weak_from_this and
    // shared_from_this work in the Create functions below.
    return std::shared_ptr<UserClient>(std::make_unique<UserClient>(std::move(callbacks), usePool).release(),
                                       &UserClient::Destroy);
}

UserClient::UserClient(std::weak_ptr<IUserClientCallbacks> callbacks, bool usePool)
    : m_callbacks(std::move(callbacks)), m_threads(ClientThreads::Create(usePool)) {}

// A thread cannot join itself. When the last reference is dropped inside a callback on the worker,
// for instance, stopping and deleting are handed to a thread of the manager; otherwise they happen
// right here and the caller waits.
void UserClient::Destroy(UserClient* client) {
    // The temporary unique_ptr lives to the end of the statement, so the client is deleted only
    // after WaitToStop returns, and also when it throws.
    const auto stopAndDelete = [client] { std::unique_ptr<UserClient>(client)->WaitToStop(); };
    if (!client->m_threads->IsCurrent()) {
        stopAndDelete();
    } else if (UserClientManager* manager = UserClientManager::Instance()) {
        manager->AddOnceThread(Kelmar::Sprintf("UserClient[%s]::WaitToStop", ShownName(client->GetConnectParameters())),
                               stopAndDelete);
    }
}

void UserClient::WaitToStop() {
    if (IsActive()) {
        Kelmar::Trace::Warn("WaitToStop", "Destroy user client before disconnect it");
        Disconnect();
    }
    m_threads->Join();
}

void UserClient::Connect(const ConnectParameters& parameters) {
    // Opened before the threads start, so the first Step finds the parameters; if Open throws, no
    // thread has been started.
    m_connection.Open(parameters);
    m_threads->Start(ShownName(parameters), [this] { return m_connection.Step(); });
}

bool UserClient::IsConnecting() const {
    // The state is read once, since two reads could fall on either side of a change. The test
    // relies on the order of the enumerators in Connection::State.
    const State state = m_connection.GetState();
    return State::Initial < state && state < State::LeavingBase;
}

UserProfile UserClient::GetUserProfile() const {
    const std::lock_guard lock(m_mutex);
    return m_user.profile;
}

UserStatusForClient UserClient::GetUserStatus() const {
    const std::lock_guard lock(m_mutex);
    return m_user.status;
}

UserCurrenciesCredit UserClient::GetUserCurrenciesCredit() const {
    const std::lock_guard lock(m_mutex);
    return m_credit;
}

std::shared_ptr<IGameClient> UserClient::CreateGameClient(std::weak_ptr<IGameClientCallbacks> callbacks) {
    const std::lock_guard lock(m_mutex);
    // The map holds weak pointers, so entries of released games are swept here, at each creation,
    // to keep it from growing.
    std::erase_if(m_games, [](const auto& entry) { return entry.second.expired(); });
    // The index is raised before use, so the first game gets 1. The server's messages carry this
    // index back, and PostToGame finds the game by it.
    auto game = std::make_shared<GameClient>(weak_from_this(), ++m_lastGameIndex, std::move(callbacks));
    m_games[m_lastGameIndex] = game;
    return game;
}

std::shared_ptr<IServiceClientForUser> UserClient::CreateServiceClient(ServiceType type) {
    const std::lock_guard lock(m_mutex);
    std::shared_ptr<ServiceClient>& service = m_services[type];
    if (!service) {
        // There is one client per type until ReleaseAllServiceClients. A new one starts from the
        // last state heard, which is recorded even while no client for that service exists.
        service = std::make_shared<ServiceClient>(shared_from_this(), type, FindOrEmpty(m_serviceStates, type));
    }
    return service;
}

void UserClient::ReleaseAllServiceClients() {
    decltype(m_services) released;  // outlives the lock, for their handlers may own anything
    const std::lock_guard lock(m_mutex);
    released.swap(m_services);
}

void UserClient::ReportConnectionLost(std::uint32_t gameIndex) {
    PostToGame(gameIndex, &GameClient::OnConnectionLost);
}

// ---- On the socket thread ----

std::optional<unsigned> UserClient::OnFailed() {
    // If the callbacks object is gone, retry stays false and the result is nullopt. A delay counts
    // only together with retry: true with 500 gives 500, false with 500 gives nullopt.
    bool retry = false;
    unsigned delayMs = 0;
    try {
        if (const auto callbacks = m_callbacks.lock()) {
            callbacks->OnConnectFailed(retry, delayMs);
        }
    } catch (...) {
        Kelmar::Trace::Warn("Run", "OnConnectFailed() throws, stop to reconnect");
        // The callback may have set retry to true before it threw.
        retry = false;
    }
    return retry ? std::optional(delayMs) : std::nullopt;
}

void UserClient::OnRegistered() {
    // This callback runs directly on the socket thread instead of being posted, so a slow one
    // holds up the connection.
    try {
        if (const auto callbacks = m_callbacks.lock()) {
            callbacks->OnConnected();
        }
    } catch (...) {
        Kelmar::Trace::Warn("Run", "OnConnected() throws, go to disconnect");
        Disconnect();
    }
}

template <typename Message>
void UserClient::Handle(Message message) {
    // Copied first, because the order in which arguments are evaluated is unspecified and the
    // capture below moves the message.
    const std::uint32_t gameIndex = message.gameIndex;
    PostToGame(gameIndex, [message = std::move(message)](GameClient& game) { game.Handle(message); });
}

void UserClient::OnMessage(std::uint8_t type, std::string_view content) {
    using namespace Protocol;
    // The message types with an overload of their own go there; JoinResult, Left, GameCommand and
    // Exchanged fall to the template and so to GameClient::Handle. A new game message needs an
    // entry in this list and an overload in GameClient.
    Dispatch<Profile, Balances, ServiceState, Themes, LoginCode, JoinResult, Left, GameCommand, Exchanged,
             ServiceCommand>(type, content, [this](auto message) { Handle(std::move(message)); });
}

void UserClient::OnEnded(Connection::Ending ending) {
    // Both maps are copied because Handle below locks m_mutex itself and writes to m_serviceStates
    // during the loop.
    std::unique_lock lock(m_mutex);
    const auto games = m_games;
    const auto serviceStates = m_serviceStates;
    lock.unlock();

    for (const auto& [service, state] : serviceStates) {
        // Going through Handle means that a service already known as Unavailable is not announced
        // again.
        Handle(Protocol::ServiceState{service, ServiceUserState::Unavailable});
    }
    for (const auto& [gameIndex, game] : games) {
        ReportConnectionLost(gameIndex);
    }
    // Posted after the notices to services and games. An ending that is neither of these two
    // raises no callback here.
    if (ending == Connection::Ending::Denied) {
        PostToCallbacks("OnAccessDenied", &IUserClientCallbacks::OnAccessDenied);
    } else if (ending == Connection::Ending::Disconnected) {
        PostToCallbacks("OnDisconnected", &IUserClientCallbacks::OnDisconnected);
    }
}

void UserClient::Handle(Protocol::Profile message) {
    // Done before the profile is stored, so GetUserProfile returns the nickname as
    // morva::ShownName gives it.
    message.profile.nickname = morva::ShownName(std::move(message.profile.nickname));
    const std::lock_guard lock(m_mutex);
    m_user = std::move(message);
}

void UserClient::Handle(Protocol::Balances message) {
    // Only this message is refused; the balances known before stay.
    if (const auto fault = BalancesFault(message.currencies)) {
        morva::log("cannot take the balances from the platform: %s", fault->c_str());
        return;
    }
    const std::lock_guard lock(m_mutex);
    // The list is replaced and not merged: a currency missing from the message is gone afterwards.
    m_credit.currencies = std::move(message.currencies);
}

void UserClient::Handle(Protocol::ServiceState message) {
    const std::lock_guard lock(m_mutex);
    // A service heard of for the first time gets an entry with the zero-valued state, so a first
    // message with that very state counts as no change.
    ServiceUserState& known = m_serviceStates[message.service];
    if (message.state == ServiceUserState::Changing || message.state == known) {
        return;
    }
    known = message.state;
    if (const auto service = m_services.find(message.service); service != m_services.end()) {
        // Set at once, so GetState is current before the worker gets to the announcement. The
        // posted call carries its own copy of the state, for the entry may change again by then.
        service->second->SetState(known);
        PostToService(message.service, [state = known](ServiceClient& client) { client.AnnounceState(state); });
    }
}

void UserClient::Handle(Protocol::Themes message) {
    PostToCallbacks("OnFoundThemes", [themes = std::move(message.themes)](IUserClientCallbacks& callbacks) {
        callbacks.OnFoundThemes(themes);
    });
}

void UserClient::Handle(Protocol::LoginCode message) {
    PostToCallbacks("OnReplyLcEncode", [reply = std::move(message)](IUserClientCallbacks& callbacks) {
        callbacks.OnReplyLcEncode(reply.code, reply.gameId, reply.flag);
    });
}

void UserClient::Handle(Protocol::ServiceCommand message) {
    PostToService(message.service,
                  [command = std::move(message.command)](ServiceClient& client) { client.Deliver(command); });
}

// ---- The way to the worker. The receiver is looked up there, for it may be gone by then ----

void UserClient::PostToCallbacks(const char* name, std::function<void(IUserClientCallbacks&)> call) {
    m_threads->Post(name, [this, call = std::move(call)] {
        if (const auto callbacks = m_callbacks.lock()) {
            call(*callbacks);
        }
    });
}

void UserClient::PostToGame(std::uint32_t gameIndex, std::function<void(GameClient&)> call) {
    m_threads->Post("GameClient", [this, gameIndex, call = std::move(call)] {
        std::unique_lock lock(m_mutex);
        // The shared pointer keeps the game alive during the call. The lock is released first,
        // since the call may lead back into this client, for example to CreateGameClient, which
        // takes the same lock.
        const std::shared_ptr<GameClient> game = FindOrEmpty(m_games, gameIndex).lock();
        lock.unlock();
        if (game) {
            call(*game);
        }
    });
}

void UserClient::PostToService(ServiceType type, std::function<void(ServiceClient&)> call) {
    m_threads->Post("ServiceClient", [this, type, call = std::move(call)] {
        std::unique_lock lock(m_mutex);
        // A strong copy, so ReleaseAllServiceClients may run during the call. If this copy turns
        // out to be the last reference, the user client may be released on the worker too, the
        // case that Destroy hands to the manager.
        const std::shared_ptr<ServiceClient> service = FindOrEmpty(m_services, type);
        lock.unlock();
        if (service) {
            call(*service);
        }
    });
}

}  // namespace Brel2
