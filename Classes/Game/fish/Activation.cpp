// Turns a free record into a fish.

#include <algorithm>

#include "Classes/AppGame.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/fish/Drawing.h"
#include "Classes/Game/fish/Geometry.h"
#include "Classes/Game/fish/King.h"
#include "Classes/Game/fish/LiveCount.h"
#include "platform/engine/skeleton/SkeletonAnimation.h"

namespace GAME_VARIANT {
namespace {

constexpr float kUsualStaySeconds = 3;
constexpr int kLargestSubtype = 9;
constexpr int kReservedSubtype = 7;

// Indexed by category, so the entries must stand in the order of the FishCategory enumerators.
constexpr EnumArray<FishCategory, void (FishClass::*)(float), 4> kProcesses{{
    &FishClass::vProcess_RegularOdds,
    &FishClass::vProcess_RandomOdds,
    &FishClass::vProcess_ToolFish,
    &FishClass::vProcess_KingFish,
}};

// Rebuilds the record from the type and kind tables. It must run before InitCraft and the drawing,
// which read the kind, type, scale and speed set here.
void FillRecord(FishClass& fish, enumFishType type, int flockGroup) {
    const FishTypeRow& typeRow = FishType[type];
    const FishKindRow& kindRow = FishKind[typeRow.kind];
    // The king crab sets off from whatever angle the record's last use left.
    const float lastShown = fish.cntShown;
    // Init clears the id with everything else, so it goes in as a copy and is put back from there.
    fish.Init(fish.id);
    fish.cntShown = lastShown;

    fish.type = type;
    fish.kind = typeRow.kind;
    fish.flockGroup = flockGroup;
    fish.flocking = flockGroup >= 0;
    fish.scale = typeRow.scale;
    // Half the longer side after scaling: 100 by 60 at scale 0.5 gives 25.
    fish.radius = std::max(kindRow.width, kindRow.height) / 2 * fish.scale;
    fish.kindOdds = kindRow.odds;
    fish.speed = typeRow.speed;
    fish.turnForce = typeRow.turnForce;
    fish.caughtSpin = kindRow.caughtSpin;
    fish.maxExistTime = kUsualStaySeconds;
}

// The higher a fish swims above the sea bed, the further off and the smaller is its shadow.
void CastShadow(const FishClass& fish) {
    constexpr int kSeaBedPriority = 52;
    constexpr int kLowestSwimmerPriority = 60;
    constexpr std::uint8_t kAlpha = 80;

    const int priority = FishType[fish.type].priority;
    const auto height = static_cast<float>(priority - kSeaBedPriority);
    // For priority 60 and radius 40 the height is 8 and the reach 8, so the offset is 8 / 1.5 +
    // 20, about 25, and the shadow's scale about 0.9. At priority 56 the reach is 4 and the offset
    // 9.
    const float reach = fish.radius * height / 40;
    const float offset = priority >= kLowestSwimmerPriority ? reach / 1.5F + 20 : reach + 5;
    ktaction_vSetShadow(fish.actHandle, offset, -offset, kAlpha, 1 - 0.5F * height / 39);
}

// A map change empties a group and leaves it in its place.
bool HasLoadedGroup(const FishClass& fish) {
    return FishActionGroup[fish.kind] != nullptr && FishActionGroup[fish.kind]->IsLoaded();
}

bool CreateAction(FishClass& fish, const char* action) {
    // Binding the slot reads nothing through the pointer, which may be null until HasLoadedGroup
    // has checked it.
    CActionGroup* const& group = FishActionGroup[fish.kind];
    if (!HasLoadedGroup(fish) || !group->FindAction(action)) {
        return false;
    }
    fish.actHandle = picture::Start(fish.body.position, {group, action, FishType[fish.type].priority, fish.scale});
    if (fish.actHandle == kNoAction) {
        return false;
    }
    CastShadow(fish);
    return true;
}

bool CreateSkeleton(FishClass& fish) {
    const FishKindRow& row = FishKind[fish.kind];
    // Only a kind that names a rom file depends on a loaded group; the others go straight to the
    // skeleton cache.
    if (row.romFile != nullptr && !HasLoadedGroup(fish)) {
        return false;
    }
    fish.skeleton = morva::SkeletonAnimation::createFromCache(row.name);
    if (!fish.skeleton) {
        return false;
    }
    fish.spineIndex = row.spineRow;
    fish.skeleton->setAnimation("SWIM", true);
    fish.skeleton->setScale(fish.scale);
    GameLayer->addChild(fish.skeleton, FishType[fish.type].priority);
    return true;
}

// A king's script needs its usual drawing, so only the others can be given an action to play.
bool CreateDrawing(FishClass& fish, const char* actionName) {
    if (actionName != nullptr) {
        return !fish.IsKing() && CreateAction(fish, actionName);
    }
    return FishKind[fish.kind].HasSkeleton() ? CreateSkeleton(fish) : CreateAction(fish, "swim");
}

// A path from a given group starts at angle 0. One from the kind's own group starts at the fish's
// heading, so InitCraft has to come first.
void StartPath(FishClass& fish, const char* name, CActionGroup* pathGroup) {
    if (pathGroup != nullptr) {
        fish.path.Active(pathGroup, name, 0, true);
    } else {
        fish.path.Active(FishActionGroup[fish.kind], name, fish.body.orientation, false);
    }
}

struct Halo {
    const char* action;
    float radius;  // of the fish that it fits at its natural size
    float smallestRate;
};

constexpr Halo kVortexHalo{"Vortex_Effect", 107, 0.35F};
constexpr Halo kFlashHalo{"Flash_Effect_Noraml", 137, 0.3F};
constexpr float kVortexSpin = 5;

// Sizes the halo to the fish but not below its smallest rate: for the vortex, a radius of 214
// gives 2, while a radius of 20 would give 0.19 and is raised to 0.35. The old picture is freed
// first, so a repeated call does not leave two behind.
void ShowHalo(const FishClass& fish, int& handle, const Halo& halo, int layer) {
    picture::Free(handle);
    handle =
        picture::Start(fish.body.position, {FishEffectActionGroup, halo.action, FishType[fish.type].priority + layer,
                                            std::max(fish.radius / halo.radius, halo.smallestRate)});
}

void MakeCarrier(FishClass& fish, enumFishSubtype subtype) {
    if (subtype == enumFishSubtype::Vortex) {
        ShowHalo(fish, fish.effectHandle, kVortexHalo, 1);
        picture::Spin(fish.effectHandle, kVortexSpin);
    } else {
        // The flash is drawn twice, with an additive copy one layer above the plain one; each
        // needs its own handle.
        ShowHalo(fish, fish.effectHandle, kFlashHalo, 1);
        ShowHalo(fish, fish.effectHandle2, kFlashHalo, 2);
        ktaction_vSetTgaMode(fish.effectHandle2, ActionBlend::Additive);
    }
    // The old subtype has to be taken off the counters while the record still names it, and the
    // new one counted only once it is stored.
    UncountCarrier(fish);
    fish.subtype = subtype;
    CountCarrier(fish);
}

}  // namespace

void FishClass::Init(int poolIndex) {
    *this = {};
    id = poolIndex;
    path.Init(poolIndex);
}

// Fills the record, places the body, makes the drawing and picks what moves the fish. The state
// and the counters change only after the drawing exists, so a failure leaves nothing counted.
bool FishClass::Active(enumFishType newType, ActionVector pos, float angle, int group, const char* actionName,
                       const char* pathName, CActionGroup* pathGroup) {
    if (!IsSingleFishType(newType) || state != FishState::Free) {
        REPORT_FAULT("[Error]");
        return false;
    }
    FillRecord(*this, newType, group);
    // The king crab ignores the requested position and starts in the centre.
    InitCraft(kind == enumFishKind::KingCrab ? geometry::kCentre : pos, angle, speed);
    if (!CreateDrawing(*this, actionName)) {
        if (variant::kDetailsMissingFish && actionName == nullptr) {
            REPORT_FAULT("[Error]FishKind: %d", static_cast<int>(kind));
        } else {
            REPORT_FAULT("[Error]");
        }
        return false;
    }
    drawing::FollowBody(*this);
    // A fish given its own action gets neither a path nor craft steering here, and pathName is
    // ignored for it.
    if (actionName == nullptr) {
        if (pathName != nullptr) {
            StartPath(*this, pathName, pathGroup);
        }
        // A fish whose path is missing swims off, rather than standing for good.
        pathDriven = path.IsActive();
        craftDriven = !pathDriven;
    }

    // The king's script opens last, when the drawing, the process, the state and the counters are
    // all in place.
    process = kProcesses[CategoryOf(kind)];
    state = FishState::Swimming;
    CountFish(*this);
    if (IsKing()) {
        king::Open(*this);
    }
    return true;
}

// Clears the body before filling it, so no motion from earlier use carries over. Size and
// separation range follow the kind, type and scale, which must already be set.
void FishClass::InitCraft(ActionVector pos, float angle, float thrust) {
    body = {};
    body.width = FishKind[kind].width * scale;
    body.length = FishKind[kind].height * scale;
    body.mass = 2;
    body.dragCoefficient = 6;
    body.dragCentre = {0, -0.96F};
    body.thrustPoint = {0, -4};
    // The port and starboard points mirror each other, so steering to either side has the same
    // leverage.
    body.portPoint = {-2, 4};
    body.starboardPoint = {2, 4};
    body.thrust = thrust;
    body.orientation = angle;
    body.position = pos;
    separationRange = body.length * FishType[type].separationFactor;
}

// Accepts 0 to 9 except 7; anything else is reported and leaves the fish unchanged. None is
// accepted but changes nothing, so it does not remove a subtype.
void FishClass::SetSubtype(enumFishSubtype newSubtype, bool force) {
    const int number = static_cast<int>(newSubtype);
    if (number < 0 || number == kReservedSubtype || number > kLargestSubtype) {
        REPORT_FAULT("[Error]");
        return;
    }
    if (IsCarrier(newSubtype)) {
        if (CategoryOf(kind) != FishCategory::RegularOdds) {
            REPORT_FAULT("[Error]");
        }
        // Without force, a carrier is made only when no live fish has that subtype and the kind's
        // delay has run out. Otherwise the request is dropped without a report.
        if (force || (FishStatsNum_Special[newSubtype] == 0 && FishStatsKind_SpecialDelay[kind] <= 0)) {
            MakeCarrier(*this, newSubtype);
        }
    } else if (newSubtype != enumFishSubtype::None) {
        // The fish may have been a carrier until now, so its count is given back before the
        // subtype is replaced.
        UncountCarrier(*this);
        subtype = newSubtype;
    }
}

}  // namespace GAME_VARIANT
