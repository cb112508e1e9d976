// The special shots of the other seats. The main seat's own come back too, but are already on screen.
#include "Classes/Action/utils.h"
#include "Classes/Game/fevergame.h"
#include "Classes/Network/NetworkSystem_Skill.h"
#include "Classes/Network/NetworkTool.h"
#include "Classes/Network/WeaponKeys.h"
#include "Classes/Network/WireNumbers.h"
#include "Classes/Network/skill/SkillMembers.h"

namespace GAME_VARIANT {
namespace {

using enum FeverGameType;
using namespace weapon_key;

// An integer counts only within 32 bits, like every other.
float ReadCoordinate(const json::Value& data, std::string_view key) {
    const json::Value& value = json::Member(data, key);
    // A value of another kind gives 0, and the shot is still aimed and fired with it.
    return value.IsDouble() || value.IsInt() ? json::FloatOr(value, 0) : 0;
}

// Text under kCaughtFish wins and is cut to its leading number. Only without such text is kFish
// read as an integer, 0 by default.
int ReadLockedFish(const json::Value& data) {
    const json::Value& text = json::Member(data, kCaughtFish);
    return text.IsString() ? LeadingInt(text.GetString()) : json::IntOr(data, kFish, 0);
}

}  // namespace

void NetworkSystem_Skill::onLockHitReceive(const Message& message) {
    const json::Value& data = dataOf(message);
    if (const int seat = json::IntOr(data, kSeat, 0); seat != localSeat()) {
        const ONLOCKHITINFO hit{seat, json::IntOr(data, kBet, 0), ReadLockedFish(data)};
        handOver(seat, [hit](SkillRecords& records) { records.lockHits.push_back(hit); });
    }
    // This stands outside the seat test, so the weapon system hears of the main seat's own hits as
    // well.
    if (const NetworkTool* hub = NetworkTool::getInstance()) {
        hub->weaponSystem().onBlast(message);
    }
}

void NetworkSystem_Skill::decodeShot(const Message& message, FeverGameType type, std::string_view xKey,
                                     std::string_view yKey) {
    const json::Value& data = dataOf(message);
    if (const int seat = SeatOf(data); seat != localSeat()) {
        // Both coordinates are read before the hand-over and captured by value, so the lambda
        // needs neither the message nor the keys when it runs.
        handOver(seat, [seat, type, x = ReadCoordinate(data, xKey), y = ReadCoordinate(data, yKey)](SkillRecords&) {
            // The test is made when the lambda runs, not when the message arrives. A seat that is
            // not busy with this type gets no shot. The angle is set first, so that the shot goes
            // out with the received aim.
            if (FeverGameCheckBusy(seat, type)) {
                FeverGameSetPipeAngle(seat, type, x, y);
                FeverGameOtherFire(seat, type);
            }
        });
    }
}

void NetworkSystem_Skill::onElectricShoot(const Message& message) {
    // The report does not end the call. With a negative own seat, a shot from seat 0 or above
    // counts as another seat's.
    if (localSeat() < 0) {
        REPORT_FAULT("[Error]");
    }
    decodeShot(message, LaserCrab, "x", "y");
}

void NetworkSystem_Skill::onDrillShoot(const Message& message) {
    decodeShot(message, DrillCrab, "x", "y");
}

void NetworkSystem_Skill::onFlameStormShoot(const Message& message) {
    decodeShot(message, FlameStorm, kX, kY);
}

void NetworkSystem_Skill::onWheelStop(const Message& message) {
    if (const int seat = SeatOf(dataOf(message)); seat != localSeat()) {
        // A wheel's stop carries no aim here, so the seat fires without an angle being set.
        handOver(seat, [seat](SkillRecords&) {
            if (FeverGameCheckBusy(seat, WheelCrab)) {
                FeverGameOtherFire(seat, WheelCrab);
            }
        });
    }
}

}  // namespace GAME_VARIANT
