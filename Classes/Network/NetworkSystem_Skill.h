#pragma once

#include <span>
#include <string>

#include "Classes/Network/NetworkSystem_Base.h"

namespace GAME_VARIANT {

// Messages about bonus games and special shots. Fish are named by their server ids, points in screen units.
class NetworkSystem_Skill final : public NetworkSystem_Base {
public:
    explicit NetworkSystem_Skill(std::string systemName);

    void SendLockHit(int seat, const std::string& bulletId, int bet, int fish) const;
    void SendBombRangeFishes(std::span<const int> fishes) const;
    void SendElectricShoot(float x, float y) const;
    void SendElectricRangeFishes(std::span<const int> fishes) const;
    void SendDrillShoot(float x, float y) const;
    void SendDrillHit(int fish) const;
    void SendDrillRangeFishes(std::span<const int> fishes) const;
    void SendWheelStop(int click) const;
    void SendFlameStormShoot(float x, float y, const std::string& bulletId) const;
    void SendFlameStormBlast(int seat, const std::string& bulletId, int fish) const;

    // The bosses' bombs. These exist in the second variant only.
    void SendFlameDragonRangeFishes(std::span<const int> fishes) const;
    void SendDragonTurtleRangeFishes(std::span<const int> fishes) const;
    void SendTessaroKingAnglerRangeFishes(std::span<const int> fishes) const;
    void SendTessaroKingCrocRangeFishes(std::span<const int> fishes) const;

private:
    void SendPoint(const std::string& command, float x, float y) const;
    void SendFishes(const std::string& command, std::span<const int> fishes) const;
};

}  // namespace GAME_VARIANT
