#include "desktop/servers/CommandServer.h"

#include "platform/crypto/Base64.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/Sealing.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/json/ObjectBuilder.h"

namespace desktop {
namespace {

constexpr int kUnauthorized = 401;
constexpr int kForbidden = 403;
constexpr int kNotFound = 404;
constexpr int kServiceUnavailable = 503;
constexpr std::size_t kFirstOrbekId = 10001;
constexpr std::string_view kAutoIdPrefix = "auto-";
constexpr char kInviteCodePrefix[] = "invite-";
constexpr std::size_t kSecretBytes = 32;
constexpr std::size_t kGuestTokenDigits = 40;  // of an HMAC-SHA1

std::optional<json::Document> Decode(const std::string& base64) {
    return json::Parse(morva::base64Decode(base64).value_or(""));
}

// Nothing unless the signature is right.
std::optional<json::Document> Verified(const HttpServer::Request& request) {
    const json::Document wrapper = Decode(request.body).value_or(json::Document());
    const std::string data = json::TextOr(wrapper, "orbek_data", "");
    if (!morva::equalInConstantTime(json::TextOr(wrapper, "orbek_sign", ""),
                                    morva::hmacSha1Hex(data, CommandServer::kSigningKey))) {
        return std::nullopt;
    }
    return Decode(data);
}

CommandServer::Account AccountOf(const json::Value& request) {
    return {json::TextOr(request, "from_type", ""), json::TextOr(request, "from_id", ""),
            json::TextOr(request, "from_token", "")};
}

// Whether the players keep room for that account: it has one already, or fewer than `most` are kept. Logs a refusal.
bool HasRoomFor(const std::map<std::pair<std::string, std::string>, std::string>& players,
                const std::pair<std::string, std::string>& account, std::size_t most) {
    if (players.contains(account) || players.size() < most) {
        return true;
    }
    morva::log("command server: refused a login of a new %s account: %zu players are kept, the most",
               account.first.c_str(), players.size());
    return false;
}

bool IsGuestToken(const std::string& token) {
    return token.size() == kGuestTokenDigits && token.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Nothing but its first login tells what such an account's token is; a later login must bring the same.
bool IsToldByItsFirstLogin(const CommandServer::Account& account) {
    return account.type == CommandServer::kGuestLogin || account.type == CommandServer::kFacebookLogin;
}

}  // namespace

// What grants a player something, then the MAC of that under the server's secret: the player's id in the text proves
// nothing by itself, changing it breaks the MAC, and another server, whose players have the same ids, takes none.
std::string CommandServer::Grant(const std::string& what) const {
    return what + "-" + morva::toHex(morva::hmacSha256(what, m_secret));
}

std::string CommandServer::InviteCodeOf(const std::string& orbekId) const {
    return Grant(kInviteCodePrefix + orbekId);
}

// The orbek id that a request's auto id and invite code prove.
std::optional<std::string> CommandServer::ProvenPlayer(const json::Value& request) const {
    const std::string autoId = json::TextOr(request, "auto_id", "");
    if (!autoId.starts_with(kAutoIdPrefix)) {
        return std::nullopt;
    }
    const std::string player = autoId.substr(kAutoIdPrefix.size());
    return morva::equalInConstantTime(json::TextOr(request, "invite_code", ""), InviteCodeOf(player))
               ? std::optional(player)
               : std::nullopt;
}

bool CommandServer::Admits(const Account& account) {
    if (account.id.size() > m_maxLoginBytes || account.token.size() > m_maxLoginBytes) {
        return false;
    }
    std::unique_lock lock(m_mutex);
    // A new guest has no id yet.
    if ((account.id.empty() && account.type != kGuestLogin) || account.token.empty()) {
        return false;
    }
    if (account.type == kDeviceLogin && account.token != account.id) {
        return false;
    }
    if (account.type == kGuestLogin && !IsGuestToken(account.token)) {
        return false;
    }
    if (IsToldByItsFirstLogin(account)) {
        const auto first = m_firstTokens.find({account.type, account.id});
        if (first != m_firstTokens.end() && !morva::equalInConstantTime(first->second, account.token)) {
            return false;
        }
    } else if (account.type != kLobbyLogin && account.type != kDeviceLogin) {
        return false;
    }
    const LoginCheck check = m_loginCheck;
    lock.unlock();
    return !check || check(account);
}

// Only once it is let in, so that a refused login leaves nothing. Another let in meanwhile may have told it first.
bool CommandServer::KeepsFirstToken(const Account& account) {
    if (!IsToldByItsFirstLogin(account)) {
        return true;
    }
    const auto [first, isFirst] = m_firstTokens.try_emplace({account.type, account.id}, account.token);
    return isFirst || morva::equalInConstantTime(first->second, account.token);
}

CommandServer::CommandServer()
    : m_secret(morva::randomBytes(kSecretBytes)),
      m_maxPlayers(static_cast<std::size_t>(morva::Settings::number(kMaxPlayersSetting, kMaxPlayers))),
      m_maxLoginBytes(static_cast<std::size_t>(morva::Settings::number(kMaxLoginBytesSetting, kMaxLoginBytes))) {
    m_http.Route("/", [](const HttpServer::Request& request) {
        return request.method == "GET" ? HttpServer::Response{.body = kSigningKey} : HttpServer::Response{kNotFound};
    });
    RouteSigned("/login", &CommandServer::Login);
    RouteSigned("/auth", &CommandServer::Auth);
    RouteSigned("/command", &CommandServer::RunCommand);
    RouteSigned("/bind", &CommandServer::Bind);
}

HttpServer::Response CommandServer::Encoded(std::string_view reply) {
    return {.body = morva::base64Encode(reply)};
}

void CommandServer::OnCommand(const std::string& cmdId, const std::string& cmdName, Handler handler) {
    const std::lock_guard lock(m_mutex);
    m_handlers[{cmdId, cmdName}] = std::move(handler);
}

void CommandServer::Answer(const std::string& cmdId, const std::string& cmdName, std::string cmdData) {
    OnCommand(cmdId, cmdName, [reply = std::move(cmdData)](const Command&) { return reply; });
}

void CommandServer::OnLogin(LoginCheck check) {
    const std::lock_guard lock(m_mutex);
    m_loginCheck = std::move(check);
}

std::optional<CommandServer::Account> CommandServer::LoginOf(const std::string& orbekId) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_logins.find(orbekId);
    return found == m_logins.end() ? std::nullopt : std::optional(found->second);
}

std::string CommandServer::TokenOf(const std::string& orbekId) const {
    const std::lock_guard lock(m_mutex);
    return Grant("token-" + orbekId + "-" + std::to_string(m_tokenGeneration));
}

bool CommandServer::IsTokenOf(const std::string& orbekId, std::string_view token) const {
    return morva::equalInConstantTime(token, TokenOf(orbekId));
}

void CommandServer::ExpireTokens() {
    const std::lock_guard lock(m_mutex);
    ++m_tokenGeneration;
}

std::vector<std::string> CommandServer::Requests(const std::string& kind) const {
    std::vector<std::string> texts;
    for (const HttpServer::Request& request : m_http.RequestsTo("/" + kind)) {
        if (const auto content = Verified(request)) {
            texts.push_back(json::Write(*content));
        }
    }
    return texts;
}

std::vector<std::string> CommandServer::Commands(const std::string& cmdName) const {
    std::vector<std::string> texts;
    for (const HttpServer::Request& request : m_http.RequestsTo("/command")) {
        const auto content = Verified(request);
        if (content && json::TextOr(*content, "cmd_name", "") == cmdName) {
            texts.push_back(json::Write(json::Member(*content, "cmd_data")));
        }
    }
    return texts;
}

void CommandServer::RouteSigned(const std::string& path, SignedHandler handler) {
    m_http.Route(path, [this, handler](const HttpServer::Request& request) {
        const auto content = Verified(request);
        return content ? (this->*handler)(*content) : HttpServer::Response{kForbidden};
    });
}

HttpServer::Response CommandServer::Login(const json::Value& request) {
    const Account account = AccountOf(request);
    if (!Admits(account)) {
        return {kForbidden};
    }
    const std::lock_guard lock(m_mutex);
    if (!HasRoomFor(m_players, {account.type, account.id}, m_maxPlayers)) {
        return {kServiceUnavailable};
    }
    if (!KeepsFirstToken(account)) {
        return {kForbidden};
    }
    const std::string nextId = std::to_string(kFirstOrbekId + m_players.size());
    const std::string& player = m_players.try_emplace({account.type, account.id}, nextId).first->second;
    m_logins.insert_or_assign(player, account);
    json::ObjectBuilder reply;
    reply.Add("auto_id", std::string(kAutoIdPrefix) + player).Add("invite_code", InviteCodeOf(player));
    return Encoded(json::Write(reply));
}

HttpServer::Response CommandServer::Auth(const json::Value& request) {
    const std::optional<std::string> player = ProvenPlayer(request);
    if (!player) {
        return {kUnauthorized};
    }
    return Encoded(json::Write(json::ObjectBuilder().Add("orbek_id", *player).Add("orbek_token", TokenOf(*player))));
}

HttpServer::Response CommandServer::RunCommand(const json::Value& request) {
    const Command command{json::TextOr(request, "orbek_id", ""), json::Member(request, "cmd_data")};
    if (!IsTokenOf(command.orbekId, json::TextOr(request, "orbek_token", ""))) {
        return {kUnauthorized};
    }
    std::unique_lock lock(m_mutex);
    const auto found = m_handlers.find({json::TextOr(request, "cmd_id", ""), json::TextOr(request, "cmd_name", "")});
    const Handler handler = found == m_handlers.end() ? nullptr : found->second;
    lock.unlock();
    return handler ? Encoded(R"({"cmd_data":)" + handler(command) + "}") : HttpServer::Response{kNotFound};
}

// From then on, that account logs in as this player. The request proves both: the player by its invite code, the
// account as its login would.
HttpServer::Response CommandServer::Bind(const json::Value& request) {
    const std::optional<std::string> player = ProvenPlayer(request);
    const Account account = AccountOf(request);
    if (!player || !Admits(account)) {
        return {kForbidden};
    }
    const std::lock_guard lock(m_mutex);
    if (!HasRoomFor(m_players, {account.type, account.id}, m_maxPlayers)) {
        return {kServiceUnavailable};
    }
    if (!KeepsFirstToken(account)) {
        return {kForbidden};
    }
    m_players[{account.type, account.id}] = *player;
    return Encoded(R"({"status":0})");
}

}  // namespace desktop
