#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Action/utils.h"
#include "Classes/Game/fevergame/FeverGameType.h"
#include "Classes/Game/fish/FishTypes.h"
#include "Classes/Game/player/AuxRocket.h"
#include "Classes/Game/player/MultiKill.h"
#include "Classes/Game/player/RewardPosi.h"
#include "Classes/variant.h"

namespace morva {
class Label;
class Node;
}  // namespace morva

namespace GAME_VARIANT {

// The numbers are the server's.
enum class enumPlayerGun { None = -1, Speed = 0, Lock = 1 };

enum class enumCreditFrom { Skill = 0, Refresh = 1, BonusEnd = 2, Coins = 3 };

enum class PlayerState { Empty = 0, Playing = 1, Held = 2 };

// One seat: its fort and panels, its credit and bet, and its gun. The main seat follows the touch; the others are
// driven by the server's messages.
class PlayerClass {
public:
    static constexpr int kNoLockKind = -3;

    PlayerClass() = default;
    PlayerClass(const PlayerClass&) = delete;
    PlayerClass& operator=(const PlayerClass&) = delete;
    ~PlayerClass();

    // ---- Life cycle ----

    void Init(int seat, bool isMain);
    void Login(const std::string& name, int vipLevel, int id, int startCredit, int startBet, enumPlayerGun startGun,
               bool startAutoFire);
    // Also ends the seat's weapons, rewards, bonus games and fish.
    void Logout();
    void Reset();
    void vProcess(float dt);
    void vHaltProcess();

    // ---- Holds and locks. Calls nest. ----

    void AskHold(bool hold);
    void FeverGameOnOff(FeverGameType type, bool on);
    void LockFireFG(bool lock);
    void LockFireSys(bool lock);
    void LockBetSwitch(bool lock);
    [[nodiscard]] bool CheckBusy(bool withCredit) const;

    // ---- Gun ----

    // When the player chose the gun, auto fire follows it: on for the lock gun, off for the speed gun.
    void SwitchGun(enumPlayerGun next, bool byPlayer);
    void SwitchGunBack();
    void SetGunVisible(bool show);
    void SetAutoFire(bool on);
    void SetPipeAngleByPosi(int x, int y);
    void ResetPipeAngle();
    void ResetPipe(int newBet);
    void SetLockOn(int fish, enumFishKind kind);
    // The main seat pays its bet here; a remote seat has paid through SubCredit.
    void Fire(bool = true);

    // ---- Bet and credit ----

    void SetBet(int newBet);
    void ResetBet();
    void AddBet(bool step);
    void SubBet(bool step);
    void AddBetInTurn(bool step);
    void SubBetInTurn(bool step);
    void AddCredit(enumCreditFrom from, int amount);
    void SubCredit(int amount);

    // ---- Places ----

    // The point at an offset from the seat, turned with the seat. The live position is the shaken one.
    [[nodiscard]] ActionVector OffsetPoint(float x, float y, float extraAngle = 0, bool useLive = false) const;
    void GetPosOffset(float x, float y, float* outX, float* outY, float extraAngle, bool useLive, bool = false) const;
    void EarthquakeActive(float strength);
    void EarthquakeProcess();

    void RewardPosiInit() { rewardPosi.Init(playerID); }
    void RewardPosiReset() { rewardPosi.Reset(); }
    [[nodiscard]] int RewardPosiIndGet() { return rewardPosi.GetInd(); }
    void RewardPosiGet(int slot, float* x, float* y) const { rewardPosi.GetPosition(slot, x, y); }
    void RewardSetBigGap(int slot) { rewardPosi.SetBigGap(slot); }
    void RewardPosiRelease(int slot) { rewardPosi.ReleaseInd(slot); }
    bool RewardPosiUpdate(int* slot, float* x, float* y) { return rewardPosi.Update(slot, x, y); }
    [[nodiscard]] int RewardPosiGetPoolValue(int slot) const { return rewardPosi.GetIndexPoolValue(slot); }

    // ---- Rocket strikes; defined only where variant::kHasAuxRocket ----

    // The targets are pool indices. A target that is gone (also -1) still pays its multiple.
    void AuxRocketActive(const std::vector<int>& targets, const std::vector<int>& multiples, int strikeBet);
    void AuxRocketAddScore(int fish, int score);

    [[nodiscard]] float GetShootAngle() const { return shootAngle; }
    [[nodiscard]] float GetPipeAngle() const { return pipeAngle; }
    [[nodiscard]] int GetNowBet() const { return bet; }
    [[nodiscard]] PlayerState GetPlayerState() const { return playerState; }
    [[nodiscard]] int GetPlayerHodledCnt() const { return holdedCnt; }
    [[nodiscard]] int GetPlayerFGLockFireCnt() const { return fgLockFireCnt; }

    int playerID = 0;
    bool isMainPlayer = false;
    bool isLogin = false;
    int serverID = 0;
    PlayerState playerState = PlayerState::Empty;
    int credit = 0;
    int bet = 0;
    bool betChanged = false;  // by the buttons, and not yet sent

    float angle = 0;
    float posX = 0;  // displaced while the fort shakes
    float posY = 0;
    float homeX = 0;
    float homeY = 0;
    float quakeStrength = 0;
    int quakeStep = 0;
    int fortIdleTimer = 0;

    enumPlayerGun gun = enumPlayerGun::Speed;
    enumPlayerGun gunBack = enumPlayerGun::Speed;
    float pipeAngle = 0;  // relative to the seat
    float pipeAngleSaved = 0;
    float shootAngle = 0;
    int fireCoolDown = 0;
    bool autoFire = false;
    int lockFishID = -1;
    int lockFishKind = kNoLockKind;  // the filter of FishClass::CheckMoving
    int lockTimeOut = 0;

    int holdedCnt = 0;
    int fgLockFireCnt = 0;
    int sysLockFire = 0;
    int betSwitchLockCnt = 0;
    int feverGameCnt = 0;
    std::array<int, kFeverGameTypeCount> feverGameTypeCnt{};

    MultiKillControlClass multiKill;
    RewardPosiClass rewardPosi;
    std::array<AuxRocketClass, variant::kAuxRocketsPerSeat> auxRocket;

    // Action handles. They belong to the animation layer, which frees them when the game is left.
    std::array<int, 2> hFortBase{-1, -1};
    std::array<int, 2> hAutoEffect{-1, -1};
    std::array<int, 3> hScoreUI{-1, -1, -1};
    std::array<int, 4> hBetButton{-1, -1, -1, -1};  // two frames, add, subtract
    int hMagazine = -1;
    int hGun = -1;
    int hPlayerNumber = -1;
    int hCredit = -1;
    int hBetUI = -1;
    int hBet = -1;
    int hLockIcon = -1;
    int hAuxRocket = -1;
    int hVipLv = -1;
    float autoEffectOffsetX = 0;
    float autoEffectOffsetY = 0;
    std::shared_ptr<morva::Node> nameBox;
    std::shared_ptr<morva::Label> nameLabel;

private:
    enum class TouchUse { Free, Taken, TakenByBetButton };

    void ClearCounters();
    void StepTimers();
    void StepState(bool touchTaken);
    void Play(bool touchTaken);
    [[nodiscard]] bool IsFireLocked() const { return fgLockFireCnt != 0 || sysLockFire != 0; }

    void BuildFort();
    void BuildBetPanel();
    void BuildBetButtons();
    void BuildStartHints();
    void BuildCreditPanel();
    void BuildNamePlate();
    void BuildAuxRockets();
    void ShowName(const std::string& name, int vipLevel);
    void HideName();
    void WakeFort(int ticks);
    void PauseFort(bool pause) const;
    void RestorePlace();
    void PlaceFort() const;

    bool ReadTouch();
    TouchUse ReadButtons();
    TouchUse PressBetButton(void (PlayerClass::*stepBet)(bool));
    void SwapGun();
    void FollowTouch();
    void FireByTouch();

    void AimAt(float x, float y);
    void TurnGun();
    void MountGun();
    void RefuseShot();
    void SendBetUpdate() const;

    void PickLockTarget(ActionVector point);
    void ScanForLockTarget();
    void KeepMainLock();
    void KeepRemoteLock();
    void ShowLockPicture(enumFishSubtype subtype, int kind) const;
    [[nodiscard]] bool IsLockTargetValid() const;

    [[nodiscard]] static int LeastBet();
    void SelectBet(int index);
    void RaiseBetToFloor();
};

}  // namespace GAME_VARIANT
