#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "desktop/servers/HttpServer.h"
#include "platform/json/Json.h"

namespace desktop {

// The SDK's account and command server on a loopback port. It hands out its key, checks every signature (403) and
// token (401), gives each account its own ids, and leaves commands to OnCommand(). Safe on any thread.
//
// An account's ids follow from the order of first logins: the first has the auto id "auto-10001" and the orbek id
// "10001". Its invite code and tokens end in an HMAC-SHA256, under a secret of the server, of what they grant (the
// player, and a token's generation), so that only the login learns them and none can be made from another. Another
// server of this class, whose players have the same ids, accepts the key but none of these.
//
// A login (and the account of a "bind") is let in by what its kind can prove: "brel2api" by the check of OnLogin, which
// the platform gives; "android" when its token is its id; "halvo" (a 40-digit guest token) and "facebook" when the
// token is the one that the first login of that id that was let in brought. Any other kind is refused (403). A refused
// login leaves nothing.
class CommandServer {
public:
    static constexpr char kSigningKey[] = "loopback-signing-key";
    static constexpr char kLobbyLogin[] = "brel2api";
    static constexpr char kGuestLogin[] = "halvo";
    static constexpr char kDeviceLogin[] = "android";
    static constexpr char kFacebookLogin[] = "facebook";
    // Of the settings: the accounts that it keeps a player for, and the longest id or token of a login. What a login
    // leaves is kept for the server's life, so that both bound what clients make it hold.
    static constexpr char kMaxPlayersSetting[] = "servers.maxPlayers";
    static constexpr std::int64_t kMaxPlayers = 100'000;
    static constexpr char kMaxLoginBytesSetting[] = "servers.maxLoginBytes";
    static constexpr std::int64_t kMaxLoginBytes = 256;

    struct Account {
        std::string type;
        std::string id;
        std::string token;
    };

    struct Command {
        std::string orbekId;
        const json::Value& data;
    };

    // Runs on the server's thread, and answers the JSON text of the reply's "cmd_data".
    using Handler = std::function<std::string(const Command&)>;
    using LoginCheck = std::function<bool(const Account&)>;

    CommandServer();

    // For faults: the paths are "/" (the key), "/login", "/auth", "/command" and "/bind".
    [[nodiscard]] HttpServer& Http() { return m_http; }
    // The base address.
    [[nodiscard]] std::string Url() const { return m_http.Url(); }
    // A reply as it travels.
    [[nodiscard]] static HttpServer::Response Encoded(std::string_view reply);

    // These replace an earlier handler. A command without one is answered 404.
    void OnCommand(const std::string& cmdId, const std::string& cmdName, Handler handler);
    void Answer(const std::string& cmdId, const std::string& cmdName, std::string cmdData);
    // Runs after the check of the login's kind; without one, every account that passes that is let in. A refused one
    // is answered 403.
    void OnLogin(LoginCheck check);

    // The account of the latest login that was let in as that player.
    [[nodiscard]] std::optional<Account> LoginOf(const std::string& orbekId) const;

    // What the login gives that player, which "auth" and "bind" take.
    [[nodiscard]] std::string InviteCodeOf(const std::string& orbekId) const;
    // The token that "auth" gives that player now. Those from before ExpireTokens() are refused.
    [[nodiscard]] std::string TokenOf(const std::string& orbekId) const;
    // Compared in constant time.
    [[nodiscard]] bool IsTokenOf(const std::string& orbekId, std::string_view token) const;
    void ExpireTokens();

    // The JSON texts of the well-signed requests of one kind, such as "login", oldest first.
    [[nodiscard]] std::vector<std::string> Requests(const std::string& kind) const;
    // The "cmd_data" texts of the commands of that name.
    [[nodiscard]] std::vector<std::string> Commands(const std::string& cmdName) const;

private:
    using SignedHandler = HttpServer::Response (CommandServer::*)(const json::Value& request);

    [[nodiscard]] std::string Grant(const std::string& what) const;
    [[nodiscard]] std::optional<std::string> ProvenPlayer(const json::Value& request) const;
    // By the check of its kind, then by the check of OnLogin.
    [[nodiscard]] bool Admits(const Account& account);
    // With m_mutex held, once the login is let in.
    [[nodiscard]] bool KeepsFirstToken(const Account& account);
    void RouteSigned(const std::string& path, SignedHandler handler);
    HttpServer::Response Login(const json::Value& request);
    HttpServer::Response Auth(const json::Value& request);
    HttpServer::Response RunCommand(const json::Value& request);
    HttpServer::Response Bind(const json::Value& request);

    const std::string m_secret;
    const std::size_t m_maxPlayers;
    const std::size_t m_maxLoginBytes;
    mutable std::mutex m_mutex;
    std::map<std::pair<std::string, std::string>, Handler> m_handlers;
    LoginCheck m_loginCheck;
    std::map<std::pair<std::string, std::string>, std::string> m_players;      // by account type and id
    std::map<std::string, Account> m_logins;                                   // by player
    std::map<std::pair<std::string, std::string>, std::string> m_firstTokens;  // by account type and id, of m_players
    int m_tokenGeneration = 1;
    HttpServer m_http;  // last, so that it stops first
};

}  // namespace desktop
