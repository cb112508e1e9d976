// The bonus crabs. They run, slow down and turn; a caught one vanishes, because its bonus game draws it from then on.

#include <algorithm>

#include "Classes/Game/fish/Drawing.h"
#include "Classes/Game/fish/Step.h"

namespace GAME_VARIANT {
namespace {

// The order matters: SlowDown adds the chosen side to TurningOneWay, so both turns must follow
// each other and Lost must come straight after them as the cap.
enum Gait : int { Running = 0, Slowing = 1, TurningOneWay = 2, TurningOtherWay = 3, Lost = 4 };

constexpr int kRunTicks = 180;
constexpr int kSlowTicks = 180;
constexpr int kTurnTicks = 60;
constexpr float kWalkThrust = 100;
constexpr int kWalkExtraTicks = 1;
constexpr float kWalkTimeScale = 0.5F;

void ChangeGait(FishClass& fish, int gait) {
    fish.pattern = gait;
    fish.stateTick = 0;
}

void Run(FishClass& fish, int tick) {
    if (tick >= kRunTicks) {
        SetThrust(fish, kWalkThrust);
        drawing::SetPace(fish, kWalkExtraTicks, kWalkTimeScale);
        ChangeGait(fish, Slowing);
    }
}

void SlowDown(FishClass& fish, int tick) {
    if (tick >= kSlowTicks) {
        // Side 0 gives 2 and side 1 gives 3; a side of 2 or more is capped to Lost, which has no
        // way out in Scuttle.
        ChangeGait(fish, TurningOneWay + std::min(ChooseTurn(fish), Lost - TurningOneWay));
    }
    // Uses stateTick, not tick, because ChangeGait may just have set it to 0. Halfway, at 90, the
    // thrust is 50; on the step that starts the turn it is the full 100 again, where tick would
    // give 0 and leave the crab without drive in its turn.
    SetThrust(fish, kWalkThrust * (1 - static_cast<float>(fish.stateTick) / kSlowTicks));
}

void Turn(FishClass& fish, int tick) {
    fish.body.steerForce.x = fish.pattern == TurningOneWay ? fish.turnForce : -fish.turnForce;
    if (tick >= kTurnTicks) {
        SetThrust(fish, FishType[fish.type].speed);
        // Undoes the walking pace that Run set, or the crab would run with slowed legs.
        drawing::SetPace(fish, 0, 1);
        ChangeGait(fish, Running);
    }
}

void Scuttle(FishClass& fish, int tick) {
    switch (fish.pattern) {
        case Running:
            Run(fish, tick);
            break;
        case Slowing:
            SlowDown(fish, tick);
            break;
        case TurningOneWay:
        case TurningOtherWay:
            Turn(fish, tick);
            break;
        default:  // the server named a side that does not exist, so the crab walks straight on
            break;
    }
    fish.EdgeCheck(kEdgeMargin, true);
}

void Vanish(FishClass& fish, int tick) {
    if (tick == kFirstStep) {
        drawing::Hide(fish);
        drawing::HideEffects(fish);
        fish.craftDriven = false;
    }
}

// The fish was hidden while held, so all that is left here is to wait out dieStayTime.
void EndUnpaid(FishClass& fish, int tick) {
    if (tick != kFirstStep && tick >= fish.dieStayTime) {
        fish.ToEnd();
    }
}

}  // namespace

void FishClass::vProcess_ToolFish(float dt) {
    RunFishSteps(*this, dt, {.swim = Scuttle, .held = Vanish, .caught = EndUnpaid, .effectsFollowFlight = true});
}

}  // namespace GAME_VARIANT
