// A big win rises in stages, each up to the next step of its kind's table, with a pause and a higher tune between them.

#include <algorithm>

#include "Classes/Game/fish/FishClass.h"
#include "Classes/Game/fish/Payout.h"
#include "Classes/Game/fish/Saturate.h"
#include "Classes/Game/sound.h"

namespace GAME_VARIANT {
namespace {

constexpr float kFirstStageTicks = 90;
constexpr float kStageTicks = 60;
constexpr int kStagePauseTicks = 30;
constexpr int kLastPauseTicks = 60;
constexpr int kStayAfterCountTicks = 120;
constexpr float kStageSwell = 1.5F;
constexpr float kSwellDecay = 1.0F / 60;

// A step that is a multiple of ten would leave the last digit standing still.
float Unround(float step, float least, float nudge) {
    // A step of 0.3 also converts to 0, which passes the test for ten, so `least` keeps such small
    // steps from being nudged.
    return step >= least && SaturateToInt(step) % 10 == 0 ? step + nudge : step;
}

// For a full stage: 600 points over 60 ticks give a step of 10, raised to 11, and the stage ends
// after 55 ticks.
float RoundedUp(float step) {
    return Unround(step, 5, 1);
}

// For a last stage that is cut short: 10 becomes 9, so 600 points take 67 ticks.
float RoundedDown(float step) {
    return Unround(step, 10, -1);
}

void ShowCount(const FishClass& fish, double value) {
    ktaction_vPrintf(fish.scoreHandle, "%d", std::min(SaturateToInt(value), fish.score));
}

// Needs a cntStage of 1 or more, which EndStage sees to, because the step before is read too. With
// steps 10, 15, 20 and a win of 18 odds, stage 1 adds 5 and leaves 3; stage 2 wants 5, gets 3 and
// leaves 0. Past the table's end, one stage takes all that is left.
void BeginStage(FishClass& fish) {
    const std::span<const int> steps = FishKind[fish.kind].countUpSteps;
    const auto stage = static_cast<std::size_t>(fish.cntStage);
    const int stageOdds = stage < steps.size() ? steps[stage] - steps[stage - 1] : fish.cntOddsLeft;
    const int odds = std::min(stageOdds, fish.cntOddsLeft);
    const float step = static_cast<float>(SaturatedProduct(odds, fish.bet)) / kStageTicks;

    fish.cntStep = odds == stageOdds ? RoundedUp(step) : RoundedDown(step);
    fish.cntOddsLeft -= odds;
    fish.cntTarget = SaturatedProduct(fish.odds - fish.cntOddsLeft, fish.bet);
    fish.soundHandle = GameSoundPlay(sound::WhaleCountA + fish.cntStage, true);
}

// The closing tune needs the stage's old number, so it comes before the increment. A step can
// overshoot the target, so cntShown is set back to it and the next stage starts from the exact
// value.
void EndStage(FishClass& fish) {
    GameSoundStopLoop(fish.soundHandle);
    GameSoundPlay(sound::WhaleStageA + fish.cntStage);
    ++fish.cntStage;
    fish.cntShown = static_cast<float>(fish.cntTarget);
    fish.cntPause = fish.cntTarget >= fish.score ? kLastPauseTicks : kStagePauseTicks;
    ktaction_AutoSize(fish.scoreHandle, SizeKind::Shrink, kStageSwell, 1, kSwellDecay);
    ShowCount(fish, fish.cntTarget);
}

void Finish(FishClass& fish) {
    fish.ReplayDieStayTime(kStayAfterCountTicks);
    fish.cntScoreRunning = false;
    fish.cntScoreFinish = true;
}

}  // namespace

void FishClass::CountScoreInit(bool onBoard) {
    const std::span<const int> steps = FishKind[kind].countUpSteps;
    const int firstOdds = steps.empty() ? odds : steps.front();
    cntStage = 0;
    cntShown = 0;
    cntTarget = SaturatedProduct(firstOdds, bet);
    // Negative when the win is below the first step; the first stage is then also the last, and
    // ShowCount keeps the number from passing the score.
    cntOddsLeft = SaturateToInt(static_cast<double>(odds) - firstOdds);
    // Without a table the step is the whole target, so the first tick ends the stage.
    cntStep = RoundedUp(static_cast<float>(cntTarget) / (steps.empty() ? 1 : kFirstStageTicks));

    payout::ShowBigNumber(*this, onBoard ? variant::kKingScorePriority : variant::kFishScorePriority, 0);
    if (!onBoard) {
        payout::ShowPlate(*this);
    }
    GameSoundStopLoop(soundHandle);
    soundHandle = GameSoundPlay(sound::WhaleCountA, true);
    cntPause = 0;
    cntScoreRunning = true;
    cntScoreFinish = false;
}

void FishClass::CountScoreProcess() {
    if (!cntScoreRunning) {
        return;
    }
    if (cntPause == 0) {
        cntShown += cntStep;
        // A step that is not above zero could never reach the target, so it ends the stage at
        // once.
        if (cntShown < static_cast<float>(cntTarget) && cntStep > 0) {
            ShowCount(*this, cntShown);
        } else {
            EndStage(*this);
        }
    } else if (--cntPause == 0) {
        if (cntTarget < score && cntOddsLeft > 0) {
            BeginStage(*this);
        } else {
            Finish(*this);
        }
    }
}

}  // namespace GAME_VARIANT
