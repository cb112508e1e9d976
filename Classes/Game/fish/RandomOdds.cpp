// The big fish, whose odds the capture decides. They swim straight, and a plain win is counted up before it is paid.

#include "Classes/Game/fish/Drawing.h"
#include "Classes/Game/fish/Payout.h"
#include "Classes/Game/fish/Step.h"
#include "Classes/variant.h"

namespace GAME_VARIANT {
namespace {

constexpr int kBoardScoreTicks = 120;

void BeginCaught(FishClass& fish) {
    BeginStruggle(fish);
    // Fixed before the branch below, because ShowBigNumber is given fish.score.
    payout::FixScore(fish);
    drawing::RaisePriority(fish, payout::kCaughtPriority);
    ktaction_vSetRotate(payout::SprayCoins(fish.body.position), fish.body.orientation);

    if (payout::GoesToBoard(fish.gameType)) {
        payout::ShowBigNumber(fish, variant::kFishScorePriority, fish.score);
        payout::ShowPlate(fish);
        fish.ReplayDieStayTime(kBoardScoreTicks);
    } else if (fish.gameType != FeverGameType::None) {
        REPORT_FAULT("[Error]");
    }
}

void Caught(FishClass& fish, int tick) {
    if (tick == kFirstStep) {
        BeginCaught(fish);
    }
    // Without a game type BeginCaught shows no number, and the count-up runs in each step from the
    // first one on.
    if (fish.gameType == FeverGameType::None) {
        fish.CountScoreProcess();
    }
    // The first step is left out, so the set-up and the payment never share a step, however short
    // dieStayTime is.
    if (tick != kFirstStep && tick >= fish.dieStayTime) {
        payout::Pay(fish);
    }
    // RunFishSteps clears steerForce before each step, so the spin has to be set again every time.
    // BeginStruggle has settled its sign.
    fish.body.steerForce.x = fish.caughtSpin;
    if (fish.scoreHandle != kNoAction && fish.scoreBinding) {
        picture::Place(fish.scoreHandle, fish.body.position);
        fish.Update_Effect(0);
    }
}

}  // namespace

void FishClass::vProcess_RandomOdds(float dt) {
    RunFishSteps(*this, dt,
                 {.swim = Cruise, .held = StruggleWhileHeld, .caught = Caught, .effectsFollowFlight = false});
}

}  // namespace GAME_VARIANT
