#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "Classes/Network/NetworkSystem_Lobby.h"
#include "Classes/Network/login/RoadResult.h"
#include "Classes/Network/login/WebClients.h"
#include "sdk/Lifeline.h"

namespace GAME_VARIANT {

// Logs in to the platform and asks it where this game's server is. Each step is started by the result of the one
// before, so no two run at once.
class LoginRoad {
public:
    struct UserInfo {
        std::string versionCode;
        std::string deviceId;
        std::string vipLevel;
    };

    LoginRoad(orbeksdk31::OrbekClient& webClient, NetworkSystem_Lobby& lobby, const orbeksdk31::Lifeline& lifeline);

    void setUserInfo(UserInfo info) { m_userInfo = std::move(info); }

    void doVeltLogin(RoadCallback callback, const std::string& userId, const std::string& token);
    void doFastLogin(RoadCallback callback);

    // Still empty after "Success" when the platform listed none; the table road then fails.
    [[nodiscard]] const ServerAddress& gameServer() const { return m_gameServer; }

private:
    using Step = void (LoginRoad::*)();

    // The callback for the SDK's login, which goes on to `next` when that has succeeded.
    [[nodiscard]] orbeksdk31::LoginResultCallback begin(RoadCallback callback, Step next);
    void onLoginResult(Step next, const std::string& result);
    void doGameLogin();
    void onGameLoginResult(int status, const json::Value& cmdData);
    void askAllGamesInfo();
    void onAskGamesInfoResult(int status, const json::Value& cmdData);

    orbeksdk31::OrbekClient& m_webClient;
    NetworkSystem_Lobby& m_lobby;
    const orbeksdk31::Lifeline& m_lifeline;

    RoadResult m_result;
    std::atomic<bool> m_awaitingLogin = false;
    std::optional<UserInfo> m_userInfo;
    ServerAddress m_gameServer;
};

}  // namespace GAME_VARIANT
