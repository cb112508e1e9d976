// The messages that give a seat a bonus game, and the values that the game must have before it starts.
#include <utility>

#include "Classes/Game/fevergame.h"
#include "Classes/Network/NetworkSystem_Skill.h"
#include "Classes/Network/WeaponKeys.h"
#include "Classes/Network/skill/SkillMembers.h"
#include "Classes/variant.h"

namespace GAME_VARIANT {
namespace {

using enum FeverGameType;

constexpr std::string_view kStormSecondsKey = "15";
// Passed with each of the vortex's fishes, because the grant lists them without a score of their
// own.
constexpr int kNoScore = -1;

// Fills the record by position, so the carrier lands in `fish`. A missing bet reads as 0.
ONGETSKILL ReadGrant(const json::Value& data, FeverGameType type, int carrier, int extra = 0) {
    return {SeatOf(data), json::IntOr(data, "bet", 0), carrier, type, extra};
}

// Makes one call for each value, in the order of the message; an empty list assigns nothing.
void PreAssign(const ONGETSKILL& grant, int kind, const std::vector<int>& values) {
    for (const int value : values) {
        FeverGameAssignSpecificData(grant.seat, grant.type, kind, value);
    }
}

}  // namespace

// The values are assigned while the record is being queued, and the grant takes effect later, in
// SkillRecords::Apply, so the game finds them when it starts. If the carrier has gone by then,
// ForgoGame resets what was assigned.
void NetworkSystem_Skill::queueGrant(const ONGETSKILL& grant, std::function<void()> preAssign) {
    handOver(grant.seat, [grant, preAssign = std::move(preAssign)](SkillRecords& records) {
        if (preAssign) {
            preAssign();
        }
        records.grants.push_back(grant);
    });
}

void NetworkSystem_Skill::decodeGrant(const Message& message, FeverGameType type, std::string_view carrierKey,
                                      int extra) {
    const json::Value& data = dataOf(message);
    queueGrant(ReadGrant(data, type, json::IntOr(data, carrierKey, 0), extra));
}

void NetworkSystem_Skill::decodeMultiplierGrant(const Message& message, FeverGameType type) {
    const json::Value& data = dataOf(message);
    const ONGETSKILL grant = ReadGrant(data, type, json::IntOr(data, "id", 0));
    // The numbers are read out now, so the queued function holds no reference to the message. All
    // multipliers go under kind 0.
    queueGrant(grant, [grant, multipliers = ReadNumbers(data, "multi")] { PreAssign(grant, 0, multipliers); });
}

void NetworkSystem_Skill::onGetFlash(const Message& message) {
    decodeGrant(message, FlashFish, "id");
}

void NetworkSystem_Skill::onGetWind(const Message& message) {
    const json::Value& data = dataOf(message);
    std::vector<int> fishes = ReadNumbers(data, "fish");
    // The last fish is the carrier, so an empty list names none, and back() on it would be
    // undefined.
    if (fishes.empty()) {
        return;
    }
    // With fishes 31, 32 and 40 the carrier is 40, and all three are assigned below, the carrier
    // included. The odds travel in `extra`, from which ForgoGame works out the win if the carrier
    // has gone. back() has to be read here, before the list is moved into the lambda.
    const ONGETSKILL grant = ReadGrant(data, VortexFish, fishes.back(), json::IntOr(data, "odds", 0));
    queueGrant(grant, [seat = grant.seat, fishes = std::move(fishes)] {
        for (const int fish : fishes) {
            FeverGameAssignFish(seat, VortexFish, fish, kNoScore);
        }
    });
}

void NetworkSystem_Skill::onGetMultiBomb(const Message& message) {
    decodeGrant(message, MultiBombCrab, variant::kBombCrabKey);
}

void NetworkSystem_Skill::onGetElectric(const Message& message) {
    decodeGrant(message, LaserCrab, "crab");
}

void NetworkSystem_Skill::onGetDrill(const Message& message) {
    // The seconds go into `extra`, which CatchCarrier hands on with the catch.
    decodeGrant(message, DrillCrab, "crab", json::IntOr(dataOf(message), "time", 0));
}

void NetworkSystem_Skill::onGetWheel(const Message& message) {
    const json::Value& data = dataOf(message);
    const ONGETSKILL grant = ReadGrant(data, WheelCrab, json::IntOr(data, "id", 0));
    // The four lists share one seat and game, and the kind given to PreAssign is what tells them
    // apart.
    queueGrant(grant, [grant, outer = ReadNumbers(data, "c0"), middle = ReadNumbers(data, "c1"),
                       inner = ReadNumbers(data, "c2"), stops = ReadNumbers(data, "ci")] {
        PreAssign(grant, kWheelDataOuterValue, outer);
        PreAssign(grant, kWheelDataMiddleValue, middle);
        PreAssign(grant, kWheelDataInnerValue, inner);
        PreAssign(grant, kWheelDataStopSegment, stops);
    });
}

void NetworkSystem_Skill::onGetThunder(const Message& message) {
    decodeMultiplierGrant(message, ThunderDragon);
}

void NetworkSystem_Skill::onGetFlameStorm(const Message& message) {
    const json::Value& data = dataOf(message);
    // Seat and bet come under the weapon keys here, so ReadGrant, which reads "seat" and "bet", is
    // not used. No fish carries a storm; ApplyGrant goes by the type before it looks for a
    // carrier.
    queueGrant({
        .seat = json::IntOr(data, weapon_key::kSeat, 0),
        .bet = json::IntOr(data, weapon_key::kBet, 0),
        .fish = kNoServerFish,
        .type = FlameStorm,
        .extra = json::IntOr(data, kStormSecondsKey, 0),
    });
}

}  // namespace GAME_VARIANT
