/*
 * Runs a crab from its pop-out to its single shot, as states that Step dispatches tick by tick.
 * Approach and Mount bring it to the seat in the gun's place. Arm then parts the paths: the local
 * seat goes through CountDown and Aim, another seat through AwaitShot, and both meet at Trigger.
 * From there StepShot of the derived game is in charge until Done.
 */
#include "Classes/Game/fevergame/CrabGun.h"

#include "Classes/KeyboardTest.h"
#include "Classes/Network/NetworkTool.h"

namespace GAME_VARIANT {
namespace {

constexpr int kPopOutPriority = PrizePriority(153);
constexpr int kMountedPriority = SeatPriority(207);
// The crab appears at this scale, and again when it is mounted, and shrinks to its own size.
constexpr float kEntryScale = 2;
constexpr float kMuzzleDistance = 20;

constexpr int kPopOutTicks = 60;
constexpr int kApproachTicks = 60;
constexpr float kSettleTicks = 30;

bool IsTouchDown() {
    return GameMouse->getStatus(enumMouseTouch::Finger);
}

}  // namespace

void CrabGunGame::Begin(const FeverGameEntry& entry) {
    m_crabAction = Picture({FevergameActionGroup, m_style.popOutAction, kPopOutPriority, kEntryScale}, entry.posi);
    m_crabAction.Upright();
    GoTo(State::Approach, kPopOutTicks);
}

void CrabGunGame::Step() {
    switch (const auto state = CurrentState<State>()) {
        case State::Approach:
            return Approach();
        case State::Mount:
            return Mount();
        case State::Arm:
            return Arm();
        case State::CountDown:
            return CountDown();
        case State::Aim:
            return Aim();
        case State::AwaitShot:
            // The count runs down on every tick, so a shot that is never signalled still goes off
            // when it reaches zero.
            return GoToIf(--TimeCount <= 0 || OtherFireFlag, State::Trigger);
        case State::Done:
            return End();
        default:
            return StepShot(state);
    }
}

void CrabGunGame::Approach() {
    m_crabAction.GlideTo(GetOffsetPosi(0, m_style.landingY), kApproachTicks);
    // A step of 1/60 brings the scale from 2 to 1 in 60 ticks, just as the glide lands.
    m_crabAction.Resize(SizeKind::Shrink, kEntryScale, 1, 1.0F / kApproachTicks);
    GameSoundPlay(m_style.approachSound);
    GoTo(State::Mount, kApproachTicks + 1);
}

void CrabGunGame::Mount() {
    TakeGun();
    m_crabAction = Picture({FevergameActionGroup, m_style.mountedAction, kMountedPriority}, GetOffsetPosi(0, 0));
    m_crabAction.Resize(SizeKind::Shrink, kEntryScale, 1, 1 / kSettleTicks).TurnTo(SeatAngle());
    OpenBanner(m_style.banner, GetOffsetPosi(0, kBannerY));
    MoveBanner(GetOffsetPosi(0, kBannerY));
    GoTo(State::Arm, m_style.mountTicks);
}

void CrabGunGame::Arm() {
    Seat().ResetPipeAngle();
    if (IsMainSeat()) {
        m_timeLimit = TimeLimit(GetOffsetPosi(0, kBannerY));
        TimeCount = kOwnTurnTicks;
        GoTo(State::CountDown);
    } else {
        // Drops a signal from before the gun was armed, so that it cannot cut the wait short.
        OtherFireFlag = false;
        TimeCount = kOtherTurnTicks;
        GoTo(State::AwaitShot);
    }
}

void CrabGunGame::CountDown() {
    m_timeLimit.Show(--TimeCount);
    if (IsTouchDown() || TimeCount <= 0) {
        m_timeLimit.Hide();
        GoTo(State::Aim);
    }
}

void CrabGunGame::Aim() {
    TurnGun(Seat().GetShootAngle());
    // A held finger keeps the gun turning, and the first tick without one fires. When the
    // countdown ran out untouched, that is the first tick here.
    if (IsTouchDown()) {
        return;
    }
    if (const NetworkTool* hub = NetworkTool::getInstance()) {
        SendShot(hub->skillSystem(), Muzzle());
    }
    // Taken without a hub as well: the shot is then not sent, but still plays here.
    GoTo(State::Trigger);
}

void CrabGunGame::SetPipeAngle(int player, float x, float y) {
    TurnGun(AimGun(player, x, y));
}

ActionVector CrabGunGame::Muzzle() const {
    return AlongBarrel(kMuzzleDistance);
}

void CrabGunGame::ReportAndReturnGun(int score) {
    ReportOnBanner(GetOffsetPosi(0, kBannerY, 0, kBannerReportDrop), score);
    m_crabAction.Hide();
    ReturnGun();
}

void CrabGunGame::Release() {
    m_crabAction.Free();
    m_timeLimit = {};
    EndCarrier();
}

}  // namespace GAME_VARIANT
