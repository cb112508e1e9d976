/*
 * Hits one chosen fish at the moment of firing, then keeps a beam drawn between gun and fish for a
 * few ticks. Active checks the target, sets up the shared state through DefaulInit, builds the
 * pictures, lays them out with UpdateThread and nets the fish. After that vProcess only follows
 * the fish and never nets again. The shot leaves through Ending, whose tick calls End, which in
 * turn frees the extra pictures through ExtraEnd.
 */
#include "Classes/Game/weapon/LockWeapon.h"

#include "Classes/Game/Pictures.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/sound.h"
#include "Classes/Game/weapon.h"
#include "Classes/Game/weapon/WeaponInfo.h"

namespace GAME_VARIANT {
namespace {

constexpr picture::Tint kThreadTint{250, 135, 251};
// Of the thread's picture at scale 1.
constexpr float kThreadLength = 460;
constexpr int kThreadFrames = 11;

// The fish's middle, or the part of it nearest to the gun while the middle is off the screen.
ActionVector AimPoint(const FishClass& fish, ActionVector gun) {
    ActionVector point;
    fish.GetPosition(&point.x, &point.y);
    if (point.x <= 0 || point.x > picture::kScreenWidth || point.y < 0 || point.y > picture::kScreenHeight) {
        fish.GetClosestBlockPosition(gun, &point.x, &point.y);
    }
    return point;
}

}  // namespace

void LockWeaponClass::Active(enumWeaponType kind, int ownerSeat, bool isOwn, FeverGameType game, ActionVector at,
                             int target, int targetKind, int shotBet) {
    if (kind != enumWeaponType::Lock) {
        REPORT_FAULT("[Error]");
    }
    // Must precede DefaulInit, which makes the slot live and counts it for the seat. A refused
    // shot thus leaves the slot as it was, and a caller can tell by IsLive.
    if (!Fish[target].CheckMoving(target, targetKind)) {
        return;
    }
    DefaulInit(enumWeaponType::Lock, ownerSeat, isOwn, game, at, 0, shotBet);
    lockFish = target;
    lockKind = targetKind;

    const WeaponInfoRow& info = InfoOf(type);
    const auto start = [&](const char* name, float degrees) {
        return picture::Start(pos, {WeaponActionGroup, name, info.priority, 1, degrees});
    };
    const auto bubbleAngle = static_cast<float>(GetRandomNumber(1, 360));
    startBubble = start(info.explosion, bubbleAngle);
    targetBubble = start(info.explosion, angle);
    threadGlow = start(info.action, angle);
    startBubble2 = start(info.explosion, bubbleAngle);
    targetBubble2 = start(info.explosion, angle);
    for (const int handle : {action, startBubble, targetBubble, threadGlow, startBubble2, targetBubble2}) {
        picture::Paint(handle, kThreadTint);
    }
    for (const int handle : {threadGlow, startBubble2, targetBubble2}) {
        ktaction_vSetTgaMode(handle, ActionBlend::Additive);
    }

    UpdateThread();
    GameSoundPlay(sound::LaserShoot);
    // Offline this may catch the fish at once, so the thread is laid out on it beforehand.
    NetFish(0, lockFish);
}

void LockWeaponClass::UpdateThread() {
    const ActionVector target = AimPoint(Fish[lockFish], pos);
    const ActionVector way{target.x - pos.x, target.y - pos.y};
    // This is half a turn away from the angle of a bullet flying the same way, which WallReflect
    // gets by subtracting 90.
    const float degrees = picture::DirectionOf(way) + 90;
    for (const int thread : {action, threadGlow}) {
        ktaction_vSetRotate(thread, degrees);
        // Only the length is stretched: a fish 230 away gives a rate of 230 / 460 = 0.5.
        ktaction_vSetRate(thread, 1, way.Length() / kThreadLength);
    }
    for (const int bubble : {targetBubble, targetBubble2}) {
        picture::Place(bubble, target);
        ktaction_vSetRotate(bubble, degrees);
    }
}

void LockWeaponClass::vProcess(float /*dt*/) {
    if (state != WeaponState::Flying) {
        End();
        return;
    }
    ++frame;
    const bool onTarget = Fish[lockFish].CheckMoving(lockFish, lockKind);
    if (onTarget) {
        UpdateThread();
    }
    // A lost target ends the shot early, with the thread left where it was last drawn. Otherwise
    // the eleventh tick ends it, and End follows on the twelfth.
    if (!onTarget || frame == kThreadFrames) {
        Enter(WeaponState::Ending, 0);
    }
}

void LockWeaponClass::ExtraEnd() {
    for (int* handle : {&threadGlow, &startBubble, &targetBubble, &startBubble2, &targetBubble2}) {
        picture::Free(*handle);
    }
}

}  // namespace GAME_VARIANT
