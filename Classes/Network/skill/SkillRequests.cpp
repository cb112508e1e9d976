// What the main seat tells the server about its special shots. The answers come as ordinary messages.
#include "Classes/Network/NetworkSystem_Skill.h"
#include "Classes/Network/WeaponKeys.h"
#include "platform/json/ObjectBuilder.h"

namespace GAME_VARIANT {

using namespace weapon_key;

void NetworkSystem_Skill::SendLockHit(int seat, const std::string& bulletId, int bet, int fish) const {
    // The lock hit and the two flame storm commands take their member names from weapon_key; the
    // other commands here spell them out.
    sendCmd("sk24", json::ObjectBuilder().Add(kBullet, bulletId).Add(kSeat, seat).Add(kBet, bet).Add(kFish, fish));
}

// The list goes out as it is, even when empty: nothing here holds the command back.
void NetworkSystem_Skill::SendBombRangeFishes(std::span<const int> fishes) const {
    SendFishes("sk_bomb_range", fishes);
}

void NetworkSystem_Skill::SendElectricShoot(float x, float y) const {
    SendPoint("sk_electric_use", x, y);
}

void NetworkSystem_Skill::SendElectricRangeFishes(std::span<const int> fishes) const {
    SendFishes("sk_electric_hit", fishes);
}

void NetworkSystem_Skill::SendDrillShoot(float x, float y) const {
    SendPoint("sk_drill_shoot", x, y);
}

void NetworkSystem_Skill::SendDrillHit(int fish) const {
    // One number under "fish", where the range commands put a list under the same name.
    sendCmd("sk_drill_hit", json::ObjectBuilder().Add("fish", fish));
}

void NetworkSystem_Skill::SendDrillRangeFishes(std::span<const int> fishes) const {
    SendFishes("sk_drill_bomb", fishes);
}

void NetworkSystem_Skill::SendWheelStop(int click) const {
    sendCmd("sk_13", json::ObjectBuilder().Add("click", click));
}

void NetworkSystem_Skill::SendFlameStormShoot(float x, float y, const std::string& bulletId) const {
    // The bullet id goes with the point, and the names are the weapon keys, so SendPoint does not
    // fit.
    sendCmd("sk16", json::ObjectBuilder().Add(kX, x).Add(kY, y).Add(kBullet, bulletId));
}

void NetworkSystem_Skill::SendFlameStormBlast(int seat, const std::string& bulletId, int fish) const {
    // Names the seat, which the shot itself does not.
    sendCmd("sk17", json::ObjectBuilder().Add(kSeat, seat).Add(kBullet, bulletId).Add(kFish, fish));
}

// Shared by the electric and drill shots, whose commands differ in name alone.
void NetworkSystem_Skill::SendPoint(const std::string& command, float x, float y) const {
    sendCmd(command, json::ObjectBuilder().Add("x", x).Add("y", y));
}

// A change of the member's name here reaches the bomb, electric and drill range commands together.
void NetworkSystem_Skill::SendFishes(const std::string& command, std::span<const int> fishes) const {
    sendCmd(command, json::ObjectBuilder().Add("fish", fishes));
}

}  // namespace GAME_VARIANT
