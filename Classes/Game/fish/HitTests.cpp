// Where a fish is on the screen, and whether something touches it.

#include <algorithm>
#include <array>

#include "Classes/Game/fish/Drawing.h"
#include "Classes/Game/fish/FishClass.h"

namespace GAME_VARIANT {
namespace {

constexpr int kHitFlashTicks = 8;
constexpr std::uint8_t kHitFlashShade = 120;
constexpr int kOwnAngle = -1;

bool IsTaken(const FishClass& fish) {
    return fish.state == FishState::Held || fish.state == FishState::Caught;
}

// The king crab's claws are slots of their own.
template <typename Touches>
bool AnySlot(const FishClass& fish, Touches touches) {
    // For the other kinds the effect slots are not asked, as they are no part of the body.
    return touches(fish.actHandle) ||
           (fish.kind == enumFishKind::KingCrab && (touches(fish.effectHandle) || touches(fish.effectHandle2)));
}

// Gives the points that a shot can aim at, the centre bone first for a skeleton. The list is empty
// without a skeleton and for a killer whale that is held or caught, so callers need a fallback.
std::vector<ActionVector> AimPoints(const FishClass& fish) {
    if (drawing::IsAction(fish)) {
        return drawing::HitPoints(fish);
    }
    if (!fish.skeleton || (fish.kind == enumFishKind::KillerWhale && IsTaken(fish))) {
        return {};
    }
    const SpineRow& row = spineData[fish.spineIndex];
    std::vector points{drawing::BonePosition(fish, row.centreBone)};
    for (const HitBone& bone : row.hitBones) {
        points.push_back(drawing::BonePosition(fish, bone.name));
    }
    return points;
}

}  // namespace

// An action-drawn king crab is placed by block 0 of its shell, other action fish by their plain
// position, and skeleton fish by their centre bone. The two whales leave the bone once held or
// caught and use the plain position too.
ActionVector FishClass::GetPosition() const {
    if (drawing::IsAction(*this) && kind == enumFishKind::KingCrab) {
        const ActionVector shell = ktaction_vBlockPos(actHandle, 0, kOwnAngle);
        return {shell.x, shell.y};
    }
    const bool isWhale = kind == enumFishKind::KillerWhale || kind == enumFishKind::HumpbackWhale;
    if (drawing::IsAction(*this) || !skeleton || (isWhale && IsTaken(*this))) {
        return drawing::Position(*this);
    }
    return drawing::BonePosition(*this, spineData[spineIndex].centreBone);
}

void FishClass::GetPosition(float* x, float* y) const {
    const ActionVector position = GetPosition();
    *x = position.x;
    *y = position.y;
}

void FishClass::GetClosestBlockPosition(ActionVector point, float* x, float* y) const {
    const std::vector<ActionVector> points = AimPoints(*this);
    // An empty list gives end(), which the next line replaces with the drawn position. On a tie
    // the earlier point wins.
    const auto closest =
        std::ranges::min_element(points, {}, [&](ActionVector each) { return (each - point).Length(); });
    const ActionVector position = closest != points.end() ? *closest : drawing::Position(*this);
    *x = position.x;
    *y = position.y;
}

bool FishClass::CheckMoving(int fishId, int filter) const {
    // A wrong id is reported but does not change the answer, which still describes this fish.
    if (fishId != id) {
        REPORT_FAULT("[Error]");
    }
    if (!IsMoving()) {
        return false;
    }
    // The first kind of a group stands for the whole group: 18 matches every tool fish, but 19
    // just the laser crab. Likewise 26 takes in kinds 26 to 29. The carrier filters are negative,
    // so they cannot collide with a kind.
    switch (filter) {
        case kLockAnyCrab:
            return IsTool();
        case kLockAnyDragon:
            return kind >= enumFishKind::ThunderDragon && kind <= enumFishKind::TurtleDragon;
        case kLockAnyBoss:
            return kind >= enumFishKind::KingCrab;
        case kLockAnyVortexCarrier:
            return subtype == enumFishSubtype::Vortex;
        case kLockAnyFlashCarrier:
            return subtype == enumFishSubtype::Flash;
        default:
            return static_cast<int>(kind) == filter;
    }
}

bool FishClass::HittedByBullet(ActionVector point, float r) const {
    // A claimed fish still swims but is not hit by this overload.
    if (state != FishState::Swimming) {
        return false;
    }
    if (!drawing::IsAction(*this)) {
        return SpineHit(point, r);
    }
    // The circle about the body is tested first, so the slots are not asked about a distant point.
    // With a radius of 60 and r of 10, anything beyond 70 is a miss.
    return (point - body.position).Length() <= radius + r &&
           AnySlot(*this, [&](int slot) { return ktaction_bHit(slot, point, r); });
}

bool FishClass::HittedByBullet(int handle) const {
    if (!IsMoving()) {
        return false;
    }
    if (drawing::IsAction(*this)) {
        return AnySlot(*this, [&](int slot) { return ktaction_bHit(handle, slot); });
    }
    std::array<ActionVector, kMaxHitBlocks> circles;
    const int count = ActionGetHitCircles(handle, circles);
    // Just the first count entries are filled. Each holds its centre in x and y and its radius in
    // z.
    return std::any_of(circles.begin(), circles.begin() + count,
                       [this](ActionVector circle) { return SpineHit(circle, circle.z); });
}

bool FishClass::SpineHit(ActionVector point, float r) const {
    if (!skeleton) {
        return false;
    }
    const auto reaches = [&](const char* bone, float boneRadius) {
        // The point is rebuilt from x and y because a circle's z is its radius and must not count
        // as distance.
        return (drawing::BonePosition(*this, bone) - ActionVector{point.x, point.y}).Length() <= boneRadius + r;
    };
    const SpineRow& row = spineData[spineIndex];
    // A bodyRadius of -1 skips this quick miss, and the hit bones alone decide.
    if (row.bodyRadius > 0 && !reaches(row.centreBone, static_cast<float>(row.bodyRadius))) {
        return false;
    }
    return std::ranges::any_of(
        row.hitBones, [&](const HitBone& bone) { return reaches(bone.name, static_cast<float>(bone.radius) * scale); });
}

void FishClass::Hitted(int /*bySeat*/) {
    // The tint is applied just when no flash is running; a further hit only sets the count back to
    // 8 ticks.
    if (hitFlash <= 0) {
        drawing::Tint(*this, picture::kOpaque, kHitFlashShade, kHitFlashShade);
    }
    hitFlash = kHitFlashTicks;
}

}  // namespace GAME_VARIANT
