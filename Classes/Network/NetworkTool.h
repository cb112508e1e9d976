#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Classes/Network/NetworkSystem_Fish.h"
#include "Classes/Network/NetworkSystem_Game.h"
#include "Classes/Network/NetworkSystem_Lobby.h"
#include "Classes/Network/NetworkSystem_Player.h"
#include "Classes/Network/NetworkSystem_Skill.h"
#include "Classes/Network/NetworkSystem_Weapon.h"

namespace GAME_VARIANT {

// The hub through which a game reaches its servers. It exists only in online play:
//
//     if (NetworkTool* hub = NetworkTool::getInstance()) {
//         hub->fishSystem().sendFishOut(serverId);
//     }
class NetworkTool {
public:
    // Creates the hub unless there is one. Without a host or a port it uses the configured endpoint.
    static void Active(const std::string& host, const std::string& port);
    [[nodiscard]] static NetworkTool* getInstance();
    // Waits for callbacks that are running on other threads; none starts afterwards.
    static void End();

    static void SetGameServerInfo(int gameId, int internalGameId);
    static void SetSecureMode(bool secure);

    // Applies the queued messages to the game; once per tick of the running game.
    void checkeDataBuffer();

    [[nodiscard]] NetworkSystem_Game& gameSystem() const { return *m_gameSystem; }
    [[nodiscard]] NetworkSystem_Fish& fishSystem() const { return *m_fishSystem; }
    [[nodiscard]] NetworkSystem_Player& playerSystem() const { return *m_playerSystem; }
    [[nodiscard]] NetworkSystem_Skill& skillSystem() const { return *m_skillSystem; }
    [[nodiscard]] NetworkSystem_Weapon& weaponSystem() const { return *m_weaponSystem; }
    [[nodiscard]] NetworkSystem_Lobby& lobbySystem() const { return *m_lobbySystem; }

private:
    std::unique_ptr<NetworkSystem_Game> m_gameSystem;
    std::unique_ptr<NetworkSystem_Fish> m_fishSystem;
    std::unique_ptr<NetworkSystem_Player> m_playerSystem;
    std::unique_ptr<NetworkSystem_Skill> m_skillSystem;
    std::unique_ptr<NetworkSystem_Weapon> m_weaponSystem;
    std::unique_ptr<NetworkSystem_Lobby> m_lobbySystem;
};

// The game's numbers at the platform, and whether its web servers are reached by HTTPS. The launch sets them.
extern int GAME_ID;
extern int INTERNAL_GAME_ID;
extern bool SECUREMODE;

}  // namespace GAME_VARIANT
