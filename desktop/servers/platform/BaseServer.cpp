#include "desktop/servers/platform/BaseServer.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace desktop {
namespace {

using namespace Brel2;
using Protocol::Encode;

void Echo(const std::string&, const Command& command, const BaseServer::Reply& reply) {
    reply(command);
}

}  // namespace

BaseServer::BaseServer(Accounts& accounts) : m_accounts(accounts) {
    for (auto number = std::uint32_t(ServiceType::Message); number <= std::uint32_t(ServiceType::QWZOperation);
         ++number) {
        const ServiceType service{number};
        if (service != ServiceType::Finance && !Translate(service).ends_with("(unknown value)")) {
            m_services[service] = {ServiceUserState::Available, &Echo};
        }
    }
    Start();
}

BaseServer::~BaseServer() {
    Stop();
}

// ---- The script ----

void BaseServer::AddTheme(const ThemeInfo& theme) {
    const Lock lock(*this);
    m_themes.push_back({.info = theme, .id = static_cast<std::uint32_t>(m_themes.size() + 1), .handler = &Echo});
}

void BaseServer::SetJoinResult(const std::string& theme, UserJoinGameResult result) {
    const Lock lock(*this);
    if (Theme* found = FindTheme(theme)) {
        found->joinResult = result;
    }
}

void BaseServer::OnGameCommand(const std::string& theme, Handler handler) {
    const Lock lock(*this);
    if (Theme* found = FindTheme(theme)) {
        found->handler = std::move(handler);
    }
}

void BaseServer::OnServiceCommand(ServiceType service, Handler handler) {
    const Lock lock(*this);
    m_services[service].handler = std::move(handler);
    SetServiceState(service, ServiceUserState::Available);
}

void BaseServer::SetServiceState(ServiceType service, ServiceUserState state) {
    const Lock lock(*this);
    m_services[service].state = state;
    for (const auto& [id, user] : m_users) {
        Send(user, Encode(Protocol::ServiceState{service, state}));
    }
}

void BaseServer::DenyNextRegistration(std::uint32_t reason) {
    const Lock lock(*this);
    m_denials.push_back(reason);
}

void BaseServer::HoldAnswers(bool held) {
    const Lock lock(*this);
    m_answersHeld = held;
    for (auto& [id, user] : m_users) {
        for (Protocol::Packet& packet : std::exchange(user.heldAnswers, {})) {
            Answer(user, std::move(packet));
        }
    }
}

void BaseServer::PushToGame(const std::string& theme, const Command& command) {
    ForEachPlayer(theme, [&](User& user, std::uint32_t game) {
        Send(user, Encode(Protocol::GameCommand{game, command}));
    });
}

void BaseServer::PushExchange(const std::string& theme, const ExchangeReply& reply) {
    ForEachPlayer(theme, [&](User& user, std::uint32_t game) { Send(user, Encode(Protocol::Exchanged{game, reply})); });
}

void BaseServer::Kick(const std::string& theme, LeaveGameReason reason) {
    ForEachPlayer(theme, [&](User& user, std::uint32_t game) {
        user.themes.erase(game);
        Send(user, Encode(Protocol::Left{game, reason}));
    });
}

void BaseServer::PushFromService(ServiceType service, const Command& command, const std::string& account) {
    const Lock lock(*this);
    for (const auto& [id, user] : m_users) {
        if (account.empty() || user.account == account) {
            Send(user, Encode(Protocol::ServiceCommand{service, command}));
        }
    }
}

void BaseServer::Refresh(const std::string& account) {
    const Lock lock(*this);
    for (const auto& [id, user] : m_users) {
        if (user.account == account) {
            SendAccount(user);
        }
    }
}

bool BaseServer::AddMoney(const std::string& account, CurrencyType currency, std::int64_t amount) {
    const bool isAdded = m_accounts.AddMoney(account, currency, amount);
    Refresh(account);
    return isAdded;
}

void BaseServer::LogOutAll() {
    const Lock lock(*this);
    for (const auto& [id, user] : m_users) {
        user.peer->LogOut();
    }
}

void BaseServer::DenyAll(std::uint32_t reason) {
    const Lock lock(*this);
    for (const auto& [id, user] : m_users) {
        user.peer->Deny(reason);
    }
}

// ---- What it has seen ----

std::vector<std::string> BaseServer::OnlineAccounts() const {
    const Lock lock(*this);
    std::vector<std::string> names;
    names.reserve(m_users.size());
    for (const auto& [id, user] : m_users) {
        names.push_back(user.account);
    }
    return names;
}

std::size_t BaseServer::PlayerCount(const std::string& theme) const {
    const Lock lock(*this);
    std::size_t count = 0;
    for (const auto& [id, user] : m_users) {
        count += std::ranges::count_if(user.themes, [&](const auto& game) { return game.second == theme; });
    }
    return count;
}

std::vector<Command> BaseServer::GameCommands() const {
    std::vector<Command> commands;
    for (const auto& message : Received<Protocol::GameCommand>()) {
        commands.push_back(message.command);
    }
    return commands;
}

std::vector<Command> BaseServer::ServiceCommands(ServiceType service) const {
    std::vector<Command> commands;
    for (const auto& message : Received<Protocol::ServiceCommand>()) {
        if (message.service == service) {
            commands.push_back(message.command);
        }
    }
    return commands;
}

// ---- The protocol ----

void BaseServer::OnCommand(Peer& peer, std::uint8_t type, std::string_view content) {
    if (content.size() <= m_limits.recordedContentBytes) {
        m_received.Add({type, std::string(content)});
    }

    if (const auto user = m_users.find(peer.id); user != m_users.end()) {
        using namespace Protocol;
        Dispatch<FindThemes, QueryLoginCode, Join, Leave, GameCommand, ServiceCommand>(
            type, content, [&](const auto& message) { Handle(user->second, message); });
    } else if (type == Protocol::Register::kType) {
        Register(peer, Protocol::Decode<Protocol::Register>(content));
    } else {
        peer.Deny(BrelLegacy::PERMISSION_TYPE_NOT_READY);
    }
}

void BaseServer::Register(Peer& peer, const Protocol::Register& request) {
    if (!m_denials.empty()) {
        const std::uint32_t reason = m_denials.front();
        m_denials.pop_front();
        reason == kDroppedWhileRegistering ? peer.SendReady() : peer.Deny(reason);
        peer.closing = true;
        return;
    }
    if (!m_accounts.IsValidKey(Accounts::KeyKind::Transfer, request.account, request.checkKey)) {
        peer.Deny(BrelLegacy::PERMISSION_TYPE_ACCESS_DENIED);
        return;
    }
    const User& user = m_users[peer.id] = {.peer = &peer, .account = request.account, .gameId = request.gameId};
    peer.SignIn(request.account);
    peer.SendReady();
    SendAccount(user);
    for (const auto& [type, service] : m_services) {
        Send(user, Encode(Protocol::ServiceState{type, service.state}));
    }
    Send(user, Encode(Protocol::Registered{}));
}

void BaseServer::Handle(User& user, const Protocol::FindThemes& request) {
    Protocol::Themes answer;
    for (const Theme& theme : m_themes) {
        if (theme.info.gameName == request.gameName) {
            answer.themes.push_back(theme.info);
            answer.themes.back().numPlayers += static_cast<std::uint32_t>(PlayerCount(theme.info.name));
        }
    }
    Answer(user, Encode(std::move(answer)));
}

void BaseServer::Handle(User& user, const Protocol::QueryLoginCode& request) {
    // A code of its own for each purchase, which the bank tells apart; it stores nothing, so that no other user waits.
    std::string code;
    try {
        code = m_accounts.IssuePurchaseCode(user.account);
    } catch (const CodeKeyError& failure) {
        // The answer fails alone, as an empty code, which buys nothing; the connection stays for the next query.
        morva::log("cannot give connection %llu a purchase code, so it hears an empty one: %s",
                   static_cast<unsigned long long>(user.peer->id), failure.what());
    }
    Answer(user, Encode(Protocol::LoginCode{code, request.gameId, request.flag}));
}

void BaseServer::Handle(User& user, const Protocol::Join& request) {
    Protocol::JoinResult answer{.gameIndex = request.gameIndex, .result = UserJoinGameResult::InvalidThemeName};
    if (const Theme* theme = FindTheme(request.themeName)) {
        answer = {request.gameIndex, theme->joinResult, static_cast<std::uint16_t>(user.gameId), theme->id,
                  theme->info.title};
    }
    if (answer.result == UserJoinGameResult::Success) {
        user.themes[request.gameIndex] = request.themeName;
    }
    Send(user, Encode(answer));
}

void BaseServer::Handle(User& user, const Protocol::Leave& request) {
    if (user.themes.erase(request.gameIndex) > 0) {
        Send(user, Encode(Protocol::Left{request.gameIndex, LeaveGameReason::UserRequest}));
    }
}

void BaseServer::Handle(User& user, const Protocol::GameCommand& message) {
    const auto joined = user.themes.find(message.gameIndex);
    // A copy, for a handler may replace itself.
    if (const Handler handler = joined == user.themes.end() ? Handler() : FindTheme(joined->second)->handler) {
        handler(user.account, message.command, [&](const Command& reply) {
            Send(user, Encode(Protocol::GameCommand{message.gameIndex, reply}));
        });
    }
}

void BaseServer::Handle(User& user, const Protocol::ServiceCommand& message) {
    const auto service = m_services.find(message.service);
    if (const Handler handler = service == m_services.end() ? Handler() : service->second.handler) {
        handler(user.account, message.command, [&](const Command& reply) {
            Send(user, Encode(Protocol::ServiceCommand{message.service, reply}));
        });
    }
}

void BaseServer::Send(const User& user, const Protocol::Packet& packet) {
    user.peer->Send(packet.type, packet.content);
}

void BaseServer::Answer(User& user, Protocol::Packet packet) const {
    m_answersHeld ? user.heldAnswers.push_back(std::move(packet)) : Send(user, packet);
}

void BaseServer::SendAccount(const User& user) const {
    if (const std::optional<Account> account = m_accounts.Find(user.account)) {
        Send(user, Encode(Protocol::Profile{account->profile, account->status}));
        Send(user, Encode(Protocol::Balances{account->credit.currencies}));
    }
}

void BaseServer::ForEachPlayer(const std::string& theme,
                               const std::function<void(User&, std::uint32_t gameIndex)>& visit) {
    const Lock lock(*this);
    for (auto& [id, user] : m_users) {
        const auto games = user.themes;
        for (const auto& [gameIndex, name] : games) {
            if (name == theme) {
                visit(user, gameIndex);
            }
        }
    }
}

BaseServer::Theme* BaseServer::FindTheme(const std::string& name) {
    const auto found = std::ranges::find_if(m_themes, [&](const Theme& theme) { return theme.info.name == name; });
    return found == m_themes.end() ? nullptr : &*found;
}

}  // namespace desktop
