/*
 * Walks from a login to the address of this game's server, one reply starting the next request.
 * doVeltLogin goes from the platform login straight to the list of games; doFastLogin logs in as a
 * guest and sends LOGIN in between. A failed step ends the road with kRoadFailed through m_result.
 * Otherwise the list is searched for GAME_ID, and the address found stays in m_gameServer for the
 * table road to read.
 */
#include "Classes/Network/login/LoginRoad.h"

#include <cctype>
#include <sstream>
#include <utility>
#include <vector>

#include "Classes/Network/NetworkErrors.h"
#include "Classes/Network/NetworkSettings.h"
#include "Classes/Network/NetworkTool.h"
#include "Classes/variant.h"
#include "platform/engine/Settings.h"
#include "platform/json/ObjectBuilder.h"

namespace GAME_VARIANT {
namespace {

constexpr char kLobbyLoginKind[] = "brel2api";
constexpr char kPlatformCommands[] = "game";
constexpr char kDeveloperVersion[] = "3.10.27";

// Reads "http://host:port/", where the closing character may be missing.
std::optional<ServerAddress> ReadServerUrl(std::string_view url) {
    constexpr std::string_view kSchemeEnd = "://";
    if (!url.starts_with("http://") && !url.starts_with("https://")) {
        return std::nullopt;
    }
    url.remove_prefix(url.find(kSchemeEnd) + kSchemeEnd.size());
    // Drops one closing character, so "host:8080/" becomes "host:8080" and splits into "host" and
    // "8080". The cast is needed because isdigit is undefined for negative char values.
    if (!url.empty() && std::isdigit(static_cast<unsigned char>(url.back())) == 0) {
        url.remove_suffix(1);
    }

    std::vector<std::string> segments;
    std::istringstream rest{std::string(url)};
    for (std::string segment; std::getline(rest, segment, ':');) {
        segments.push_back(segment);
    }
    // Exactly two parts are accepted. A text without a port, or with a second colon between
    // further parts, gives no address.
    return segments.size() == 2 ? std::optional(ServerAddress{segments[0], segments[1]}) : std::nullopt;
}

}  // namespace

LoginRoad::LoginRoad(orbeksdk31::OrbekClient& webClient, NetworkSystem_Lobby& lobby,
                     const orbeksdk31::Lifeline& lifeline)
    : m_webClient(webClient), m_lobby(lobby), m_lifeline(lifeline) {}

void LoginRoad::doVeltLogin(RoadCallback callback, const std::string& userId, const std::string& token) {
    // The platform expects each of the two ids in the other's place.
    m_webClient.fastLogin(begin(std::move(callback), &LoginRoad::askAllGamesInfo), kLobbyLoginKind, userId, token,
                          INTERNAL_GAME_ID, GAME_ID);
}

void LoginRoad::doFastLogin(RoadCallback callback) {
    m_webClient.guestLogin(begin(std::move(callback), &LoginRoad::doGameLogin));
}

// Runs while the arguments of the SDK call are evaluated, so the callback and the flag are in
// place before a result can arrive.
orbeksdk31::LoginResultCallback LoginRoad::begin(RoadCallback callback, Step next) {
    m_result.Await(std::move(callback));
    m_awaitingLogin = true;
    return m_lifeline.guard(std::bind_front(&LoginRoad::onLoginResult, this, next));
}

// The exchange lets one result through for each begin, even if two arrive on different threads.
void LoginRoad::onLoginResult(Step next, const std::string& result) {
    // The SDK also tells this callback how later re-authentications went, which must not end a running game.
    if (!m_awaitingLogin.exchange(false)) {
        return;
    }
    if (result != orbeksdk31::kLoginSucceeded) {
        m_result.Finish(kRoadFailed);
        return;
    }
    // Without an earlier setUserInfo the log information gets empty texts for device, version and
    // level.
    const UserInfo user = m_userInfo.value_or(UserInfo{});
    m_lobby.setLogInfo(m_webClient.getCredentials().orbekId, user.deviceId, user.versionCode, user.vipLevel);
    (this->*next)();
}

// Only the guest login comes here. The device and version are the player's if setUserInfo was
// called, and otherwise the developer's setting and constant; the remaining members are fixed.
void LoginRoad::doGameLogin() {
    json::ObjectBuilder login;
    login.Add("install_source", "organic")
        .Add("dev_country", "TW")
        .Add("dev_lang", "en")
        .Add("app_lang", "en")
        .Add("lang", "CHT")
        .Add("device_id", m_userInfo ? m_userInfo->deviceId : morva::Settings::text(kDeveloperDeviceIdSetting))
        .Add("publish_ver", m_userInfo ? m_userInfo->versionCode : kDeveloperVersion)
        .Add("sys_type", 1)
        .Add("channel", 2)
        .Add("dev", "System Product Name (System manufacturer)")
        .Add("resolution", "1136x640")
        .Add("network", 0);
    SendWebCommand(m_webClient, kPlatformCommands, "LOGIN", login,
                   m_lifeline.guard(std::bind_front(&LoginRoad::onGameLoginResult, this)));
}

void LoginRoad::onGameLoginResult(int status, const json::Value& /*cmdData*/) {
    if (status != 0) {
        m_result.Finish(kRoadFailed);
        return;
    }
    askAllGamesInfo();
}

void LoginRoad::askAllGamesInfo() {
    SendWebCommand(m_webClient, kPlatformCommands, "GET_ALL_GAMES_INFO", json::ObjectBuilder(),
                   m_lifeline.guard(std::bind_front(&LoginRoad::onAskGamesInfoResult, this)));
}

void LoginRoad::onAskGamesInfoResult(int status, const json::Value& cmdData) {
    if (status != 0) {
        m_result.Finish(kRoadFailed);
        return;
    }
    for (const json::Value& game : json::Elements(json::Member(json::Member(cmdData, "data"), "games_info"))) {
        if (!game.IsObject() || json::IntOr(game, "game_id", 0) != GAME_ID) {
            continue;
        }
        const std::string url = json::TextOr(game, "url", "");
        if (url.empty()) {
            // An entry without an address is reported but does not fail the road; a later entry
            // for the same game may still supply one.
            m_lobby.reportError(kErrorNoServerAddress);
            continue;
        }
        // An address that cannot be read leaves the earlier one in place. If the game is listed
        // twice, the last readable address wins, unless kFirstGameServerWins ends the search at
        // the first entry whose url is not empty, readable or not.
        m_gameServer = ReadServerUrl(url).value_or(m_gameServer);
        if constexpr (variant::kFirstGameServerWins) {
            break;
        }
    }
    // Success means that the list was answered, not that the game was in it. The callback is
    // forgotten here, so nothing later in this road can call it again.
    m_result.Finish(kRoadSucceeded);
}

}  // namespace GAME_VARIANT
