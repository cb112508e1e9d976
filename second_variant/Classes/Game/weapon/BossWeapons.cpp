// A boss's bomb glides to the middle of the screen and blasts all of it in cycles. The four bosses share that frame
// and differ in its timing and in the show around it.
#include "Classes/Game/weapon/BossWeapons.h"

#include <algorithm>

#include "Classes/AppGame.h"
#include "Classes/Game/Pictures.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/game.h"
#include "Classes/Game/player.h"
#include "Classes/Game/scene.h"
#include "Classes/Game/sound.h"
#include "Classes/Game/weapon.h"
#include "Classes/Game/weapon/WeaponInfo.h"
#include "Classes/Network/NetworkSystem_Skill.h"
#include "platform/engine/skeleton/SkeletonAnimation.h"

namespace GAME_VARIANT {
namespace {

using Bomb = BombWeaponClass;
using picture::kScreenCentre;

// Flying begins at frame -60, which leaves the pictures time to grow before Approach acts on its
// first frame.
constexpr int kEntryPause = 60;
constexpr int kChainPriority = 203;
constexpr int kFadeTicks = 20;
// Later than kFadeTicks, so the 20 ticks of fading are over before End is called.
constexpr int kEndFrame = 30;
constexpr float kQuakeStrength = 2;
constexpr float kSlowSpin = 5;
constexpr float kBlastScale = 2;

// Growing from 0.5 to 1 by 1/120 takes 60 steps, as many as kEntryPause has ticks; kQuickGrowth
// covers 0.9 by 0.03 in 30.
constexpr picture::Resize kSlowGrowth{SizeKind::Grow, 0.5f, 1, 1.0f / 120};
constexpr picture::Resize kQuickGrowth{SizeKind::Grow, 0.1f, 1, 0.03f};
// kSwell and kRelax are a pair: the first ends at 1.5, where the second begins. Changing one end
// alone would make the picture jump.
constexpr picture::Resize kSwell{SizeKind::Grow, 1, 1.5f, 0.1f};
constexpr picture::Resize kRelax{SizeKind::Shrink, 1.5f, 1, 1.0f / 60};

// A picture that the bomb does not have is passed over.
template <typename Change>
void ForEach(std::initializer_list<int> handles, Change change) {
    for (const int handle : handles) {
        if (handle != kNoAction) {
            change(handle);
        }
    }
}

void Animate(std::initializer_list<int> handles, const picture::Resize& resize) {
    ForEach(handles, [&](int handle) { picture::Animate(handle, resize); });
}

picture::Look LookOf(enumFishKind boss, const char* action, int priority, float scale = 1, float degrees = 0,
                     bool mirrored = false) {
    return {FishActionGroup[boss], action, priority, scale, degrees, mirrored};
}

void StartBall(Bomb& bomb, enumFishKind boss, const char* action) {
    bomb.action = picture::Start(bomb.pos, LookOf(boss, action, InfoOf(bomb.type).priority));
}

// The glow lies one priority above the ball and turns at the same speed, so the two move as one
// picture. Its handle is kept in range, which the shared steps animate, glide and fade along with
// action.
void StartGlowingBall(Bomb& bomb, enumFishKind boss, const char* glow) {
    StartBall(bomb, boss, "TessaroBall");
    bomb.range = picture::Start(bomb.pos, LookOf(boss, glow, InfoOf(bomb.type).priority + 1));
    picture::Spin(bomb.action, kSlowSpin);
    picture::Spin(bomb.range, kSlowSpin);
}

void PlayBlast(int priority, float degrees) {
    picture::PlayOnce(kScreenCentre, {WeaponActionGroup, "BombCrab_Bomb", priority, kBlastScale, degrees});
}

// ---- The dragon turtle's shell ----

namespace turtle {

constexpr enumFishKind kBoss = enumFishKind::TurtleDragon;
constexpr float kFastSpin = 20;
constexpr int kShinePriority = 121;
constexpr int kRechargePause = 60;
constexpr picture::Resize kRise{SizeKind::Grow, 0.7f, 1, 0.03f};
constexpr picture::Resize kSink{SizeKind::Shrink, 1, 0.7f, 0.01f};

void Start(Bomb& bomb) {
    StartBall(bomb, kBoss, "Attack_Back");
    bomb.SetRotate(bomb.angle);
    picture::Spin(bomb.action, kFastSpin);
}

// Acts only on frame 0 of a state, though it is called on every tick. The shell spins fast in
// flight, is set upright when armed, and spins slowly while it sinks back.
void Show(Bomb& bomb) {
    if (bomb.frame != 0) {
        return;
    }
    if (bomb.state == WeaponState::Armed) {
        const ActionVector at = picture::PositionOf(bomb.action);
        ktaction_AutoRotate(bomb.action, enumRotateType::Set, UprightAngle(), 0);
        const int shine = picture::PlayOnce(at, LookOf(kBoss, "Attack_BackShine", kShinePriority, 1, UprightAngle()));
        Animate({bomb.action, shine}, kRise);
        picture::PlayOnce(at, LookOf(kBoss, "Attack_Bomb", kShinePriority, 1, UprightAngle()));
        picture::PlayOnce(at, LookOf(kBoss, "Attack_Bomb", kShinePriority + 1, 1, UprightAngle(), true));
    } else if (bomb.state == WeaponState::Blasting) {
        picture::Spin(bomb.action, kSlowSpin);
        picture::Animate(bomb.action, kSink);
    } else if (bomb.state == WeaponState::Recharging) {
        picture::Spin(bomb.action, kFastSpin);
        // BossBombStep has no branch for Recharging, so this is the only way out of it. Rest
        // enters Recharging 60 ticks early and this enters Armed another 60 early, which puts
        // about 120 ticks between the cycles.
        bomb.Enter(WeaponState::Armed, -kRechargePause);
    }
}

void Strike(Bomb& /*bomb*/) {
    SceneEarthquake(kQuakeStrength, 0);
}

}  // namespace turtle

// ---- The flame dragon's ball, about which four dragons wheel ----

namespace dragon {

constexpr enumFishKind kBoss = enumFishKind::FlameDragon;
constexpr int kDragonCount = 4;
constexpr int kDragonOrder = 119;
// The four dragons take the tags 9900 to 9903. No handle to them is kept, so showing, hiding and
// removing them all depend on these tags staying free of other children of GameLayer.
constexpr int kFirstDragonTag = 9900;
constexpr float kDragonTimeScale = 3;
// Must stay below the flame dragon's restEndFrame of 41, on which Rest leaves Blasting; a later
// frame would never be reached and the dragons would stay in view.
constexpr int kHideFrame = 40;
constexpr int kBlastPriority = 104;
constexpr int kBlastTurnStep = 10;
constexpr int kQuakeStart = 100;

// Creates one dragon from the cached skeleton. Without that skeleton the fault is reported and
// nothing is added, and the bomb goes on without its dragons.
void AddDragon(int index, ActionVector at) {
    const auto node = morva::SkeletonAnimation::createFromCache(FishKind[kBoss].name);
    if (!node) {
        REPORT_FAULT("[Error] cannot show the dragons: the skeleton %s is not loaded", FishKind[kBoss].name);
        return;
    }
    // The game measures y downwards from the top and the layer upwards from the bottom, so a y of
    // 0 becomes kScreenHeight.
    node->setPosition(at.x, picture::kScreenHeight - at.y);
    // Four dragons divide the circle evenly, at 0, 90, 180 and 270 degrees.
    node->setRotation(360.0f / kDragonCount * static_cast<float>(index));
    node->setSkin("skin_low2");
    node->setTimeScale(kDragonTimeScale);
    GameLayer->addChild(node, kDragonOrder, kFirstDragonTag + index);
}

void ShowDragons(bool show) {
    for (int index = 0; index < kDragonCount; ++index) {
        // A tag without a skeleton gives null and is passed over, so a dragon that could not be
        // created does no harm here.
        if (const auto node = std::dynamic_pointer_cast<morva::SkeletonAnimation>(
                GameLayer->getChildByTag(kFirstDragonTag + index))) {
            node->setVisible(show);
            node->setAnimation("SWIM", false);
        }
    }
}

void RemoveDragons() {
    for (int index = 0; index < kDragonCount; ++index) {
        GameLayer->removeChildByTag(kFirstDragonTag + index);
    }
}

void Start(Bomb& bomb) {
    StartBall(bomb, kBoss, "Attack_Ball");
}

void Show(Bomb& bomb) {
    if (bomb.state == WeaponState::Armed && bomb.frame == 0) {
        // The dragons are created only while chain is 0. Once a blast has raised the chain, later
        // cycles show the same four again instead of adding others under the same tags.
        for (int index = 0; bomb.chain == 0 && index < kDragonCount; ++index) {
            AddDragon(index, picture::PositionOf(bomb.action));
        }
        // Needed in every cycle, since the rest after each blast hides the dragons at kHideFrame.
        ShowDragons(true);
    } else if (bomb.state == WeaponState::Blasting && bomb.frame == 0) {
        picture::Animate(bomb.action, kRelax);
    } else if (bomb.state == WeaponState::Blasting && bomb.frame == kHideFrame) {
        ShowDragons(false);
    }
}

void Strike(Bomb& bomb) {
    picture::Animate(bomb.action, kSwell);
    // Draws 0 to 35 and multiplies by 10, so the blast is turned by 0 to 350 degrees; 360 is left
    // out because it would repeat 0.
    PlayBlast(kBlastPriority, static_cast<float>(kBlastTurnStep * GetRandomNumber(0, 360 / kBlastTurnStep - 1)));
    SceneEarthquake(kQuakeStrength, kQuakeStart);
}

}  // namespace dragon

// ---- The king lantern's light, which draws stars to itself ----

namespace lantern {

constexpr enumFishKind kBoss = enumFishKind::KingLantern;
constexpr int kReadyPriority = 119;
// Flying starts at -60, so the picture appears halfway through the pause. Growing from 0 to 1 by
// 1/30 takes 30 steps, which fills the other half.
constexpr int kReadyFrame = -30;
constexpr picture::Resize kReadyGrowth{SizeKind::Grow, 0, 1, 1.0f / 30};
constexpr int kStandByPriority = 121;
constexpr float kStandByScale = 2;
constexpr int kStarPriority = 122;
// From 80 to 116 in periods of 4 there are ten stars. The last comes before the lantern's netFrame
// of 125, so the stars are all out before the blast is asked for.
constexpr int kFirstStarFrame = 80;
constexpr int kLastStarFrame = 116;
constexpr int kStarPeriod = 4;
constexpr ActionVector kStarCell{95, 54};
// Of the star's trail at scale 1.
constexpr float kStarLength = 190;

// A line of the screen's grid of twelve that is clear of the middle.
float OuterGridLine() {
    return static_cast<float>(GetRandomNumber(0, 1) == 1 ? GetRandomNumber(1, 4) : GetRandomNumber(8, 11));
}

// The star's picture is turned along the line from the ball and stretched to its length: at a
// distance of 380 the scale is 380 / 190 = 2, so the trail reaches back to the ball. Mirroring is
// drawn by chance for variety.
void PlayStar(ActionVector ball) {
    const float x = kStarCell.x * OuterGridLine();
    const ActionVector at{x, kStarCell.y * OuterGridLine()};
    const ActionVector way = at - ball;
    picture::PlayOnce(at, LookOf(kBoss, "TessaroStar", kStarPriority, way.Length() / kStarLength,
                                 picture::DirectionOf(way) - 90, GetRandomNumber(0, 1) == 1));
}

void Start(Bomb& bomb) {
    StartGlowingBall(bomb, kBoss, "TessaroBallEff");
    bomb.readyPic = picture::Start(kScreenCentre, LookOf(kBoss, "TessaroReady", kReadyPriority));
    // Started hidden because the ball is not ready yet; Show reveals it at kReadyFrame. It is made
    // here so that FadeAway finds a handle in readyPic.
    ktaction_vSetShow(bomb.readyPic, false);
}

void Show(Bomb& bomb) {
    const ActionVector at = picture::PositionOf(bomb.action);
    if (bomb.state == WeaponState::Flying && bomb.frame == kReadyFrame) {
        ktaction_vSetShow(bomb.readyPic, true);
        picture::Animate(bomb.readyPic, kReadyGrowth);
    } else if (bomb.state == WeaponState::Armed && bomb.frame == 0) {
        picture::PlayOnce(at, LookOf(kBoss, "TessaroStandBy", kStandByPriority, kStandByScale, UprightAngle()));
    } else if (bomb.state == WeaponState::Armed && bomb.frame >= kFirstStarFrame && bomb.frame <= kLastStarFrame &&
               bomb.frame % kStarPeriod == 0) {
        PlayStar(at);
    }
}

void Strike(Bomb& /*bomb*/) {
    SceneEarthquake(kQuakeStrength, 0);
}

}  // namespace lantern

// ---- The king croc's bait, at which it snaps from either side in turn ----

namespace croc {

constexpr enumFishKind kBoss = enumFishKind::KingCroc;
constexpr int kAttackPriority = 119;
constexpr int kBlastPriority = 120;
// From the middle of the screen.
constexpr float kAttackDistance = 1213;
constexpr int kSlowedStepTicks = 58;

// Applies to the ball and its glow together. Show slows them when a cycle starts and Strike passes
// 0 to undo it, so each slowing lasts until a result is in.
void SetPlaySpeed(const Bomb& bomb, int extraTicks) {
    ForEach({bomb.action, bomb.range}, [=](int handle) { ktaction_vSetPlaySpeed(handle, extraTicks); });
}

void Start(Bomb& bomb) {
    StartGlowingBall(bomb, kBoss, "TessaroEff");
    ktaction_vSetTgaMode(bomb.range, ActionBlend::Additive);
}

void Show(Bomb& bomb) {
    if (bomb.state == WeaponState::Armed && bomb.frame == 0) {
        // CountBlast raises chain by one for each blast that continues, so the parity alternates:
        // chain 0 attacks from the right, chain 1 from the left and turned by 180 degrees.
        const bool fromRight = bomb.chain % 2 == 0;
        picture::PlayOnce(kScreenCentre + ActionVector{fromRight ? kAttackDistance : -kAttackDistance},
                          LookOf(kBoss, "TessaroAttack", kAttackPriority, 1, fromRight ? 0 : 180));
        SetPlaySpeed(bomb, kSlowedStepTicks);
    } else if (bomb.state == WeaponState::Blasting && bomb.frame == 0) {
        Animate({bomb.action, bomb.range}, kRelax);
    }
}

void Strike(Bomb& bomb) {
    SceneEarthquake(kQuakeStrength, 0);
    PlayBlast(kBlastPriority, 0);
    SetPlaySpeed(bomb, 0);
    Animate({bomb.action, bomb.range}, kSwell);
}

}  // namespace croc

// ---- The shared frame ----

// A pause is the number of ticks before the next state's frame 0.
struct Timing {
    // Counted in Flying. The glide must start before arrivedFrame, when the bomb becomes armed;
    // the turtle glides at 1 and arrives at 61.
    int glideFrame;
    int arrivedFrame;
    int firstPause;
    // Counted in Armed, like the next two. It must come before waitFrame, because the blast it
    // sets off brings the result waited for there.
    int netFrame;
    int waitFrame;  // held until the result is in
    // Must be later than waitFrame, or the cycle would end before the blast is counted.
    int cycleEndFrame;
    // Counted in Blasting. It must be above 0, since Rest uses frame 0 to shrink the chain's
    // pictures and would not look at it then.
    int restEndFrame;
    WeaponState nextCycle;
    int nextCyclePause;
    int endPause;
};

// One row holds all that differs between the bosses, so a new boss needs a row and its three
// functions but no change to the steps below.
struct BossRow {
    enumWeaponType kind;
    void (NetworkSystem_Skill::*sendRange)(std::span<const int>) const;
    void (*start)(Bomb&);
    void (*show)(Bomb&);    // every tick
    void (*strike)(Bomb&);  // when a result is in
    picture::Resize growth;
    Timing timing;
};

// clang-format off
constexpr BossRow kBosses[] = {
    {enumWeaponType::DragonTurtleBomb, &NetworkSystem_Skill::SendDragonTurtleRangeFishes,
     turtle::Start, turtle::Show, turtle::Strike, kSlowGrowth,
     {1, 61, 60, 25,  30,  60,  1,  WeaponState::Recharging, 60, 30}},
    {enumWeaponType::FlameDragonBomb, &NetworkSystem_Skill::SendFlameDragonRangeFishes,
     dragon::Start, dragon::Show, dragon::Strike, kSlowGrowth,
     {0, 31, 60, 25,  30,  60,  41, WeaponState::Armed,      90, 30}},
    {enumWeaponType::KingLanternBomb, &NetworkSystem_Skill::SendTessaroKingAnglerRangeFishes,
     lantern::Start, lantern::Show, lantern::Strike, kQuickGrowth,
     {1, 61, 60, 125, 130, 150, 1,  WeaponState::Armed,      60, 60}},
    {enumWeaponType::KingCrocBomb, &NetworkSystem_Skill::SendTessaroKingCrocRangeFishes,
     croc::Start, croc::Show, croc::Strike, kQuickGrowth,
     {1, 61, 30, 50,  55,  100, 1,  WeaponState::Armed,      60, 60}},
};
// clang-format on

const BossRow* FindBoss(enumWeaponType kind) {
    // The result is null for a kind without a row, KingBomb included, so callers must test it
    // before use.
    const auto row = std::ranges::find(kBosses, kind, &BossRow::kind);
    return row == std::end(kBosses) ? nullptr : row;
}

// For the flame dragon the glide starts at frame 0 and ends at 31, then Armed begins at -60, which
// leaves a pause before the first cycle.
void Approach(Bomb& bomb, const Timing& timing) {
    if (bomb.frame == timing.glideFrame) {
        ForEach({bomb.action, bomb.chainIcon, bomb.chainNumber, bomb.range},
                [](int handle) { Bomb::Glide(handle, kScreenCentre); });
    } else if (bomb.frame == timing.arrivedFrame) {
        bomb.Enter(WeaponState::Armed, -timing.firstPause);
    }
}

void CountBlast(Bomb& bomb) {
    // Decided before PrintChain, so the number shown already includes this blast. A blast that
    // ends the chain leaves the number as it was and plays another sound.
    if (bomb.DecideChain()) {
        GameSoundPlay(sound::ChainBlast);
        ++bomb.chain;
    } else {
        GameSoundPlay(sound::ThunderExplodeEnd);
    }
    bomb.PrintChain();
    Animate({bomb.chainIcon, bomb.chainNumber}, kSwell);
}

// One cycle clears the old result, sets off the blast, waits for the answer, counts it and hands
// over to Blasting. Each frame number must be met exactly, since the tests are for equality.
void Cycle(Bomb& bomb, const BossRow& boss) {
    if (bomb.frame == 0) {
        // Has to come before Blast: a result left over from the last cycle would let the wait pass
        // at once.
        bomb.ClearResult();
    } else if (bomb.frame == boss.timing.netFrame) {
        bomb.Blast();
    } else if (bomb.frame == boss.timing.waitFrame && !bomb.resultArrived) {
        // Takes back this tick's step, so the next tick meets waitFrame again. The bomb stands
        // still for as long as the answer takes, and the strike still happens only once.
        --bomb.frame;
    } else if (bomb.frame == boss.timing.waitFrame) {
        CountBlast(bomb);
        boss.strike(bomb);
    } else if (bomb.frame == boss.timing.cycleEndFrame) {
        // Starting at -1 makes the next tick frame 0, on which both Show and Rest do their work;
        // starting at 0 would skip it.
        bomb.Enter(WeaponState::Blasting, -1);
    }
}

void Rest(Bomb& bomb, const Timing& timing) {
    if (bomb.frame == 0) {
        Animate({bomb.chainIcon, bomb.chainNumber}, kRelax);
    } else if (bomb.frame == timing.restEndFrame && bomb.chainContinue) {
        // The turtle goes to Recharging and the others straight back to Armed, where frame 0
        // clears the result for a new blast. The flame dragon, for example, waits from -90.
        bomb.Enter(timing.nextCycle, -timing.nextCyclePause);
    } else if (bomb.frame == timing.restEndFrame) {
        bomb.Enter(WeaponState::Ending, -timing.endPause);
    }
}

void FadeAway(Bomb& bomb) {
    if (bomb.frame == 0) {
        // Handles a boss never made are passed over by ForEach, so one list serves them all,
        // readyPic included, which only the lantern sets.
        ForEach({bomb.action, bomb.chainIcon, bomb.chainNumber, bomb.range, bomb.readyPic},
                [](int handle) { ktaction_vAlphaFade(handle, FadeMode::Out, kFadeTicks, picture::kOpaque, 0, true); });
    } else if (bomb.frame == kEndFrame) {
        bomb.End();
    }
}

// ---- The king crab's and king taco's bomb: one blast, counted up to frame 0 ----

constexpr int kKingSoundFrame = -95;
// The count runs from -explosionFrames up to 0, so explosionFrames must exceed 95 for both the
// sound and this step to be reached.
constexpr int kKingFinishFrame = -60;

void StepKingBomb(Bomb& bomb) {
    if (bomb.frame == kKingSoundFrame) {
        GameSoundPlay(sound::ChainBlast);
    } else if (bomb.frame == kKingFinishFrame) {
        bomb.FinishGameOffline();
    } else if (bomb.frame == 0) {
        bomb.End();
    }
}

}  // namespace

// Sets up a boss's bomb and returns true; false tells the caller that the type is not handled here
// and nothing was changed.
bool BossBombStart(Bomb& bomb) {
    if (bomb.type == enumWeaponType::KingBomb) {
        bomb.NetFish(0, -1);
        bomb.Enter(WeaponState::Ending, -InfoOf(bomb.type).explosionFrames);
        return true;
    }
    const BossRow* boss = FindBoss(bomb.type);
    if (boss == nullptr) {
        return false;
    }
    // Must run first: it creates the pictures whose handles Animate is given below.
    boss->start(bomb);
    bomb.ShowChain("ChainNumber_Tessaro", kChainPriority);
    Animate({bomb.action, bomb.range, bomb.chainIcon, bomb.chainNumber}, boss->growth);
    // Set only after the pictures were started at the old position. They stay there until Approach
    // glides them to the same centre.
    bomb.pos = kScreenCentre;
    bomb.Enter(WeaponState::Flying, -kEntryPause);
    return true;
}

bool BossBombStep(Bomb& bomb) {
    if (bomb.type == enumWeaponType::KingBomb) {
        StepKingBomb(bomb);
        return true;
    }
    const BossRow* boss = FindBoss(bomb.type);
    if (boss == nullptr) {
        return false;
    }
    // Runs before the state's own step, so it sees frame 0 of a state before that step can leave
    // it. It may change the state itself, as the turtle's does, and the tests below then follow
    // the new one.
    boss->show(bomb);
    if (bomb.state == WeaponState::Flying) {
        Approach(bomb, boss->timing);
    } else if (bomb.state == WeaponState::Armed) {
        Cycle(bomb, *boss);
    } else if (bomb.state == WeaponState::Blasting) {
        Rest(bomb, boss->timing);
    } else if (bomb.state == WeaponState::Ending) {
        FadeAway(bomb);
    }
    return true;
}

// The dragons are children of GameLayer and not among the bomb's handles, so fading the bomb does
// not remove them.
void BossBombEnd(Bomb& bomb) {
    if (bomb.type == enumWeaponType::FlameDragonBomb) {
        dragon::RemoveDragons();
    }
}

// Sends the covered fish through the row's member function. A kind without a row sends nothing and
// gives false, so the caller can treat it otherwise.
bool BossBombSendRange(const NetworkSystem_Skill& skills, enumWeaponType kind, std::span<const int> fishes) {
    const BossRow* boss = FindBoss(kind);
    if (boss != nullptr) {
        (skills.*boss->sendRange)(fishes);
    }
    return boss != nullptr;
}

// King Taco may wake whatever caught it; other bosses must stand at or after FlameDragon in
// enumFishKind and be caught by a seat's weapon, so reordering that enum changes who wakes. The
// cheat mode replaces only the draw, not these conditions.
bool BossWakes(enumFishKind boss, enumWeaponType caughtBy) {
    const bool mayWake =
        boss == enumFishKind::KingTaco || (boss >= enumFishKind::FlameDragon && IsSeatWeapon(caughtBy));
    return mayWake && (GameGetCheatMode(enumCheatMode::BossGame) || GetRandomNumber(0, 1) == 1);
}

}  // namespace GAME_VARIANT
