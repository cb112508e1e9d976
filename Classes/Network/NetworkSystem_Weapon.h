#pragma once

#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "Classes/Network/NetworkSystem_Base.h"

namespace GAME_VARIANT {

// Messages about the speed gun: shots of other seats, and the server's verdict on every bullet that netted fish.
class NetworkSystem_Weapon final : public NetworkSystem_Base {
public:
    explicit NetworkSystem_Weapon(std::string systemName);

    void init() override;
    void checkDataBuffer() override;

    // Also takes the skill system's lock-on hits, which carry the same verdict. Receive thread.
    void onBlast(const json::Document& message);

    void sendShoot(int seat, int aimX, int aimY, const std::string& bulletId, int bet) const;
    // A bullet catches one fish at most, so only the first is named. An empty list sends nothing.
    void sendBlast(int seat, const std::string& bulletId, int bet, std::span<const int> serverFishIds) const;

private:
    struct ONSHOOTINFO {
        int seat;
        int aimX;
        int aimY;
        int cost;
    };

    struct ONBLASTINFO {
        int seat;
        int fishServerId;
        int bet;
        int odds;
    };

    void onShoot(const json::Document& message);
    static void replayShot(const ONSHOOTINFO& shot);
    static void applyBlast(const ONBLASTINFO& blast);

    std::mutex m_bufferMutex;
    std::vector<ONSHOOTINFO> m_shootQueue;
    std::vector<ONBLASTINFO> m_blastQueue;
};

}  // namespace GAME_VARIANT
