// A seat's life cycle, its states and its tick.
#include "Classes/Game/player/PlayerClass.h"

#include "Classes/Game/fevergame.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/player.h"
#include "Classes/Game/player/SeatLooks.h"
#include "Classes/Game/scene/QuakeTable.h"
#include "Classes/Game/tool.h"
#include "Classes/Game/weapon.h"

namespace GAME_VARIANT {
namespace {

constexpr int kFortTicksAfterReset = 60;

}  // namespace

void PlayerClass::Init(int seat, bool isMain) {
    playerID = seat;
    isMainPlayer = isMain;
    RestorePlace();
    homeX = posX;
    homeY = posY;
    ClearCounters();
    bet = 0;
    gun = enumPlayerGun::Speed;
    gunBack = gun;
    fortIdleTimer = 0;

    BuildFort();
    BuildBetPanel();
    if (isMain) {
        BuildBetButtons();
        BuildStartHints();
    }
    BuildCreditPanel();
    BuildNamePlate();
    if constexpr (variant::kHasAuxRocket) {
        BuildAuxRockets();
    }
    SetAutoFire(false);
    multiKill.Init(seat);
    RewardPosiInit();
}

// Leaves bet and gun alone: Init sets them itself, and Reset does so through ResetPipe.
void PlayerClass::ClearCounters() {
    playerState = PlayerState::Empty;
    isLogin = false;
    credit = 0;
    betChanged = false;
    holdedCnt = 0;
    feverGameCnt = 0;
    feverGameTypeCnt = {};
    fireCoolDown = 0;
    fgLockFireCnt = 0;
    sysLockFire = 0;
    betSwitchLockCnt = 0;
    lockFishID = -1;
    lockTimeOut = 0;
    lockFishKind = kNoLockKind;
    quakeStep = SceneQuakeTotal;
    pipeAngleSaved = 0;
    ResetPipeAngle();
}

// A repeated login with the same id changes nothing. A different id on a taken seat is reported,
// and the newcomer's values then replace the old ones.
void PlayerClass::Login(const std::string& name, int vipLevel, int id, int startCredit, int startBet,
                        enumPlayerGun startGun, bool startAutoFire) {
    if (isLogin) {
        if (id == serverID) {
            return;
        }
        REPORT_FAULT("[Error]Player::PlayerClass::Login -> SeatId: %d, clientId: %d, serverID: %d", playerID, serverID,
                     id);
    }
    isLogin = true;
    serverID = id;
    credit = startCredit;
    bet = startBet;
    if (isMainPlayer) {
        PlayerBetIndex = static_cast<int>(std::ranges::find(PlayerBetList, bet) - PlayerBetList.begin());
    }
    ShowName(name, vipLevel);
    if (startGun == enumPlayerGun::Speed || startGun == enumPlayerGun::Lock) {
        SwitchGun(startGun, true);
    }
    // This must follow SwitchGun, which sets auto fire itself when told that the player chose the
    // gun.
    SetAutoFire(startAutoFire);
}

// The seat's objects are cleared while its counters still stand; Reset then zeroes whatever holds
// and locks are left.
void PlayerClass::Logout() {
    isLogin = false;
    WeaponPlayerCelar(playerID);
    ToolPlayerClear(playerID);
    FeverGamePlayerClear(playerID);
    FishPlayerClear(playerID);
    if constexpr (variant::kHasAuxRocket) {
        for (AuxRocketClass& strike : auxRocket) {
            strike.End();
        }
    }
    HideName();
    Reset();
}

void PlayerClass::Reset() {
    ClearCounters();
    RestorePlace();
    PlaceFort();
    // The gatherings give their slots back before the slot counts are zeroed. In the other order a
    // release would take a count from 0 to -1, which RewardPosiClass::Update reports as a pool
    // error.
    multiKill.Reset();
    RewardPosiReset();
    ResetPipe(0);
    SetAutoFire(false);
}

void PlayerClass::ResetPipe(int newBet) {
    pipeAngle = 0;
    pipeAngleSaved = 0;
    TurnGun();
    SetBet(newBet);
    SwitchGun(enumPlayerGun::Speed, true);
    WakeFort(kFortTicksAfterReset);
}

void PlayerClass::AskHold(bool hold) {
    CountNested(holdedCnt, hold);
}

// CheckBusy reads the total, while the second count tells the types apart. A type outside the
// array makes at() throw.
void PlayerClass::FeverGameOnOff(FeverGameType type, bool on) {
    CountNested(feverGameCnt, on);
    CountNested(feverGameTypeCnt.at(static_cast<std::size_t>(type)), on);
}

// Fire stays locked while this count or the system one is not zero, so neither source can undo the
// other's lock.
void PlayerClass::LockFireFG(bool lock) {
    CountNested(fgLockFireCnt, lock);
}

// Without nesting the count is a plain flag: after two locks a single unlock gives 0, where nested
// calls would leave 1.
void PlayerClass::LockFireSys(bool lock) {
    if constexpr (variant::kSystemFireLockNests) {
        CountNested(sysLockFire, lock);
    } else {
        sysLockFire = lock ? 1 : 0;
    }
}

bool PlayerClass::CheckBusy(bool withCredit) const {
    return (withCredit && credit > 0) || WeaponStatsCheckPlayer(playerID) || feverGameCnt != 0 ||
           !multiKill.CheckIdle() || IsFireLocked();
}

ActionVector PlayerClass::OffsetPoint(float x, float y, float extraAngle, bool useLive) const {
    const SeatPlace& place = PlayerInfo[playerID];
    const ActionVector origin = useLive ? ActionVector{posX, posY} : ActionVector{place.x, place.y};
    ToolRotatePos(angle + extraAngle, &x, &y);
    return origin + ActionVector{x, y};
}

void PlayerClass::GetPosOffset(float x, float y, float* outX, float* outY, float extraAngle, bool useLive, bool) const {
    const ActionVector point = OffsetPoint(x, y, extraAngle, useLive);
    *outX = point.x;
    *outY = point.y;
}

void PlayerClass::vProcess(float dt) {
    // Credit and bet are printed before the tick's work, so a change made by a shot in this tick
    // shows one tick later.
    ktaction_vPrintf(hCredit, "%8d", credit);
    ktaction_vPrintf(hBet, "%d", bet);
    const bool touchTaken = isMainPlayer && ReadTouch();
    StepTimers();
    StepState(touchTaken);
    multiKill.Process(dt);
    EarthquakeProcess();
    if constexpr (variant::kHasAuxRocket) {
        for (AuxRocketClass& strike : auxRocket) {
            strike.Process();
        }
    }
}

void PlayerClass::vHaltProcess() {
    credit = 0;
}

// Runs before StepState, so Play sees the lowered counts: a remote lock set to 60 reaches 0 in the
// sixtieth tick and is dropped in that same tick.
void PlayerClass::StepTimers() {
    fireCoolDown = std::max(fireCoolDown - 1, 0);
    lockTimeOut = std::max(lockTimeOut - 1, 0);
    // Zero means stopped, so the fort is paused once, on the step from 1 to 0.
    if (fortIdleTimer > 0 && --fortIdleTimer == 0) {
        PauseFort(true);
    }
}

// A change of state uses up the tick, so play resumes one tick after the hold count is seen at 0.
// A seat without a login stays in Playing while credit, weapons, bonus games, gatherings or a fire
// lock remain.
void PlayerClass::StepState(bool touchTaken) {
    switch (playerState) {
        case PlayerState::Empty:
            if (isMainPlayer || isLogin) {
                ktaction_vSetShow(hPlayerNumber, true);
                playerState = PlayerState::Playing;
            } else {
                credit = 0;
            }
            break;
        case PlayerState::Playing:
            if (holdedCnt != 0) {
                playerState = PlayerState::Held;
            } else if (isLogin || CheckBusy(true)) {
                Play(touchTaken);
            } else {
                if (bet < LeastBet()) {
                    SetBet(LeastBet());
                }
                playerState = PlayerState::Empty;
            }
            break;
        case PlayerState::Held:
            if (holdedCnt == 0) {
                playerState = PlayerState::Playing;
            }
            break;
    }
}

// The bet floor and the lock are settled before the shot that depends on them. The main seat keeps
// its lock even while fire is locked, and a touch already taken does not fire as well. A remote
// seat acts here with the lock gun only.
void PlayerClass::Play(bool touchTaken) {
    RaiseBetToFloor();
    if (isMainPlayer) {
        KeepMainLock();
        if (!touchTaken && !IsFireLocked()) {
            FireByTouch();
        }
    } else if (gun == enumPlayerGun::Lock) {
        KeepRemoteLock();
    }
}

}  // namespace GAME_VARIANT
