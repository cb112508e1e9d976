// How each king enters, moves about and leaves.

#include <cmath>

#include "Classes/Game/fish.h"
#include "Classes/Game/fish/Drawing.h"
#include "Classes/Game/fish/Geometry.h"
#include "Classes/Game/fish/King.h"
#include "Classes/Game/fish/Saturate.h"
#include "Classes/Game/fish/Step.h"
#include "Classes/Game/player.h"
#include "Classes/Game/scene.h"
#include "Classes/Game/sound.h"
#include "Classes/Network/NetworkTool.h"
#include "platform/engine/actions/Actions.h"
#include "platform/engine/skeleton/SkeletonAnimation.h"

namespace GAME_VARIANT {

// One flag for all turtles: the animation's callback sets it and turtle::Swim reads it. FishInit
// clears it for a new game.
bool DragonTurtleMoving = false;

namespace {

using geometry::kCentre;
using geometry::kHeight;
using geometry::kWidth;

// Above every fish: the lantern's darkness and a tentacle's target mark.
constexpr int kOverlayPriority = 93;

// Used by the scripts that work out the body's position themselves; the dragons and the lantern
// leave both flags alone.
void TakeOverFromBody(FishClass& fish) {
    fish.craftDriven = false;
    fish.pathDriven = false;
}

// Changes phase and restarts its clock together. A phase entered without a new stateTick would
// inherit the ticks of the one before and could end at once.
void Enter(FishClass& fish, int pattern, int stateTick) {
    fish.pattern = pattern;
    fish.stateTick = stateTick;
}

// moveVector is a distance per call, not per second. The pictures follow only after the body has
// moved.
void Advance(FishClass& fish) {
    fish.body.position += fish.moveVector;
    drawing::FollowBody(fish);
}

// The caller has to keep the handle, as nothing here stores it.
int StartOverlay(const FishClass& fish, const char* action) {
    const int handle = ktaction_iUse(ActionPool::Low);
    ktaction_iActive(handle, FishActionGroup[fish.kind], action, false, kOverlayPriority, EndType::Loop, fish.scale);
    return handle;
}

// ---- The thunder and flame dragons cross the screen within their animation ----

namespace dragon {

constexpr int kLastTick = 389;

void Open(FishClass& fish) {
    fish.skeleton->setSkin("skin_low2");
    fish.skeleton->setAnimation("SWIM", false);
    fish.skeleton->setTimeScale(0.8F);
}

// The animation does not loop, so the fish is ended by tick count and not by the animation itself.
// A change to the time scale in Open calls for another look at kLastTick.
void Swim(FishClass& fish, int tick) {
    if (tick >= kLastTick) {
        fish.ToEnd();
    }
}

}  // namespace dragon

// ---- The turtle dragon spins in, bounces off the edges, spits fire and walks away ----

namespace turtle {

// Open does not set the pattern, so the script counts on a record whose pattern is 0 when it
// starts.
enum Phase : int { Entering = 0, Bouncing, Spitting, Walking };

constexpr double kOpeningStepSeconds = 0.0166;
constexpr float kSpinSpeed = 16;
constexpr float kWalkSpeed = 2.5F;
constexpr int kBounceTicks = 151;
constexpr int kLastSpitTick = 79;
constexpr float kJolt = 8;
constexpr float kQuakeStrength = 2;
constexpr int kQuakeStart = 100;

void Open(FishClass& fish) {
    fish.skeleton->setEventListener(FishClass::SpineCallBackFun_DragonTurtle);
    fish.skeleton->setAnimation("SPIN", true);
    fish.state = FishState::Scripted;
    TakeOverFromBody(fish);
    // The body is stepped once so that its velocity can be read. Only the direction is used: Unit
    // drops the length and kSpinSpeed makes it 16 per tick.
    fish.body.UpdateBodyEuler(kOpeningStepSeconds);
    fish.moveVector = geometry::Unit(fish.body.velocity) * kSpinSpeed;
    // The handle is kept because this sound loops until SpitFire stops it.
    fish.soundHandle = GameSoundPlay(sound::DragonTurtleIn, true);
}

void SpinIn(FishClass& fish) {
    Advance(fish);
    const ActionVector at = fish.body.position;
    // Bouncing may start only once the turtle is inside the screen on both axes. From outside,
    // Rebound would take the starting point for a crossed edge and turn the turtle away again.
    if (at.x > 0 && at.x < kWidth - 1 && at.y > 0 && at.y < kHeight - 1) {
        Enter(fish, Bouncing, kFirstStep);
    }
}

// Along one axis. True when the turtle has met an edge.
bool Rebound(float position, float size, float& move, void (*jolt)(float)) {
    // Position 0 counts as beyond the edge, while a position equal to the size is still inside.
    if (position > 0 && position <= size) {
        return false;
    }
    move = -move;
    if constexpr (variant::kTurtleBounceQuakes) {
        SceneEarthquake(kQuakeStrength, kQuakeStart);
    } else {
        // The push is +8 at the near edge and -8 at the far one. The variant with quakes shakes
        // the whole scene instead, whichever edge was met.
        jolt(position <= 0 ? kJolt : -kJolt);
    }
    return true;
}

// SWIM is queued behind SPITFIRE and loops from then on. The walking vector is set here from the
// new heading towards the centre, but it is first used in the Walking phase.
void SpitFire(FishClass& fish) {
    fish.skeleton->setAnimation("SPITFIRE", false);
    fish.skeleton->addAnimation("SWIM", true);
    GameSoundStopLoop(fish.soundHandle);
    fish.SetRotation(geometry::HeadingTowards(fish.body.position, kCentre));
    fish.moveVector = geometry::Ahead(fish.body.orientation, kWalkSpeed);
    Enter(fish, Spitting, kFirstStep);
    GameSoundPlay(sound::DrillBomb);
}

void Bounce(FishClass& fish) {
    Advance(fish);
    const bool offSide = Rebound(fish.body.position.x, kWidth, fish.moveVector.x, ktaction_AddSysX);
    const bool offEnd = Rebound(fish.body.position.y, kHeight, fish.moveVector.y, ktaction_AddSysY);
    // The second step undoes the overshoot on the axis that turned. From x = 11 with a move of -16
    // the turtle reaches -5; the move becomes +16 and this step brings it back to 11. Without it
    // the next tick could find the turtle still outside and turn it again. The other axis simply
    // gains one more step.
    if (offSide || offEnd) {
        Advance(fish);
        GameSoundPlay(sound::DrillBound);
    }
    // Tested after the move, so the last bounce is complete before the turtle turns to the centre.
    if (fish.stateTick >= kBounceTicks) {
        SpitFire(fish);
    }
}

// Runs one phase per tick, then the edge check in every phase. While walking, the turtle moves
// only between the "move" and "stop" events of its animation.
void Swim(FishClass& fish, int tick) {
    if (fish.pattern == Entering) {
        SpinIn(fish);
    } else if (fish.pattern == Bouncing) {
        Bounce(fish);
    } else if (fish.pattern == Spitting && tick == kLastSpitTick) {
        // FishGetFishIDFromServerID finds only fish in the Swimming state, so the server's id
        // leads to this turtle from here on and not during its entrance.
        fish.state = FishState::Swimming;
        Enter(fish, Walking, kFirstStep);
    } else if (fish.pattern == Walking && DragonTurtleMoving) {
        Advance(fish);
    }
    fish.EdgeCheck(kEdgeMargin, true);
}

}  // namespace turtle

// ---- The king crab circles the centre sideways, in fast and slow laps ----

namespace crab {

// The order matters: FinishesLap takes every phase up to FirstDash as an opening lap.
enum Phase : int { Entering = 0, FirstDash, Strolling, Dashing, Leaving };

constexpr ActionVector kOrbitRadii{400, 200};
constexpr int kFadeInTicks = 30;
constexpr int kFadeOutTicks = 60;
constexpr int kOpeningLapTicks = 180;
constexpr float kUsualLapTicks = 120;
// A power of two, so multiplying by it and later dividing by it gives back the same float, and the
// speed does not drift over many laps.
constexpr float kDashFactor = 4;
constexpr float kStaySeconds = 120;

// The body and both claws get the same value, or they would fall out of step. It is 1 on entering
// and strolling, and 0 in a dash.
void SetExtraTicks(const FishClass& fish, int ticks) {
    for (const int handle : {fish.actHandle, fish.effectHandle, fish.effectHandle2}) {
        ktaction_vSetPlaySpeed(handle, ticks);
    }
}

// Drawn one priority above the body, and turned with it from the start.
int StartClaw(const FishClass& fish, const char* action) {
    const int handle = picture::Start(
        fish.body.position, {FishActionGroup[fish.kind], action, FishType[fish.type].priority + 1, fish.scale});
    ktaction_vSetRotate(handle, fish.body.orientation);
    return handle;
}

void Open(FishClass& fish) {
    // Without a NetworkTool the crab brings its own list of turns. With one, the flag starts as
    // false and the list is left as it was.
    fish.initFlag = NetworkTool::getInstance() == nullptr;
    if (fish.initFlag) {
        fish.turningList = SyncList({0, 1, 0, 1, 0});
    }
    // Reads initFlag, so it has to come after the flag is set.
    king::SetCrabDirection(fish);
    fish.effectHandle = StartClaw(fish, "swim_left");
    fish.effectHandle2 = StartClaw(fish, "swim_right");
    fish.AutoFade(0, picture::kOpaque, kFadeInTicks);
    SetExtraTicks(fish, 1);
    fish.state = FishState::Scripted;
    TakeOverFromBody(fish);
    // For the crab the anchor holds the radii of its ellipse, not a point on the screen.
    fish.anchorX = kOrbitRadii.x;
    fish.anchorY = kOrbitRadii.y;
    // The record may still hold a large win, to which a float could not add the crab's small steps.
    fish.cntShown = std::fmod(fish.cntShown, 2 * geometry::kPi);
}

// cntShown serves as the angle in radians, and speed is the angle added per tick, its sign giving
// the direction. At angle 0 the crab is 400 to the right of the centre and its orientation is -90
// degrees. The orientation comes from the angle alone, so the crab does not turn round when it
// reverses. The claws are placed last, from the finished body.
void Orbit(FishClass& fish) {
    const float angle = fish.cntShown += fish.speed;
    fish.body.position = kCentre + ActionVector{fish.anchorX * std::cos(angle), fish.anchorY * std::sin(angle)};
    fish.body.orientation = geometry::Degrees(angle) - geometry::kQuarterTurn;
    drawing::FollowBody(fish);
    drawing::ForEachEffect(fish, [&](int claw) {
        picture::Place(claw, fish.body.position);
        ktaction_vSetRotate(claw, fish.body.orientation);
    });
}

void Dash(FishClass& fish, Phase phase) {
    const bool reverses = fish.turningList.Next() == 0;
    fish.speed *= reverses ? -kDashFactor : kDashFactor;
    SetExtraTicks(fish, 0);
    Enter(fish, phase, 0);
}

// Only undoes the factor of a dash, so it must follow one. The sign is kept.
void Stroll(FishClass& fish) {
    fish.speed /= kDashFactor;
    SetExtraTicks(fish, 1);
    Enter(fish, Strolling, 0);
}

bool FinishesLap(FishClass& fish) {
    if (fish.pattern <= FirstDash) {
        return fish.stateTick > kOpeningLapTicks;
    }
    // The length is only peeked at while the lap runs. Taking it here would use up one entry per
    // tick. With an empty list a lap lasts 120 ticks.
    if (static_cast<float>(fish.stateTick) <= fish.timingList.Peek().value_or(kUsualLapTicks)) {
        return false;
    }
    // The lap is over, so its entry is dropped and the next lap reads the following one.
    fish.timingList.Next();
    return true;
}

// The phases run Entering, FirstDash, Strolling, Dashing, and then Strolling and Dashing in turn
// until the crab leaves.
void BeginNextLap(FishClass& fish) {
    if (fish.pattern == Entering) {
        fish.state = FishState::Swimming;
        Dash(fish, FirstDash);
    } else if (fish.pattern == Strolling) {
        Dash(fish, Dashing);
    } else {
        Stroll(fish);
    }
}

// The crab goes on circling while it fades out. Leaving is tested before the age, because the age
// stays above its limit and would otherwise restart the fade on each tick.
void Swim(FishClass& fish, int /*tick*/) {
    Orbit(fish);
    if (fish.pattern == Leaving) {
        if (fish.stateTick >= kFadeOutTicks) {
            fish.End();
        }
    } else if (fish.existTime > kStaySeconds) {
        fish.AutoFade(picture::kOpaque, 0, kFadeOutTicks);
        // Leaves the Swimming state, so a lookup by server id no longer finds the crab while it
        // fades.
        fish.state = FishState::Scripted;
        Enter(fish, Leaving, 0);
    } else if (FinishesLap(fish)) {
        BeginNextLap(fish);
    }
}

}  // namespace crab

// ---- The king croc swims at a seat and bites its fort ----

namespace croc {

enum Phase : int { Approaching = 0, Biting, Passing };

constexpr float kMargin = 0.7F;
constexpr float kApproachSpeed = 2;
constexpr float kLungeSpeed = 6;
constexpr float kPassSpeed = 4;
constexpr float kLungeDistance = 760;
constexpr int kSnapStep = 35;
constexpr int kReleaseStep = 40;
constexpr float kFortShake = 0.5F;

// Puts the usual priority back, which ends the raised one of the bite. The heading is not changed,
// so only the speed differs between the phases.
void Continue(FishClass& fish, Phase phase, float speed) {
    fish.SetPriority(FishType[fish.type].priority);
    fish.moveVector = geometry::Ahead(fish.body.orientation, speed);
    fish.pattern = phase;
}

void Open(FishClass& fish) {
    fish.moveVector = geometry::Ahead(fish.body.orientation, kApproachSpeed);
    TakeOverFromBody(fish);
}

void Swim(FishClass& fish, int /*tick*/) {
    // Once the edge check reports true, nothing more is done with the fish in this tick.
    if (fish.EdgeCheck(kMargin, true)) {
        return;
    }
    Advance(fish);
    // For the croc, intParamer1 is the index of the seat it attacks.
    PlayerClass& victim = *Player.at(fish.intParamer1);
    const int step = ktaction_sGetNowStep(fish.actHandle);
    if (fish.pattern == Approaching) {
        // Measured after this tick's move. Below 760 the bite starts and the speed goes from 2 to
        // 6 per tick.
        if ((ActionVector{victim.posX, victim.posY} - fish.body.position).Length() < kLungeDistance) {
            ktaction_vChangeAction(fish.actHandle, "bite", false);
            Continue(fish, Biting, kLungeSpeed);
        }
    } else if (fish.pattern == Biting && step == kSnapStep) {
        victim.EarthquakeActive(kFortShake);
        // The croc stays at this priority from the snap until kReleaseStep, where Continue lowers
        // it again.
        fish.SetPriority(variant::kCrocBitePriority);
    } else if (fish.pattern == Biting && step == kReleaseStep) {
        Continue(fish, Passing, kPassSpeed);
    }
}

}  // namespace croc

// ---- The king lantern brings its own darkness, which only its glowing ball lights ----

namespace lantern {

constexpr std::uint8_t kMaskAlpha = 180;

// The mask is turned once, here; Swim only moves it. The lantern does not take its movement over
// from the body, so the script has no moves of its own.
void Open(FishClass& fish) {
    fish.effectHandle = StartOverlay(fish, "mask");
    ktaction_vSetAlpha(fish.effectHandle, kMaskAlpha, 1, false);
    ktaction_vSetRotate(fish.effectHandle, fish.body.orientation - geometry::kQuarterTurn);
    SceneBGSpecialOnOff(false);
}

void Swim(FishClass& fish, int /*tick*/) {
    // The mask follows the bone of the ball and not the body's centre, so the light stays on the
    // ball as the skeleton moves.
    picture::Place(fish.effectHandle, drawing::BonePosition(fish, "hit_ball"));
    fish.EdgeCheck(kEdgeMargin, true);
}

}  // namespace lantern

// ---- A tentacle of the king octopus rises from the background, turns with it, and sinks again ----

namespace tentacle {

enum Phase : int { Rising = 0, Swaying, Sinking };

constexpr float kSunkScale = 0.1F;
constexpr float kGrowSeconds = 2;
// The same length as kGrowSeconds at 60 ticks a second. The two must change together, or the phase
// would end before or after the scaling does.
constexpr int kGrowTicks = 120;
constexpr int kSwayTicks = 900;
constexpr int kMarkFadeTicks = 15;

// Keeps the starting point in the anchor and the starting angle, as a whole number, in
// intParamer1; TurnWithBackground works from these. The small scale is set before the action runs,
// so the tentacle grows from 0.1 to its full size.
void Open(FishClass& fish) {
    fish.anchorX = fish.body.position.x;
    fish.anchorY = fish.body.position.y;
    fish.intParamer1 = SaturateToInt(fish.body.orientation);
    // Blends one second from INTO to SWIM and half a second from SWIM to LEAVE, in place of a
    // sudden jump between poses.
    fish.skeleton->setMix("INTO", "SWIM", 1);
    fish.skeleton->setMix("SWIM", "LEAVE", 0.5F);
    fish.skeleton->setScale(kSunkScale);
    fish.skeleton->runAction(morva::actions::scaleTo(kGrowSeconds, fish.scale));
    fish.skeleton->setAnimation("INTO", false);
    TakeOverFromBody(fish);
    fish.state = FishState::Scripted;
    fish.effectHandle = StartOverlay(fish, "target");
    picture::Spin(fish.effectHandle, 1);
    // The mark is started now but hidden until Sway fades it in.
    drawing::HideEffects(fish);
}

void Sway(FishClass& fish, int tick) {
    if (tick == 0) {
        ktaction_vAlphaFade(fish.effectHandle, FadeMode::In, kMarkFadeTicks, 0, picture::kOpaque, true);
    }
    picture::Place(fish.effectHandle, fish.GetPosition());
    // At more than 900 ticks the mark goes and the tentacle shrinks back to 0.1 while LEAVE plays.
    // Being Scripted again, it is no longer found by its server id.
    if (fish.stateTick > kSwayTicks) {
        drawing::HideEffects(fish);
        fish.skeleton->setAnimation("LEAVE", false);
        fish.skeleton->runAction(morva::actions::scaleTo(kGrowSeconds, kSunkScale));
        fish.state = FishState::Scripted;
        Enter(fish, Sinking, 0);
    }
}

// Works from the stored start each time and not from the last position, so rounding errors do not
// add up. With the background at 0 the tentacle is exactly at its start; at 90 degrees, one that
// began at orientation 30 has 120.
void TurnWithBackground(FishClass& fish) {
    const float degrees = SceneGetBGDegree();
    fish.body.orientation = degrees + static_cast<float>(fish.intParamer1);
    fish.body.position = kCentre + VRotate2D(degrees, ActionVector{fish.anchorX, fish.anchorY} - kCentre);
    drawing::FollowBody(fish);
}

void Swim(FishClass& fish, int tick) {
    if (fish.pattern == Swaying) {
        Sway(fish, tick);
    } else if (fish.pattern == Rising && tick >= kGrowTicks) {
        fish.skeleton->setAnimation("SWIM", true);
        fish.state = FishState::Swimming;
        Enter(fish, Swaying, 0);
    } else if (fish.pattern == Sinking && tick >= kGrowTicks) {
        // Reported before End, while the record still belongs to this fish.
        ReportFishOut(fish);
        fish.End();
        // Skips the turn below, which would otherwise move a record that has just been ended.
        return;
    }
    TurnWithBackground(fish);
}

}  // namespace tentacle

struct Script {
    void (*open)(FishClass&);
    FishStateHandler swim;
};

// The table must keep the order of enumFishKind from HumpbackWhale on. The index is not checked,
// so the fish has to be a king. A kind three above HumpbackWhale, for example, gets the turtle's
// script.
const Script& ScriptOf(const FishClass& fish) {
    // By kind, from the first king.
    static constexpr Script kScripts[] = {
        {[](FishClass&) {}, Cruise},       // HumpbackWhale
        {dragon::Open, dragon::Swim},      // ThunderDragon
        {dragon::Open, dragon::Swim},      // FlameDragon
        {turtle::Open, turtle::Swim},      // TurtleDragon
        {crab::Open, crab::Swim},          // KingCrab
        {croc::Open, croc::Swim},          // KingCroc
        {lantern::Open, lantern::Swim},    // KingLantern
        {tentacle::Open, tentacle::Swim},  // KingTaco
    };
    return kScripts[static_cast<int>(fish.kind) - static_cast<int>(enumFishKind::HumpbackWhale)];
}

}  // namespace

void king::Open(FishClass& fish) {
    ScriptOf(fish).open(fish);
}

void king::Swim(FishClass& fish, int tick) {
    ScriptOf(fish).swim(fish, tick);
}

// Changes the sign and keeps the size, so calling it again, even in the middle of a dash, does not
// alter the speed of the lap.
void king::SetCrabDirection(FishClass& fish) {
    fish.speed = fish.initFlag ? -std::abs(fish.speed) : std::abs(fish.speed);
}

// Receives names only and not the fish, which is why the walking flag is shared. Events of
// animations other than SWIM are ignored.
void FishClass::SpineCallBackFun_DragonTurtle(const std::string& animation, const std::string& event) {
    if (animation != "SWIM") {
        return;
    }
    if (event == "move") {
        DragonTurtleMoving = true;
    } else if (event == "stop") {
        DragonTurtleMoving = false;
        GameSoundPlay(sound::DrillHit);
    }
}

}  // namespace GAME_VARIANT
