/*
 * Puts new fish into play, at random places for offline play and at given ones for the server's
 * records. FishActive picks a launcher by type; each launcher chooses a start and a heading and
 * goes through spawn::At, which takes a slot from the pool and activates it. Fish that swim in
 * from outside are then drawn back along their own course by MoveToScreenOut. A null fish travels
 * up as false, and fish already made by the same call are kept.
 */
#include "Classes/Game/fish/Spawn.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "Classes/Game/fish.h"
#include "Classes/Game/fish/Geometry.h"
#include "Classes/Game/fish/Step.h"
#include "Classes/Game/player.h"
#include "platform/engine/Random.h"

namespace GAME_VARIANT {
namespace {

using geometry::kCentre;
using geometry::kHeight;
using geometry::kWidth;

constexpr float kCrocStaySeconds = 5;
constexpr ActionVector kCornerSize{440, 160};

float RandomReal(float below) {
    // The upper bound itself is not drawn.
    return std::uniform_real_distribution<float>(0, below)(morva::randomEngine());
}

ActionVector RandomPoint(ActionVector size) {
    const auto upTo = [](float most) { return static_cast<float>(GetRandomNumber(0, static_cast<int>(most))); };
    return {upTo(size.x), upTo(size.y)};
}

ActionVector RandomScreenPoint() {
    return RandomPoint({kWidth, kHeight});
}

// Takes a point in the corner at the origin and mirrors each axis by its own coin toss, so each of
// the four corners can come up: (100, 50) may become (kWidth - 100, 50).
ActionVector RandomCornerPoint() {
    const ActionVector point = RandomPoint(kCornerSize);
    return {GetRandomNumber(0, 1) == 0 ? point.x : kWidth - point.x,
            GetRandomNumber(0, 1) == 0 ? point.y : kHeight - point.y};
}

// Towards a random point at that distance from the screen's centre.
float HeadingPastCentre(ActionVector from, float miss) {
    constexpr float kAboutHalfATurn = 3.14F;

    // The sine is not negative over half a turn, so the point lies on the side of the centre where
    // x grows: at 1.57 with a miss of 60 it is about (60, 0) from the centre. A miss of 0 aims at
    // the centre itself.
    const float angle = RandomReal(kAboutHalfATurn);
    return geometry::HeadingTowards(from, kCentre + ActionVector{std::sin(angle), std::cos(angle)} * miss);
}

// Takes null, so that a launcher can pass on a new fish without looking at it first.
bool GiveSubtype(FishClass* fish, enumFishSubtype subtype) {
    if (fish != nullptr) {
        fish->SetSubtype(subtype, false);
    }
    return fish != nullptr;
}

// A leader with up to five followers in formation.
bool SpawnFormation(enumFishType type, int count, int group, enumFishSubtype subtype) {
    constexpr float kMiss = 60;
    // Offsets in the leader's own axes, with y pointing forward: (0, -60) is 60 straight behind.
    constexpr std::array<ActionVector, 5> kFollowers{{{30, -30}, {0, -60}, {-30, -90}, {30, -90}, {0, 0}}};

    const ActionVector start = RandomScreenPoint();
    const float heading = HeadingPastCentre(start, kMiss);
    FishClass* leader = spawn::Towards(type, start, heading, group);
    if (!GiveSubtype(leader, subtype)) {
        return false;
    }
    // The count includes the leader and is held between 1 and 6: 4 gives three followers, 0 gives
    // none, and 10 gives five.
    const auto followers = std::span(kFollowers).first(std::clamp<int>(count, 1, kFollowers.size() + 1) - 1);
    // Offsets start from where the leader stands after Towards has moved it. Followers use At,
    // because moving each one out separately would break the formation. The first failure ends the
    // launch.
    return std::ranges::all_of(followers, [&](ActionVector offset) {
        return GiveSubtype(spawn::At(type, leader->body.position + VRotate2D(heading, offset), heading, group),
                           subtype);
    });
}

// Fish that leave one place one after the other.
bool SpawnFile(enumFishType type, int count, int group, enumFishSubtype subtype) {
    constexpr float kMiss = 10;
    constexpr float kIntervalSeconds = 0.5F;

    const ActionVector start = RandomCornerPoint();
    const float heading = HeadingPastCentre(start, kMiss);
    // A count of 0 or less makes no fish and still returns true.
    for (int i = 0; i < count; ++i) {
        FishClass* fish = spawn::Towards(type, start, heading, group);
        if (!GiveSubtype(fish, i == 0 ? subtype : enumFishSubtype::None)) {
            return false;
        }
        // Has to follow Towards, which finds the way back from the motion that thrust gives the
        // body. The thrust returns when prepareTime has passed: at 0, 0.5, 1 second and so on,
        // which spaces out fish that share one place and heading.
        SetThrust(*fish, 0);
        fish->SetPrepareTime(static_cast<float>(i) * kIntervalSeconds);
    }
    return true;
}

bool SpawnDragon(enumFishType type, enumFishSubtype subtype) {
    FishClass* fish = spawn::At(type, kCentre, 0);
    if (fish != nullptr) {
        // Takes the dragon off the rigid body, so that Update_General lets its path or drawing
        // lead instead.
        fish->SetCraftDriven(false);
    }
    return GiveSubtype(fish, subtype);
}

bool SpawnLoner(enumFishType type, int group, enumFishSubtype subtype) {
    constexpr int kMissStep = 30;
    constexpr int kMostMissSteps = 10;

    const ActionVector start = RandomScreenPoint();
    // Misses the centre by 0 to 300 in steps of 30; a draw of 4 gives 120.
    const auto miss = static_cast<float>(kMissStep * GetRandomNumber(0, kMostMissSteps));
    return GiveSubtype(spawn::Towards(type, start, HeadingPastCentre(start, miss), group), subtype);
}

}  // namespace

namespace spawn {

FishClass* At(enumFishType type, ActionVector position, float heading, int group) {
    const int id = FishUse();
    // Null stands both for no free slot and for an activation that was refused.
    return id != kNoFish && Fish[id].Active(type, position, heading, group) ? &Fish[id] : nullptr;
}

FishClass* Towards(enumFishType type, ActionVector position, float heading, int group) {
    FishClass* fish = At(type, position, heading, group);
    if (fish != nullptr) {
        fish->MoveToScreenOut();
    }
    return fish;
}

FishClass* Croc(ActionVector position, int seat, int group) {
    // Heads for the player's place, seen from the given position. The seat is used as an index
    // without a check, so callers have to keep it in range.
    const float heading = geometry::HeadingTowards(position, {Player[seat]->posX, Player[seat]->posY});
    FishClass* fish = Towards(enumFishType::KingCroc, position, heading, group);
    if (fish != nullptr) {
        fish->SetIntParamer1(seat);
        fish->SetStayTime(kCrocStaySeconds);
    }
    return fish;
}

FishClass* Tentacle(enumFishType type) {
    struct Place {
        ActionVector root;
        float heading;
    };
    constexpr Place kPlaces[] = {
        {{320, 367}, 155}, {{724, 95}, 302}, {{177, 67}, 216}, {{561, 638}, 100}, {{829, -22}, 324}, {{1039, 532}, 19},
    };
    // One place for each tentacle type: KingTaco_2 takes the third. Other types would read outside
    // the table, so callers ask IsTentacle first.
    const Place& place = kPlaces[static_cast<int>(type) - static_cast<int>(enumFishType::KingTaco_0)];
    return At(type, place.root, place.heading, 0);
}

}  // namespace spawn

void FishClass::MoveToScreenOut() {
    constexpr double kProbeSeconds = 0.016;
    constexpr int kMostSteps = 255;

    // Only fish that cross the screen are moved. For the rest the given place is where they
    // belong.
    const bool travels = craftDriven || kind == enumFishKind::TurtleDragon || kind == enumFishKind::KingCroc;
    if (state == FishState::Free || !travels) {
        return;
    }
    // One short step gives the body a velocity, whose direction is the course to go back along.
    body.UpdateBodyEuler(kProbeSeconds);
    // Each step back is half a body length: 50 for a fish 100 long.
    const ActionVector back = geometry::Unit(-body.velocity) * (body.length / 2);
    const auto after = [&](int steps) { return body.position + back * static_cast<float>(steps); };
    int steps = 1;
    // Starts with one step, so the fish moves back even if it was outside already. The limit ends
    // the search after 255 steps.
    while (steps < kMostSteps && !geometry::IsOffScreen(after(steps), back * kEdgeMargin)) {
        ++steps;
    }
    body.position = after(steps);
    SetPosition(body.position.x, body.position.y);
}

// count matters only for the formation and the file. The croc does not use the subtype, and
// neither do tentacles.
bool FishActive(enumFishType type, int count, int group, enumFishSubtype subtype) {
    if (!FishCheckLaunch()) {
        return false;
    }
    if (type == enumFishType::Nemo) {
        return SpawnFormation(type, count, group, subtype);
    }
    if (type == enumFishType::Butterfly) {
        return SpawnFile(type, count, group, subtype);
    }
    if (type == enumFishType::KingCroc) {
        const ActionVector start = RandomScreenPoint();
        return spawn::Croc(start, GetRandomNumber(0, kSeatCount - 1), group) != nullptr;
    }
    if (spawn::IsFlyingDragon(type)) {
        return SpawnDragon(type, subtype);
    }
    return spawn::IsTentacle(type) ? spawn::Tentacle(type) != nullptr : SpawnLoner(type, group, subtype);
}

// Gives the fish's id, or one of two different failures: launching switched off, or no fish made.
int FishActiveOne(enumFishType type) {
    constexpr float kFullTurn = 360;

    if (!FishCheckLaunch()) {
        return kFishLaunchOff;
    }
    // Stays in the corner at the origin, without the mirroring of RandomCornerPoint.
    const ActionVector start = RandomPoint(kCornerSize);
    const FishClass* fish = spawn::Towards(type, start, RandomReal(kFullTurn));
    return fish != nullptr ? fish->id : kNoFish;
}

}  // namespace GAME_VARIANT
