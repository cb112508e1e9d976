// What the local player's finger does to the main seat.
#include "Classes/Game/player/SeatLooks.h"
#include "Classes/KeyboardTest.h"
#include "platform/engine/Sprite.h"

namespace GAME_VARIANT {
namespace {

bool IsHeld() {
    return GameMouse->getStatus(enumMouseTouch::Finger);
}

// Answers true only to the first who asks after each press.
bool TakeFreshPress() {
    return GameMouse->getPulseStatus(enumMouseTouch::Finger);
}

bool IsTouched(int handle) {
    return GameMouse->touchSprite(ActionGetccSprite(handle).get());
}

}  // namespace

// True when a button has taken the touch.
bool PlayerClass::ReadTouch() {
    const TouchUse use = IsFireLocked() || !IsHeld() ? TouchUse::Free : ReadButtons();
    if (betChanged && use != TouchUse::TakenByBetButton) {
        betChanged = false;
        SendBetUpdate();
    }
    if (use == TouchUse::Free && IsHeld()) {
        FollowTouch();
    }
    return use != TouchUse::Free;
}

PlayerClass::TouchUse PlayerClass::ReadButtons() {
    if (IsTouched(hBetButton[kAddButton])) {
        return PressBetButton(&PlayerClass::AddBet);
    }
    if (IsTouched(hBetButton[kSubtractButton])) {
        return PressBetButton(&PlayerClass::SubBet);
    }
    if (std::ranges::none_of(hFortBase, IsTouched)) {
        return TouchUse::Free;
    }
    if (TakeFreshPress()) {
        SwapGun();
    }
    return TouchUse::Taken;
}

PlayerClass::TouchUse PlayerClass::PressBetButton(void (PlayerClass::*stepBet)(bool)) {
    if (betSwitchLockCnt != 0) {
        return TouchUse::Taken;
    }
    (this->*stepBet)(TakeFreshPress());
    SetAutoFire(false);
    betChanged = true;
    return TouchUse::TakenByBetButton;
}

void PlayerClass::SwapGun() {
    if (gun == enumPlayerGun::Lock) {
        SwitchGun(enumPlayerGun::Speed, true);
    } else if (gun == enumPlayerGun::Speed) {
        SwitchGun(enumPlayerGun::Lock, true);
    } else {
        REPORT_FAULT("[Error]");
    }
}

void PlayerClass::FollowTouch() {
    int x = 0;
    int y = 0;
    GameMouse->getCurPos(x, y, true);
    ActionVector point{static_cast<float>(x), static_cast<float>(y)};
    // For a seat at the top the whole game layer is turned about the middle of the screen.
    if (angle != 0) {
        point = picture::kScreenCentre * 2 - point;
    }
    if (gun == enumPlayerGun::Lock) {
        PickLockTarget(point);
    } else {
        AimAt(point.x, point.y);
    }
}

void PlayerClass::FireByTouch() {
    const bool ready = fireCoolDown == 0;
    if (gun == enumPlayerGun::Lock) {
        if (ready && lockFishID >= 0) {
            Fire();
        }
    } else if (gun == enumPlayerGun::Speed && (TakeFreshPress() || (ready && (IsHeld() || autoFire)))) {
        Fire();
    }
}

}  // namespace GAME_VARIANT
