/*
 * Flies a rocket at one chosen fish and pays for the hit when it arrives. Active refuses a target
 * that fails CheckMoving, then sets up the shot and places its picture. From then on vProcess
 * counts the frames: Fly follows the fish until the flight is over or the target is lost, and
 * after that the explosion runs its frames and the weapon ends. The steps share frame, state,
 * lockFish and lockKind.
 */
#include "Classes/Game/weapon/AuxRocketWeapon.h"

#include "Classes/Game/Pictures.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/player.h"
#include "Classes/Game/sound.h"
#include "Classes/Game/weapon.h"
#include "Classes/Game/weapon/WeaponInfo.h"

namespace GAME_VARIANT {

std::array<AuxRocketWeaponClass, 32> WeaponAuxRocket;

namespace {

constexpr int kFlightFrames = 62;

}  // namespace

void AuxRocketWeaponClass::Active(enumWeaponType kind, int ownerSeat, bool isOwn, FeverGameType game, ActionVector at,
                                  int target, int targetKind, int shotBet, int targetValue) {
    if (kind != enumWeaponType::AuxRocket) {
        REPORT_FAULT("[Error]");
    }
    if (!Fish[target].CheckMoving(target, targetKind)) {
        return;
    }
    DefaulInit(enumWeaponType::AuxRocket, ownerSeat, isOwn, game, at, 0, shotBet);
    value = targetValue;
    lockFish = target;
    lockKind = targetKind;
    GameSoundPlay(sound::DrillShoot);
    UpdatePosition();
    if (launchSound == -1) {
        launchSound = GameSoundPlay(sound::LaserShoot);
    }
}

// Eases from lastPos towards where the fish is now, so the path bends after a moving target; at
// frame 31 of 62 the progress is 0.5.
void AuxRocketWeaponClass::UpdatePosition() {
    ActionVector target;
    Fish[lockFish].GetPosition(&target.x, &target.y);
    // Must be read before Place moves the picture, or the direction of travel would come from a
    // zero difference.
    const ActionVector before = picture::PositionOf(action);
    pos = frame < kFlightFrames ? picture::EaseOut(lastPos, target, static_cast<float>(frame) / kFlightFrames) : target;
    picture::Place(action, pos);
    ktaction_vSetRotate(action, picture::DirectionOf(pos - before) + 90);
}

void AuxRocketWeaponClass::vProcess(float /*dt*/) {
    if (!IsLive()) {
        return;
    }
    ++frame;
    if (state == WeaponState::Flying) {
        Fly();
    } else if (frame >= InfoOf(type).explosionFrames) {
        End();
    }
}

void AuxRocketWeaponClass::Fly() {
    FishClass& target = Fish[lockFish];
    const bool onTarget = target.CheckMoving(lockFish, lockKind);
    if (onTarget && frame < kFlightFrames) {
        UpdatePosition();
        return;
    }
    Explore();
    // Restarting the count at 0 lets vProcess measure the explosion from its own beginning.
    Enter(WeaponState::Ending, 0);
    if (onTarget) {
        target.FGHoldedToGetted(lockFish, seat, feverType, bet, value, false);
    } else {
        // No coins will come from that fish, and the strike must not wait for them.
        REPORT_FAULT("[Error]");
        Player[seat]->AuxRocketAddScore(lockFish, value);
    }
}

}  // namespace GAME_VARIANT
