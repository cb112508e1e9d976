#pragma once

#include <memory>
#include <string>

#include "Classes/Action/ktaction.h"
#include "Classes/Game/fevergame/FeverGameType.h"
#include "Classes/Game/fish/FishTables.h"
#include "Classes/Game/fish/PathClass.h"
#include "Classes/Game/fish/RigidBody2D.h"
#include "Classes/Game/fish/SyncList.h"

namespace morva {
class SkeletonAnimation;
}  // namespace morva

namespace GAME_VARIANT {

// In place of the odds of a capture: the odds of the fish's kind.
inline constexpr int kOddsOfKind = -1;
inline constexpr int kNoFlockGroup = -1;

// One record of the pool Fish. It is drawn by an action slot or by a skeleton, and moved by its body, by its path or
// by its drawing alone. A transition that is called in the wrong state is reported and made all the same.
// Game thread only.
class FishClass {
public:
    void Init(int poolIndex);

    // ---- Activation ----

    // With `actionName` that action alone moves the fish; with `pathName` it follows that path, of `pathGroup` or of
    // its kind's group; with neither it swims. Reports and stays free when the kind's content is not loaded.
    bool Active(enumFishType newType, ActionVector pos, float angle, int group, const char* actionName = nullptr,
                const char* pathName = nullptr, CActionGroup* pathGroup = nullptr);
    void InitCraft(ActionVector pos, float angle, float thrust);
    // Unless forced, a carrier is refused while another of its subtype swims or its kind's special delay runs.
    void SetSubtype(enumFishSubtype newSubtype, bool force);
    // Backs a new fish up along its line of travel until it is just off the screen.
    void MoveToScreenOut();
    void SetServerID(int value) { serverID = value; }
    [[nodiscard]] int GetServerID() const { return serverID; }
    void SetSyncParam(const std::string& text);
    void SetDelaySyncTime(int seconds);
    void SetStayTime(float seconds) { maxExistTime = seconds; }
    void SetStayTime(int ticks);
    void SetPrepareTime(float seconds) { prepareTime = seconds; }
    void SetIntParamer1(int value) { intParamer1 = value; }
    static void SpineCallBackFun_DragonTurtle(const std::string& animation, const std::string& event);

    // ---- The tick ----

    void vProcess_RegularOdds(float dt);
    void vProcess_RandomOdds(float dt);
    void vProcess_ToolFish(float dt);
    void vProcess_KingFish(float dt);
    // Decides how many steps this tick runs: more than one while the fish catches up with the server.
    void UpdateDelaySync();
    void Update_General(float dt);
    void Update_FastLeave();
    void Update_Effect(float dt);
    // Ends a swimming fish that has had its time and is `margin` body lengths off the screen. True when it did.
    bool EdgeCheck(float margin, bool end);

    // ---- Capture ----

    // `extra` goes to the bonus game of a drill crab or a carrier.
    void Geted(int bySeat, FeverGameType byGame, int withBet, int withOdds, bool half, int extra, float);
    void FGHolded(int bySeat, FeverGameType byGame);
    void FGHoldedToHolded(int fishId, int bySeat, FeverGameType byGame, int withBet, int withOdds, bool);
    void FGHoldedToGetted(int fishId, int bySeat, FeverGameType byGame, int withBet, int withOdds, bool half);
    void Holded(int bySeat, FeverGameType byGame, int withBet, int withOdds, bool);
    void HoldToGet(int fishId);
    void HoldToEnd(int fishId);
    // Makes a caught king start its own bonus game instead of paying out.
    void BeingTessaro(int bySeat, bool on);
    void FastLeave();
    void ToEnd();
    void End();
    // Takes a swimming fish off the live counters, unless it is a crab or a king: those count until they end.
    void StatsSubtract();

    // ---- Score and payout ----

    void SetDieStayTime(int ticks);
    void PauseDieStayTime() { dieStayTime = kDieStayPaused; }
    void ReplayDieStayTime(int ticks) { dieStayTime = stateTick + ticks; }
    void SetGameType(FeverGameType value) { gameType = value; }
    void SetSystemScore(int value) { systemScore = value; }
    void SetReportSystem(bool on) { reportSystem = on; }
    void SetDropIconRandTime(bool on) { dropIconRandTime = on; }
    void SetScoreBinding(bool on) { scoreBinding = on; }
    void SetScorePriority(int priority);
    void SetScorePosition(float x, float y);
    [[nodiscard]] int GetScore() const { return score; }
    void CntScoreStart() { CountScoreInit(false); }
    [[nodiscard]] bool GetCntScoreFinish() const { return cntScoreFinish; }
    // `onBoard` is for a king, whose number lies on its title instead of on a plate of its own.
    void CountScoreInit(bool onBoard);
    void CountScoreProcess();

    // ---- Queries ----

    [[nodiscard]] int GetSubtype() const { return static_cast<int>(subtype); }
    [[nodiscard]] bool IsSpecial() const { return subtype != enumFishSubtype::None; }
    [[nodiscard]] bool IsTool() const { return CategoryOf(kind) == FishCategory::Tool; }
    [[nodiscard]] bool IsKing() const { return CategoryOf(kind) == FishCategory::King; }
    [[nodiscard]] bool IsMoving() const { return state == FishState::Swimming || state == FishState::Claimed; }
    // `filter` is a kind's number or one of the kLockAny values.
    [[nodiscard]] bool CheckMoving(int fishId, int filter) const;
    [[nodiscard]] int GetFishChanceID() const { return FishKind[kind].odds; }
    [[nodiscard]] float GetRadius() const { return radius; }
    [[nodiscard]] int GatActHandle() const;

    // ---- Geometry and hit tests ----

    // Where the fish is seen, which for a skeleton and for the king crab is not its body's position.
    [[nodiscard]] ActionVector GetPosition() const;
    void GetPosition(float* x, float* y) const;
    void GetClosestBlockPosition(ActionVector point, float* x, float* y) const;
    // Only a swimming fish is hit by a circle; a claimed one is also hit by the blocks of a bullet's or net's slot.
    [[nodiscard]] bool HittedByBullet(ActionVector point, float r) const;
    [[nodiscard]] bool HittedByBullet(int handle) const;
    [[nodiscard]] bool SpineHit(ActionVector point, float r) const;
    // Tints the fish red for a moment.
    void Hitted(int bySeat);

    // ---- The drawing ----

    void SetCraftDriven(bool on) { craftDriven = on; }
    // Moves the drawing only; CraftResetPosi hands its position to the body.
    void SetPosition(float x, float y);
    void CraftResetPosi();
    void SetRotation(float heading);
    void AutoMove(float dx, float dy, int ticks);
    void StartMoveAct(float x, float y, int ticks);
    void StopMoveAct();
    void StartAutoBezier(ActionVector to, ActionVector via, int ticks);
    void AutoRotate(float degrees, float step);
    void AutoFade(unsigned char from, unsigned char to, int ticks);
    void SetScale(float value);
    void OffsetScale(float offset);
    void AdjustScale(float offset);
    void AutoScaleTo(float target, int ticks);
    void AutoScaleBy(float offset, int ticks);
    // Shrinks a fish of its natural size to two thirds.
    void ScaleDown(int ticks);
    void SetPriority(int priority);
    [[nodiscard]] int GetPicPrioirty() const;
    void SetFaceTo(bool right);
    void SetPlaySpeed(short extraTicks);
    void ChangeEffect(const char* name, float rate);

    // ---- Identity ----

    void (FishClass::*process)(float dt) = nullptr;  // null while the record is free
    int id = 0;                                      // the pool index
    int serverID = -1;
    FishState state = FishState::Free;
    enumFishKind kind = enumFishKind::Gurnard;
    enumFishType type = enumFishType::Gurnard;
    enumFishSubtype subtype = enumFishSubtype::None;
    bool counted = false;  // among the live counters

    // ---- Timing ----

    float existTime = 0;     // seconds since activation
    float maxExistTime = 0;  // seconds before the edge check may end the fish
    float prepareTime = 0;   // seconds that a school's follower waits
    int stateTick = -1;      // a state's first step reads -1
    int pattern = 0;         // the phase of the swim pattern or of a king's sequence
    int delaySyncTime = -1;  // ticks still to catch up with the server; -1 for a fish that was never behind
    int stepsLeft = 0;

    // ---- Motion ----

    RigidBody2D body;
    PathClass path;
    bool craftDriven = false;
    bool pathDriven = false;
    float speed = 0;  // the body's thrust; for the king crab, radians a step
    float turnForce = 0;
    float caughtSpin = 0;
    int flockGroup = kNoFlockGroup;
    bool flocking = false;
    float separationRange = 0;
    SyncList turningList;
    SyncList timingList;
    ActionVector moveVector{};  // a step of the turtle dragon or the king croc
    int moveActHandle = -1;

    // ---- Drawing; a handle is -1 for none ----

    int actHandle = -1;
    int effectHandle = -1;  // a carrier's halo, a claw, a mask, a target mark, a score's plate or a king's title
    int effectHandle2 = -1;
    int scoreHandle = -1;
    std::shared_ptr<morva::SkeletonAnimation> skeleton;
    int spineIndex = kNoSpineRow;
    float scale = 1;
    float radius = 0;
    int hitFlash = -1;  // ticks left of the red tint
    int soundHandle = -1;

    // ---- Capture ----

    int seat = -1;
    FeverGameType gameType = FeverGameType::None;
    int kindOdds = 0;
    int odds = 0;
    bool halfOdds = false;
    int bet = 0;
    int score = 0;
    int systemScore = 0;  // when above 0, paid instead of `score`
    int dieStayTime = 0;  // the stateTick at which a caught fish pays out
    bool dropIconRandTime = true;
    bool reportSystem = true;
    bool scoreBinding = true;  // the number follows the fish
    int scorePriority = -1;
    float scoreHalfW = 0;  // half the number's size; for a caught king, its picture's offset from the glide point
    float scoreHalfH = 0;
    float anchorX = 0;  // where the number was last placed; each king has its own use for it
    float anchorY = 0;

    // ---- Count-up ----

    bool cntScoreRunning = false;
    bool cntScoreFinish = false;
    int cntTarget = 0;
    float cntShown = 0;  // for a swimming king crab, its angle on the orbit in radians
    float cntStep = 0;
    int cntOddsLeft = 0;
    int cntPause = 0;
    int cntStage = 0;

    // ---- Kings ----

    bool initFlag = false;  // the king crab starts the other way round
    int intParamer1 = 0;    // the croc's target seat, or a tentacle's base heading
    bool wakeUp = false;
    int rewardSlot = -1;        // of the seat, while a caught king is shown there
    int moveInfoIndex = -1;     // the record of its glide to that slot
    bool rewardMoving = false;  // it glides on to a nearer slot, and its title with it
};

}  // namespace GAME_VARIANT
