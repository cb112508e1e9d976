// The lock gun's target: picked by touch, found again by kind, or named by the server for another seat.
#include <optional>

#include "Classes/Game/fish.h"
#include "Classes/Game/player/SeatLooks.h"

namespace GAME_VARIANT {
namespace {

constexpr float kFingerRadius = 5;
constexpr int kMostCandidates = 5;
constexpr enumFishKind kSmallestLockable = enumFishKind::AnglerFish;
constexpr int kRemoteLockTicks = 60;
constexpr std::uint8_t kLostTargetAlpha = 128;

// The icon's pictures are the two carriers, then the kinds from the smallest lockable one on.
constexpr int kVortexPicture = 0;
constexpr int kFlashPicture = 1;
constexpr int kFirstKindPicture = 2;

// The server's further subtypes mark the fish that stand in for a crab or a dragon.
constexpr std::array kCrabSubtypes{3, 4, 5, 6, 8};
constexpr int kDragonSubtype = 9;

// The filter that finds more fish like this one. Empty for a subtype that cannot be locked.
std::optional<int> LockKindOf(enumFishSubtype subtype, int kind) {
    switch (subtype) {
        case enumFishSubtype::None:
            return kind >= kLockAnyBoss ? kLockAnyBoss : std::min(kind, kLockAnyDragon);
        case enumFishSubtype::Vortex:
            return kLockAnyVortexCarrier;
        case enumFishSubtype::Flash:
            return kLockAnyFlashCarrier;
    }
    if (std::ranges::count(kCrabSubtypes, static_cast<int>(subtype)) > 0) {
        return kLockAnyCrab;
    }
    return static_cast<int>(subtype) == kDragonSubtype ? std::optional(kLockAnyDragon) : std::nullopt;
}

bool IsKindGroup(int lockKind) {
    return lockKind == kLockAnyCrab || lockKind == kLockAnyDragon || lockKind == kLockAnyBoss;
}

// A lock on one plain kind passes over that kind's carriers.
bool MatchesLock(const FishClass& fish, int lockKind) {
    return fish.CheckMoving(fish.id, lockKind) && (lockKind < 0 || IsKindGroup(lockKind) || !fish.IsSpecial());
}

// The highest kind among the first few lockable fish under the finger.
const FishClass* FishUnderFinger(ActionVector point) {
    const FishClass* best = nullptr;
    int candidates = 0;
    for (const FishClass& fish : Fish) {
        if (!fish.IsMoving() || (fish.kind < kSmallestLockable && !fish.IsSpecial()) ||
            !fish.HittedByBullet(point, kFingerRadius)) {
            continue;
        }
        if (best == nullptr || fish.kind > best->kind) {
            best = &fish;
        }
        if (++candidates == kMostCandidates) {
            break;
        }
    }
    return best;
}

void SetAlpha(int handle, std::uint8_t alpha) {
    ktaction_vSetAlpha(handle, alpha, 1, false);
}

}  // namespace

void PlayerClass::ShowLockPicture(enumFishSubtype subtype, int kind) const {
    if (!LockKindOf(subtype, kind)) {
        REPORT_FAULT("[Error]");
    } else if (subtype == enumFishSubtype::Vortex) {
        ktaction_vChangeBasePicIndex(hLockIcon, kVortexPicture);
    } else if (subtype == enumFishSubtype::Flash) {
        ktaction_vChangeBasePicIndex(hLockIcon, kFlashPicture);
    } else {
        ktaction_vChangeBasePicIndex(hLockIcon,
                                     std::max(kFirstKindPicture + kind - static_cast<int>(kSmallestLockable), 0));
    }
}

bool PlayerClass::IsLockTargetValid() const {
    return Fish[lockFishID].CheckMoving(lockFishID, lockFishKind);
}

void PlayerClass::PickLockTarget(ActionVector point) {
    const FishClass* fish = FishUnderFinger(point);
    if (fish == nullptr) {
        return;
    }
    const int kind = static_cast<int>(fish->kind);
    lockFishID = fish->id;
    lockFishKind = LockKindOf(fish->subtype, kind).value_or(lockFishKind);
    ktaction_vSetShow(hLockIcon, true);
    SetAlpha(hLockIcon, picture::kOpaque);
    ShowLockPicture(fish->subtype, kind);
}

// The last match in the pool wins.
void PlayerClass::ScanForLockTarget() {
    const auto fish =
        std::find_if(Fish.rbegin(), Fish.rend(), [this](const FishClass& at) { return MatchesLock(at, lockFishKind); });
    if (fish == Fish.rend()) {
        return;
    }
    lockFishID = fish->id;
    SetAlpha(hLockIcon, picture::kOpaque);
    if (IsKindGroup(lockFishKind)) {
        ShowLockPicture(enumFishSubtype::None, static_cast<int>(fish->kind));
    }
}

void PlayerClass::KeepMainLock() {
    if (gun != enumPlayerGun::Lock || lockFishKind == kNoLockKind) {
        return;
    }
    if (autoFire && lockFishID < 0) {
        ScanForLockTarget();
    }
    if (lockFishID >= 0 && !IsLockTargetValid()) {
        lockFishID = -1;
        SetAlpha(hLockIcon, kLostTargetAlpha);
    }
}

void PlayerClass::KeepRemoteLock() {
    if (lockTimeOut == 0 || lockFishID < 0 || !IsLockTargetValid()) {
        lockFishID = -1;
        ktaction_vSetShow(hLockIcon, false);
    } else if (fireCoolDown == 0) {
        Fire();
    }
}

void PlayerClass::SetLockOn(int fish, enumFishKind kind) {
    if (!isLogin) {
        return;
    }
    SwitchGun(enumPlayerGun::Lock, true);
    if (lockFishID != fish) {
        if (lockFishID < 0) {
            ktaction_vSetShow(hLockIcon, true);
        }
        lockFishID = fish;
        lockFishKind = static_cast<int>(kind);
        ShowLockPicture(Fish[fish].subtype, lockFishKind);
    }
    if (!isMainPlayer) {
        lockTimeOut = kRemoteLockTicks;
    }
}

}  // namespace GAME_VARIANT
