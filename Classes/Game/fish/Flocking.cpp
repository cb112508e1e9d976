/*
 * Steers a fish by adding to its steering force, either from the schoolmates found in the shared
 * Fish pool or towards a fixed obstacle point. Both entry points hand a wanted direction to
 * SteerAlong, which turns it into a sideways push in the fish's own frame. The force is
 * accumulated and not cleared here, so separate pushes add up within one step.
 */
#include <cmath>

#include "Classes/Game/fish.h"
#include "Classes/Game/fish/Geometry.h"
#include "Classes/Game/fish/Step.h"

namespace GAME_VARIANT {

const std::array<ActionVector, 4> ObstaclePosi{{{219, 189}, {437, 572}, {783, 165}, {1014, 518}}};

namespace {

constexpr float kSeparationShare = 0.25F;
// At this distance from an obstacle point the fish has its type's speed.
constexpr float kFullSpeedDistance = 100;

float Sign(float value) {
    return static_cast<float>(static_cast<int>(value > 0) - static_cast<int>(value < 0));
}

// Undoes the fish's heading, so that x is sideways and positive y lies ahead, matching
// geometry::Ahead.
ActionVector InOwnFrame(const FishClass& fish, ActionVector vector) {
    return VRotate2D(-fish.body.orientation, vector);
}

// Harder the more the direction differs from the fish's motion. False when the two lie on one line.
bool SteerAlong(FishClass& fish, ActionVector direction) {
    const ActionVector unit = geometry::Unit(direction);
    const float cosine = geometry::Dot(unit, geometry::Unit(fish.body.velocity));
    // Rounding can carry the cosine past 1, where acos gives no number. At right angles, acos / pi
    // adds half of turnForce.
    if (std::abs(cosine) >= 1) {
        return false;
    }
    fish.body.steerForce.x += Sign(InOwnFrame(fish, unit).x) * fish.turnForce * std::acos(cosine) / geometry::kPi;
    return true;
}

void SteerAway(FishClass& fish, ActionVector offset) {
    const float distance = offset.Length();
    const float side = Sign(InOwnFrame(fish, offset).x);
    // A side of 0 also covers a mate at the same spot, so the division below never meets a
    // distance of 0.
    if (side != 0 && distance > 0) {
        // Within one body length the push doubles: at half the separation range it is 0.5 * 2 = 1
        // turnForce, otherwise 0.25 * 2 = 0.5.
        const float share = distance <= fish.body.length ? 2 * kSeparationShare : kSeparationShare;
        fish.body.steerForce.x -= side * share * fish.turnForce * fish.separationRange / distance;
    }
}

bool AreSchoolmates(const FishClass& fish, const FishClass& other) {
    return &other != &fish && other.state != FishState::Free && other.type == fish.type &&
           other.flockGroup == fish.flockGroup;
}

}  // namespace

bool FishDoFlockAI(FishClass* fish) {
    const float sight = fish->body.length * FishType[fish->type].flockRangeFactor;
    bool steered = false;
    ActionVector positions;
    ActionVector velocities;
    float neighbours = 0;
    for (const FishClass& other : Fish) {
        if (!AreSchoolmates(*fish, other)) {
            continue;
        }
        const ActionVector offset = other.body.position - fish->body.position;
        // Just the mates ahead and within sight shape the school's mean, while separation below
        // also heeds those behind.
        if (InOwnFrame(*fish, offset).y > 0 && offset.Length() <= sight) {
            positions += other.body.position;
            velocities += other.body.velocity;
            ++neighbours;
        }
        if (offset.Length() <= fish->separationRange) {
            SteerAway(*fish, offset);
            steered = true;
        }
    }
    // With nobody in sight there is no mean, and the divisions would be by 0.
    if (neighbours > 0) {
        steered |= SteerAlong(*fish, positions / neighbours - fish->body.position);
        steered |= SteerAlong(*fish, velocities / neighbours);
    }
    return steered;
}

void FishDoTracingObstacleAI(FishClass* fish, int obstacle) {
    if (obstacle < 0 || obstacle >= std::ssize(ObstaclePosi)) {
        REPORT_FAULT("[Error]there is no obstacle %d", obstacle);
        return;
    }
    const ActionVector offset = ObstaclePosi[obstacle] - fish->body.position;
    SteerAlong(*fish, offset);
    // Thrust grows with distance: 50 away asks for half the type's speed, 200 away for twice.
    SetThrust(*fish, offset.Length() * FishType[fish->type].speed / kFullSpeedDistance);
}

}  // namespace GAME_VARIANT
