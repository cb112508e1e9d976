#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Classes/Network/NetworkSystem_Base.h"

namespace GAME_VARIANT {

// Messages about the table itself: the join that starts a game, the map that is on, and players who leave.
class NetworkSystem_Game final : public NetworkSystem_Base {
public:
    explicit NetworkSystem_Game(std::string systemName);

    void init() override;
    void checkDataBuffer() override;

    // Developer commands, which only test servers obey.
    void sendCheatPower(int power) const;
    void sendCheatFireStorm(int fireStorm) const;
    // These two exist in the second variant only.
    void sendCheatAuxRocket(int rocket) const;
    void sendCheatTessaro(int awake) const;

private:
    void onJoinTable(const json::Document& message);
    static void onInitGame(const json::Document& message);
    void onLeaveTable(const json::Document& message);
    void sendInitGameRequest() const;
    void sendCheat(std::string_view name, int value) const;

    // Receive thread.
    std::string m_gameId;
    std::string m_playerId;

    std::mutex m_bufferMutex;
    std::vector<int> m_leaveQueue;
};

}  // namespace GAME_VARIANT
