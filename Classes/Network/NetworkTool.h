#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/Network/NetworkSystem_Fish.h"
#include "Classes/Network/NetworkSystem_Game.h"
#include "Classes/Network/NetworkSystem_Lobby.h"
#include "Classes/Network/NetworkSystem_Player.h"
#include "Classes/Network/NetworkSystem_Skill.h"
#include "Classes/Network/NetworkSystem_Weapon.h"
#include "Classes/Network/login/RoadResult.h"
#include "sdk/Lifeline.h"

namespace orbeksdk31 {
struct TableInfo;
}

namespace GAME_VARIANT {

class LoginRoad;
class TableRoad;
class WebClients;

// The game's numbers at the platform, and whether its web servers are reached by HTTPS. The launch sets them.
extern int GAME_ID;
extern int INTERNAL_GAME_ID;
extern bool SECUREMODE;

// The hub through which a game reaches its servers. Game thread, except where noted. It exists only in online play:
//
//     if (NetworkTool* hub = NetworkTool::getInstance()) {
//         hub->fishSystem().sendFishOut(serverId);
//     }
class NetworkTool {
public:
    // Creates the hub unless there is one. Without a host or a port it uses the configured endpoint.
    static void Active(const std::string& host, const std::string& port);
    // Also for the hub's own callbacks on other threads, during which it cannot end.
    [[nodiscard]] static NetworkTool* getInstance();
    // Waits for callbacks that are running on other threads; none starts afterwards.
    static void End();

    static void SetGameServerInfo(int gameId, int internalGameId);
    static void SetSecureMode(bool secure);

    NetworkTool();
    ~NetworkTool();

    // ---- From launch to a seat: a login road, then a table road ----

    // What the login and the error logs say about the player's app and device. Before the login.
    void SetUserInfo(const std::string& versionCode, const std::string& deviceId, const std::string& address,
                     const std::string& vipLevel);
    // After a launch from the lobby.
    void doVeltLogin(RoadCallback callback, const std::string& userId, const std::string& token);
    void doVeltFastGame(RoadCallback callback);
    // With the account and the table that the developer form stored.
    void doFastLogin(RoadCallback callback);
    void doConnectTable(RoadCallback callback);
    // A table road goes on from a list of tables: to the first of them, or to the server's lobby when there is none.
    void onTablesList(const std::vector<orbeksdk31::TableInfo>& tables);
    // True once the server has closed the socket of the table that the road joined. Any thread.
    [[nodiscard]] bool lostTable() const;

    // ---- Messages ----

    [[nodiscard]] NetworkSystem_Game& gameSystem() const { return *m_gameSystem; }
    [[nodiscard]] NetworkSystem_Fish& fishSystem() const { return *m_fishSystem; }
    [[nodiscard]] NetworkSystem_Player& playerSystem() const { return *m_playerSystem; }
    [[nodiscard]] NetworkSystem_Skill& skillSystem() const { return *m_skillSystem; }
    [[nodiscard]] NetworkSystem_Weapon& weaponSystem() const { return *m_weaponSystem; }
    [[nodiscard]] NetworkSystem_Lobby& lobbySystem() const { return *m_lobbySystem; }

    // The first system of a name stays. Only before the first message.
    void registSystem(const std::string& name, const NetworkSystem_Base& system);
    // While the hub is not working, nothing is sent and whatever arrives is dropped.
    void SetWorking(bool working) { m_working = working; }
    // Play has started: from now on a closed table shows at the next message that the game sends.
    void SetPlaying() { m_playing = true; }

    // Neither awaits a reply. Any thread.
    void SendCmd(const std::string& command, const json::Document& data, const std::string& systemName) const;
    void SendHTTPCmd(const std::string& command, const json::Document& data, const std::string& systemName) const;

    // Hands one text from the table socket to the system that it names. Receive thread.
    void onSocketMessage(std::string_view text);
    // Closes the table's connection, as a frame past its limit does, and logs the cause once. Receive thread.
    void closeFloodedTable(const std::string& cause) const;
    [[nodiscard]] bool isTableFlooded() const;
    // Applies the queued messages to the game; once per tick of the running game.
    void checkeDataBuffer() const;
    // Runs the task in a later frame, unless the hub has ended by then. Any thread.
    void postToGameThread(std::function<void()> task) const;

private:
    void init(const std::string& host, const std::string& port);

    // Every callback that refers to the hub, or to a part of it, hangs on this.
    orbeksdk31::Lifeline m_lifeline;
    std::atomic<bool> m_working = false;
    std::atomic<bool> m_playing = false;
    std::mutex m_dispatchLock;

    std::map<std::string, const NetworkSystem_Base*, std::less<>> m_systemTable;
    std::unique_ptr<NetworkSystem_Game> m_gameSystem;
    std::unique_ptr<NetworkSystem_Fish> m_fishSystem;
    std::unique_ptr<NetworkSystem_Player> m_playerSystem;
    std::unique_ptr<NetworkSystem_Skill> m_skillSystem;
    std::unique_ptr<NetworkSystem_Weapon> m_weaponSystem;
    std::unique_ptr<NetworkSystem_Lobby> m_lobbySystem;

    std::unique_ptr<WebClients> m_webClients;
    std::unique_ptr<LoginRoad> m_loginRoad;
    std::unique_ptr<TableRoad> m_tableRoad;
};

}  // namespace GAME_VARIANT
