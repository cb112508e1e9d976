// A seat's gun: choosing it, aiming it and firing it.
#include <utility>

#include "Classes/AppGame.h"
#include "Classes/Game/GameUI.h"
#include "Classes/Game/player.h"
#include "Classes/Game/player/SeatLooks.h"
#include "Classes/Game/sound.h"
#include "Classes/Game/weapon.h"
#include "Classes/Network/NetworkTool.h"

namespace GAME_VARIANT {
namespace {

constexpr int kFortTicksAfterShot = 30;
constexpr int kRefusalCoolDown = 10;

constexpr picture::Resize kGunChangePulse{SizeKind::Shrink, 2, 1, 1.0f / 30};
constexpr picture::Resize kLockShotPulse{SizeKind::Shrink, 1.1f, 1, 1.0f / 150};
constexpr picture::Resize kEmptyGunPulse{SizeKind::Shrink, 1.35f, 0.85f, 0.05f};
constexpr picture::Resize kEmptyCreditPulse{SizeKind::Shrink, 1.5f, 1, 0.05f};

bool IsGun(enumPlayerGun gun) {
    return gun == enumPlayerGun::Speed || gun == enumPlayerGun::Lock;
}

const GunRow& RowOf(enumPlayerGun gun) {
    return GunInfo[static_cast<int>(gun)];
}

}  // namespace

void PlayerClass::SwitchGun(enumPlayerGun next, bool byPlayer) {
    // A count other than 0 in fgLockFireCnt holds the current gun, and the request is dropped, not
    // kept for later.
    if (next == gun || fgLockFireCnt != 0) {
        return;
    }
    // Written on each switch, so SwitchGunBack also exchanges the two: calling it twice ends at
    // the gun it began with.
    gunBack = gun;
    gun = next;
    if (IsGun(gun) || gun == enumPlayerGun::None) {
        MountGun();
    } else {
        REPORT_FAULT("[Error]");
    }
    if (isMainPlayer && IsGun(gun)) {
        const bool isLockGun = gun == enumPlayerGun::Lock;
        // A switch made by the player also sets auto fire, on for the lock gun and off for the
        // speed gun. SwitchGunBack passes false and so leaves auto fire as it is.
        if (byPlayer) {
            SetAutoFire(isLockGun);
        }
        GameUIMenuSetButtonBright(MenuButton::Weapon, isLockGun);
        GameSoundPlay(isLockGun ? sound::LaserFuel : sound::GunSwitch);
    }
    // MountGun has just exchanged the aim, so the picture is turned after it.
    TurnGun();
    if (gun >= enumPlayerGun::Speed) {
        SendBetUpdate();
    }
}

// Only the speed gun is aimed; its aim is kept for it meanwhile.
void PlayerClass::MountGun() {
    ktaction_vSetShow(hLockIcon, false);
    if (gun == enumPlayerGun::Speed) {
        pipeAngle = std::exchange(pipeAngleSaved, 0);
    } else {
        pipeAngleSaved = std::exchange(pipeAngle, 0);
    }
    if (gun == enumPlayerGun::None) {
        ktaction_vSetShow(hGun, false);
        return;
    }
    ktaction_vChangeAction(hGun, RowOf(gun).idleAction, false);
    SetGunVisible(true);
    // A newly mounted gun starts without a target; one chosen before the switch is not carried
    // over.
    lockFishID = -1;
    lockFishKind = kNoLockKind;
}

void PlayerClass::SwitchGunBack() {
    SwitchGun(gunBack, false);
}

void PlayerClass::SetGunVisible(bool show) {
    // Without a gun there is nothing to show, so a request to show it is ignored.
    if (!IsGun(gun)) {
        return;
    }
    ktaction_vSetShow(hGun, show);
    if (show) {
        picture::Animate(hGun, kGunChangePulse);
    }
}

void PlayerClass::SetAutoFire(bool on) {
    autoFire = on;
    for (const int marker : hAutoEffect) {
        ktaction_vSetShow(marker, on);
    }
    if (!isMainPlayer) {
        return;
    }
    // The button is bright while auto fire is off.
    GameUIMenuSetButtonBright(MenuButton::AutoFire, !on);
    if (!on) {
        lockFishID = -1;
    }
    // Sent last, so the message carries the new autoFire.
    SendBetUpdate();
}

void PlayerClass::SendBetUpdate() const {
    if (const NetworkTool* hub = NetworkTool::getInstance(); hub != nullptr && isMainPlayer) {
        hub->playerSystem().sendUpdateBet(playerID, static_cast<int>(gun), bet, autoFire);
    }
}

void PlayerClass::SetPipeAngleByPosi(int x, int y) {
    // The lock gun follows its target, so a pointed position does not turn it.
    if (gun != enumPlayerGun::Lock) {
        AimAt(static_cast<float>(x), static_cast<float>(y));
    }
}

// A point behind the seat's edge counts as level with the fort.
void PlayerClass::AimAt(float x, float y) {
    if (!isLogin) {
        return;
    }
    const ActionVector way{x - posX, y - posY};
    // Converts a screen direction to an angle from the seat's straight ahead. At the bottom edge,
    // straight up is -90 and gives 0, and level to the right is 0 and gives 90. At the top edge,
    // straight down is 90 and gives 0. Clamping y keeps the barrel from pointing back over the
    // seat's own edge.
    pipeAngle = angle == 0 ? picture::DirectionOf({way.x, std::min(way.y, 0.0f)}) + 90
                           : picture::DirectionOf({way.x, std::max(way.y, 0.0f)}) - 90;
    shootAngle = angle + pipeAngle;
    // While fire is locked the new aim is stored but the picture keeps still; a later TurnGun
    // shows it.
    if (!IsFireLocked()) {
        TurnGun();
    }
}

void PlayerClass::ResetPipeAngle() {
    pipeAngle = 0;
    shootAngle = angle;
}

void PlayerClass::TurnGun() {
    shootAngle = angle + pipeAngle;
    ktaction_vSetRotate(hGun, shootAngle);
}

void PlayerClass::RefuseShot() {
    if (isMainPlayer) {
        // Ends auto fire, which would otherwise keep asking for a shot that the credit does not
        // cover.
        SetAutoFire(false);
        AppGame::notifyVelt("GAME.BANKRUPT");
    }
    picture::Animate(hGun, kEmptyGunPulse);
    picture::Animate(hCredit, kEmptyCreditPulse);
    fireCoolDown = kRefusalCoolDown;
}

void PlayerClass::Fire(bool) {
    if (!isLogin) {
        return;
    }
    // A credit equal to the bet still fires and can bring the seat to 0.
    if (credit < bet) {
        RefuseShot();
        return;
    }
    picture::Free(MainPlayerHint_1);
    picture::Free(MainPlayerHint_2);
    if (!IsGun(gun)) {
        if (isMainPlayer) {
            REPORT_FAULT("[Error]");
        }
        return;
    }

    const GunRow& row = RowOf(gun);
    const bool isLockGun = gun == enumPlayerGun::Lock;
    // The shot starts at the barrel's tip, not at the fort: straight ahead by muzzleDistance,
    // turned by the aim on top of the seat's angle.
    const ActionVector muzzle = OffsetPoint(0, -row.muzzleDistance, pipeAngle);
    // A gun at angle 0 points up the screen, a weapon at angle 0 down.
    if (WeaponFire(playerID, isMainPlayer, isLockGun ? enumWeaponType::Lock : enumWeaponType::Speed, muzzle,
                   shootAngle + 180, bet, isLockGun ? lockFishID : -1, lockFishKind) < 0) {
        // A negative result means that no shot was made. Leaving here, before the cool-down and
        // the charge, keeps a failed shot free and lets the next try come at once.
        return;
    }
    fireCoolDown = row.coolDownTicks;
    if (isLockGun) {
        picture::Animate(hLockIcon, kLockShotPulse);
    } else {
        ktaction_vChangeAction(hGun, row.fireAction, true);
        GameSoundPlay(sound::Shoot);
    }
    // The other seats' credit is not charged here.
    if (isMainPlayer) {
        SubCredit(bet);
    }
    WakeFort(kFortTicksAfterShot);
}

}  // namespace GAME_VARIANT
