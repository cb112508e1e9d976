#include "desktop/servers/CommandServer.h"

#include <random>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Digest.h"
#include "platform/json/ObjectBuilder.h"

namespace desktop {
namespace {

constexpr int kUnauthorized = 401;
constexpr int kForbidden = 403;
constexpr int kNotFound = 404;
constexpr std::size_t kFirstOrbekId = 10001;
constexpr std::string_view kAutoIdPrefix = "auto-";
constexpr char kInviteCodePrefix[] = "invite-";
constexpr std::size_t kSecretBytes = 16;

std::optional<json::Document> Decode(const std::string& base64) {
    return json::Parse(morva::base64Decode(base64).value_or(""));
}

// Nothing unless the signature is right.
std::optional<json::Document> Verified(const HttpServer::Request& request) {
    const json::Document wrapper = Decode(request.body).value_or(json::Document());
    const std::string data = json::TextOr(wrapper, "orbek_data", "");
    if (json::TextOr(wrapper, "orbek_sign", "") != morva::hmacSha1Hex(data, CommandServer::kSigningKey)) {
        return std::nullopt;
    }
    return Decode(data);
}

CommandServer::Account AccountOf(const json::Value& request) {
    return {json::TextOr(request, "from_type", ""), json::TextOr(request, "from_id", ""),
            json::TextOr(request, "from_token", "")};
}

// Made once for every server of the process, so that an invite code or a token cannot be told from an orbek id alone.
const std::string& Secret() {
    static const std::string secret = [] {
        std::random_device random;
        std::string bytes(kSecretBytes, '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(random());
        }
        return morva::toHex(bytes);
    }();
    return secret;
}

}  // namespace

std::string CommandServer::InviteCodeOf(const std::string& orbekId) {
    return kInviteCodePrefix + orbekId + "-" + Secret();
}

// The orbek id that a request's auto id and invite code prove.
std::optional<std::string> CommandServer::ProvenPlayer(const json::Value& request) {
    const std::string autoId = json::TextOr(request, "auto_id", "");
    if (!autoId.starts_with(kAutoIdPrefix)) {
        return std::nullopt;
    }
    const std::string player = autoId.substr(kAutoIdPrefix.size());
    return json::TextOr(request, "invite_code", "") == InviteCodeOf(player) ? std::optional(player) : std::nullopt;
}

CommandServer::CommandServer() {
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
    return "token-" + orbekId + "-" + std::to_string(m_tokenGeneration) + "-" + Secret();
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
    std::unique_lock lock(m_mutex);
    const LoginCheck check = m_loginCheck;
    lock.unlock();
    if (check && !check(account)) {
        return {kForbidden};
    }
    lock.lock();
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
    if (json::TextOr(request, "orbek_token", "") != TokenOf(command.orbekId)) {
        return {kUnauthorized};
    }
    std::unique_lock lock(m_mutex);
    const Handler handler = m_handlers[{json::TextOr(request, "cmd_id", ""), json::TextOr(request, "cmd_name", "")}];
    lock.unlock();
    return handler ? Encoded(R"({"cmd_data":)" + handler(command) + "}") : HttpServer::Response{kNotFound};
}

// From then on, that account logs in as this player.
HttpServer::Response CommandServer::Bind(const json::Value& request) {
    const std::optional<std::string> player = ProvenPlayer(request);
    if (!player) {
        return {kForbidden};
    }
    const Account account = AccountOf(request);
    const std::lock_guard lock(m_mutex);
    m_players[{account.type, account.id}] = *player;
    return Encoded(R"({"status":0})");
}

}  // namespace desktop
