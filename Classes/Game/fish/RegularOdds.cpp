// The small and middle fish: each type's way of swimming, and the short show of a capture.

#include <algorithm>
#include <cmath>

#include "Classes/Game/fish/Drawing.h"
#include "Classes/Game/fish/Geometry.h"
#include "Classes/Game/fish/Payout.h"
#include "Classes/Game/fish/Step.h"
#include "Classes/Game/player.h"

namespace GAME_VARIANT {
namespace {

// ---- Swimming ----

constexpr float kWeaveAfterSeconds = 3;

// Takes the type's speed once the fish's turn in its school has come. True from the step after that.
bool HasSetOff(FishClass& fish) {
    if (fish.pattern != 0) {
        return true;
    }
    // existTime has already been raised for this step. With a prepareTime of 0 the thrust and
    // pattern 1 therefore come in the same step; only when the two times are exactly equal does
    // the thrust come first and the pattern a step later.
    if (fish.existTime >= fish.prepareTime) {
        SetThrust(fish, FishType[fish.type].speed);
    }
    if (fish.existTime > fish.prepareTime) {
        // Restarts the count, so that the caller's first active step sees tick 0. Zigzag measures
        // its first leg from there.
        fish.stateTick = 0;
        fish.pattern = 1;
    }
    return false;
}

// The share scales turnForce, and its sign picks the side. It lasts one step, since RunFishSteps
// clears the steering force before the next.
void Steer(FishClass& fish, float share) {
    fish.body.steerForce.x = fish.turnForce * share;
}

// The first step only sets the thrust and does not look at prepareTime. The edge is checked from
// the second step on.
void SwimStraight(FishClass& fish, int /*tick*/) {
    if (fish.pattern == 0) {
        SetThrust(fish, FishType[fish.type].speed);
        fish.pattern = 1;
    } else {
        fish.EdgeCheck(kEdgeMargin, true);
    }
}

// sin(3) is about 0.14, so the weave starts almost straight, and a full swing to both sides takes
// about 6.3 seconds. Before the third second there is no edge check either, so the fish cannot
// leave by it.
void Weave(FishClass& fish, int /*tick*/) {
    if (fish.existTime >= kWeaveAfterSeconds) {
        Steer(fish, std::sin(fish.existTime));
        fish.EdgeCheck(kEdgeMargin, true);
    }
}

// Same as Weave but with the cosine: cos(3) is about -0.99, so the first turn sets in at nearly
// full force.
void Glide(FishClass& fish, int /*tick*/) {
    if (fish.existTime >= kWeaveAfterSeconds) {
        Steer(fish, std::cos(fish.existTime));
        fish.EdgeCheck(kEdgeMargin, true);
    }
}

void Zigzag(FishClass& fish, int tick) {
    struct Leg {
        float steer;
        int ticks;
        int nextPattern;
    };
    // By pattern, from 1. The first leg is half as long, which centres the zigzag on the line of travel.
    constexpr Leg kLegs[] = {{0.5F, 60, 2}, {-0.5F, 120, 3}, {0.5F, 120, 2}};

    // Pattern 0 means still waiting and has no leg, so the table may be read only once HasSetOff
    // is true.
    if (HasSetOff(fish)) {
        const Leg& leg = kLegs[fish.pattern - 1];
        Steer(fish, leg.steer);
        // The step that reaches the limit still steers. Leg 1 covers ticks 0 to 60 at half force,
        // then legs 2 and 3 take turns with ticks 0 to 120 each, to opposite sides.
        if (tick >= leg.ticks) {
            fish.stateTick = 0;
            fish.pattern = leg.nextPattern;
        }
    }
    fish.EdgeCheck(kEdgeMargin, true);
}

void WeaveAndPuff(FishClass& fish, int tick) {
    constexpr int kPuffPeriod = 300;
    constexpr int kPuffPercent = 20;

    // One roll in every 300 steps, with about one chance in five. Weave leaves stateTick alone, so
    // the period keeps running.
    if (fish.existTime >= kWeaveAfterSeconds && fish.stateTick % kPuffPeriod == 0 &&
        GetRandomNumber(0, 100) < kPuffPercent) {
        ktaction_vChangeAction(fish.actHandle, "inflate", false);
    }
    Weave(fish, tick);
}

// Darts ahead, brakes, turns aside, and darts again.
void Dart(FishClass& fish, int tick) {
    constexpr int kBrakeTick = 74;
    constexpr float kBrakeThrust = -200;
    constexpr int kFirstTurnTick = 100;
    constexpr int kLastTurnTick = 118;
    constexpr int kLastTick = 120;

    // One round: thrust at tick 0, braking at 74, turning from 100 to 118, and the reset at 120,
    // after which the next step sees tick 0 again.
    if (tick >= kLastTick) {
        fish.stateTick = 0;
    } else if (tick == 0) {
        SetThrust(fish, FishType[fish.type].speed);
    } else if (tick == kBrakeTick) {
        SetThrust(fish, kBrakeThrust);
        // The side is settled while braking and kept in pattern, so that all 19 turning steps
        // steer the same way. ChooseTurn uses up one entry of turningList per round.
        fish.pattern = ChooseTurn(fish);
    } else if (tick >= kFirstTurnTick && tick <= kLastTurnTick) {
        Steer(fish, fish.pattern == 0 ? 1 : -1);
    }
    fish.EdgeCheck(kEdgeMargin, true);
}

void Crawl(FishClass& fish, int /*tick*/) {
    if (HasSetOff(fish)) {
        Steer(fish, std::cos(fish.existTime));
        fish.EdgeCheck(kEdgeMargin, true);
    }
}

// A push that comes with the stroke of the drawing.
struct Stroke {
    int actionStep;
    float boost;
};

void SwimInStrokes(FishClass& fish, Stroke stroke, float steer) {
    constexpr float kSteerAfterSeconds = 1;
    constexpr float kMargin = 0.5F;

    // The drawing can stay on this step for several ticks. SetAddForce then keeps the stronger
    // boost and restarts its fade, so the pushes do not add up. At speed 40 a boost of 5 gives a
    // force of 200.
    if (ktaction_sGetNowStep(fish.actHandle) == stroke.actionStep) {
        fish.body.SetAddForce(stroke.boost * fish.speed);
    }
    if (fish.existTime >= kSteerAfterSeconds) {
        Steer(fish, steer);
        fish.EdgeCheck(kMargin, true);
    }
}

void Jet(FishClass& fish, int /*tick*/) {
    SwimInStrokes(fish, {.actionStep = 23, .boost = 5}, std::sin(fish.existTime));
}

void Paddle(FishClass& fish, int /*tick*/) {
    SwimInStrokes(fish, {.actionStep = 65, .boost = 8}, std::cos(fish.existTime));
}

// Looked up by the fish's type, so the order has to follow enumFishType, and a new type needs its
// entry at the matching place.
constexpr EnumArray<enumFishType, FishStateHandler, 13> kSwimPatterns{{
    SwimStraight,  // Gurnard
    Weave,         // Nemo
    Zigzag,        // Butterfly
    WeaveAndPuff,  // PufferFish
    Weave,         // LionFish
    Dart,          // FlatFish
    Crawl,         // Lobster
    SwimStraight,  // SailFish
    Jet,           // Octopus
    SwimStraight,  // AnglerFish
    Paddle,        // SeaTurtle
    SwimStraight,  // SawtoothShark
    Glide,         // MantaRay
}};

void Swim(FishClass& fish, int tick) {
    kSwimPatterns[fish.type](fish, tick);
    fish.Update_Effect(0);
}

// ---- Caught ----

constexpr int kWideGlyph = 30;
constexpr float kGlyphHalfHeight = 14;
constexpr int kPicturesPerSeat = 12;

// Needs the score from FixScore. Besides making the number it stores the anchor and half sizes
// that CarryScore works with.
void ShowScore(FishClass& fish) {
    const bool toSeat = payout::GoesToSeat(fish.gameType);
    if (fish.gameType == FeverGameType::AuxRocket) {
        payout::ShowNumber(fish, "ARScore_Regu", kWideGlyph, variant::kFishScorePriority, fish.score);
    } else {
        const int spacing = toSeat ? variant::kFishScoreSpacing : variant::kBonusFishScoreSpacing;
        payout::ShowNumber(fish, "FishScore", spacing, variant::kFishScorePriority, fish.score);
        // Each seat has its own run of 12 pictures: seat 2 starts at picture 24. The rocket's
        // number is not shifted.
        ktaction_vChangeBasePicIndex(fish.scoreHandle, fish.seat * kPicturesPerSeat);
    }
    fish.anchorX = fish.body.position.x;
    fish.anchorY = fish.body.position.y;

    const int glyphWidth = toSeat && !fish.halfOdds ? variant::kFishScoreSpacing : kWideGlyph;
    // Half of the number's width: four sprites of 30 give 60.
    fish.scoreHalfW = static_cast<float>(ActionGetCntSprite(fish.scoreHandle) * glyphWidth) / 2;
    fish.scoreHalfH = kGlyphHalfHeight;
    // For a player seated at 90 or 270 degrees the number stands on its side, so width and height
    // change places.
    if (PlayerInfo[fish.seat].angle % 180 != 0) {
        std::swap(fish.scoreHalfW, fish.scoreHalfH);
    }
}

// The number goes with the fish, but stays wholly on the screen.
void CarryScore(FishClass& fish) {
    const ActionVector at = geometry::Flat(fish.body.position);
    // std::clamp needs its lower bound to be no greater than the upper, so the number may not be
    // wider or higher than the screen. With a half width of 60, x is held from 60 to kWidth - 60.
    const ActionVector inside{std::clamp(at.x, fish.scoreHalfW, geometry::kWidth - fish.scoreHalfW),
                              std::clamp(at.y, fish.scoreHalfH, geometry::kHeight - fish.scoreHalfH)};
    if (inside == at) {
        ktaction_vMoveXY(fish.scoreHandle, at.x - fish.anchorX, at.y - fish.anchorY);
    } else {
        picture::Place(fish.scoreHandle, inside);
    }
    fish.anchorX = at.x;
    fish.anchorY = at.y;
}

void Caught(FishClass& fish, int tick) {
    // Runs first because its first step stops the fish, starts the struggle and hides the effects;
    // later steps only renew the spin.
    StruggleWhileHeld(fish, tick);
    if (tick == kFirstStep) {
        drawing::RaisePriority(fish, payout::kCaughtPriority);
        // ShowScore reads fish.score, so the score has to be fixed before it.
        payout::FixScore(fish);
        ShowScore(fish);
    } else if (tick >= fish.dieStayTime) {
        payout::Pay(fish);
    }
    if (fish.scoreHandle != kNoAction && fish.scoreBinding) {
        CarryScore(fish);
    }
}

}  // namespace

// Swim moves the effects along itself; effectsFollowFlight has RunState do the same while the fish
// flees.
void FishClass::vProcess_RegularOdds(float dt) {
    RunFishSteps(*this, dt, {.swim = Swim, .held = StruggleWhileHeld, .caught = Caught, .effectsFollowFlight = true});
}

}  // namespace GAME_VARIANT
