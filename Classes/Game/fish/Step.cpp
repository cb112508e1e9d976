/*
 * Drives a fish through its ticks: each step clears the steering, advances the age, runs the
 * handler for the present state and then moves body and drawing together. A fish that joined late
 * runs extra steps in the same call until its delay is used up. Handlers may end the fish, so the
 * state is looked at again before it is moved. The swimming and struggling steps that several
 * kinds share are here too.
 */
#include "Classes/Game/fish/Step.h"

#include <algorithm>
#include <cmath>

#include "Classes/Game/fish.h"
#include "Classes/Game/fish/Drawing.h"
#include "Classes/Game/fish/Geometry.h"
#include "Classes/Game/fish/Saturate.h"
#include "Classes/Game/scene.h"
#include "Classes/Network/NetworkTool.h"

namespace GAME_VARIANT {
namespace {

constexpr int kMaxCatchUpSteps = 4;
// Beyond this the integration has run away, and the body starts again from rest.
constexpr float kMaxBodySpeed = 800;
constexpr float kOpeningBoost = 4;

constexpr float kFlightThrustFactor = 4;
constexpr int kFlightExtraTicks = -2;
constexpr float kFlightTimeScale = 2;
constexpr int kFlightTicks = 60;
constexpr float kFlightSeconds = 0.96F;

void RunState(FishClass& fish, float dt, const FishBehaviour& behaviour) {
    // The handler gets the count from before the raise, while stateTick is already one ahead. A
    // handler that sets stateTick to 0 therefore sees tick 0 in the next step.
    const int tick = fish.stateTick++;
    switch (fish.state) {
        // Claimed and scripted fish swim by the same handler, but EdgeCheck does not remove them.
        case FishState::Swimming:
        case FishState::Claimed:
        case FishState::Scripted:
            behaviour.swim(fish, tick);
            break;
        case FishState::Held:
            behaviour.held(fish, tick);
            break;
        case FishState::Caught:
            behaviour.caught(fish, tick);
            break;
        case FishState::Fleeing:
            fish.Update_FastLeave();
            if (behaviour.effectsFollowFlight) {
                fish.Update_Effect(dt);
            }
            break;
        case FishState::Ending:
        case FishState::Free:
            fish.End();
            break;
    }
}

}  // namespace

void RunFishSteps(FishClass& fish, float dt, const FishBehaviour& behaviour) {
    if (fish.state == FishState::Free) {
        return;
    }
    // stepsLeft is set anew on each call, so a loop that was left early does not carry steps over.
    for (fish.UpdateDelaySync(); fish.stepsLeft > 0; --fish.stepsLeft) {
        fish.body.steerForce = {};
        fish.existTime += dt;
        RunState(fish, dt, behaviour);
        // A freed fish must not be moved or drawn again, not even for the steps still left.
        if (fish.state == FishState::Free) {
            return;
        }
        fish.Update_General(dt);
    }
}

// The two are kept equal: boosts are reckoned from fish.speed, and the body is driven by its own
// thrust.
void SetThrust(FishClass& fish, float thrust) {
    fish.speed = thrust;
    fish.body.thrust = thrust;
}

void Cruise(FishClass& fish, int tick) {
    if (tick == kFirstStep) {
        // At speed 50 the fish sets out with an extra push of 200, which then fades.
        fish.body.SetAddForce(kOpeningBoost * fish.speed);
    }
    fish.EdgeCheck(kEdgeMargin, true);
}

// The velocity is not touched, so the fish drifts on until drag has slowed it. A boost still
// running would push on without thrust, so it is cleared too.
void StopSwimming(FishClass& fish) {
    fish.body.SetAddForce(0);
    SetThrust(fish, 0);
}

void BeginStruggle(FishClass& fish) {
    if (GetRandomNumber(0, 100) < 50) {
        // Turns the spin the other way about half the time; its strength stays the same.
        fish.caughtSpin = -fish.caughtSpin;
    }
    StopSwimming(fish);
    drawing::PlayStruggle(fish);
}

void StruggleWhileHeld(FishClass& fish, int tick) {
    if (tick == kFirstStep) {
        BeginStruggle(fish);
        drawing::HideEffects(fish);
    }
    fish.body.steerForce.x = fish.caughtSpin;
}

void ReportFishOut(const FishClass& fish) {
    if (const NetworkTool* hub = NetworkTool::getInstance()) {
        hub->fishSystem().sendFishOut(fish.serverID);
    }
}

// A value from the server's list comes first; once there is none, chance gives 0 or 1. Fractions
// are cut off, so 1.9 counts as 1.
int ChooseTurn(FishClass& fish) {
    const auto choice = fish.turningList.Next();
    return choice ? SaturateToInt(*choice) : GetRandomNumber(0, 1);
}

void FishClass::SetStayTime(int ticks) {
    maxExistTime = static_cast<float>(ticks) / kFishTicksPerSecond;
}

void FishClass::SetDelaySyncTime(int seconds) {
    // -1 means there was nothing to catch up, 0 that the fish has caught up. UpdateDelaySync
    // reports only the latter.
    delaySyncTime = seconds > 0 ? SaturatedProduct(seconds, kFishTicksPerSecond) : -1;
}

void FishClass::UpdateDelaySync() {
    // Counted again on every tick, so that the start never waits long for the oldest fish.
    if (delaySyncTime == 0) {
        FishDelaySyncSub();
    }
    // A delay of 10 ticks falls to 6, 2 and 0, with 5, 5 and 3 steps in those calls. -1 is clamped
    // to no extra steps and stays -1.
    const int extraSteps = std::clamp(delaySyncTime, 0, kMaxCatchUpSteps);
    delaySyncTime -= extraSteps;
    stepsLeft = extraSteps + 1;
}

void FishClass::Update_General(float dt) {
    if (craftDriven) {
        body.UpdateBodyEuler(dt);
        drawing::FollowBody(*this);
        if (body.speed > kMaxBodySpeed) {
            // Keeps place, heading and thrust, so only the motion is lost.
            InitCraft(body.position, body.orientation, body.thrust);
        }
    } else {
        if (pathDriven) {
            path.Process(dt);
        }
        // Here path or drawing leads and the body follows, so that checks which read the body
        // still fit what is seen.
        CraftResetPosi();
        body.orientation = drawing::Heading(*this);
    }
    // Counts down to 0, takes the tint away there, and comes to rest at -1: from 2 it goes 1, 0
    // with the tint reset, then -1.
    if (hitFlash >= 0 && --hitFlash == 0) {
        drawing::Tint(*this, picture::kOpaque, picture::kOpaque, picture::kOpaque);
    }
}

void FishClass::Update_Effect(float /*dt*/) {
    drawing::ForEachEffect(*this, [this](int handle) { picture::Place(handle, body.position); });
}

void FishClass::Update_FastLeave() {
    if (stateTick == 0) {
        if (craftDriven) {
            // SetThrust stores the raised value in speed as well, so a second pass would make it
            // 16 times the first speed. Fish on a path get neither change.
            SetThrust(*this, speed * kFlightThrustFactor);
        } else if (!pathDriven) {
            drawing::SetPace(*this, kFlightExtraTicks, kFlightTimeScale);
        }
        drawing::FadeOut(*this, kFlightTicks, kFlightSeconds);
        drawing::ForEachEffect(*this, [](int handle) { picture::FadeOut(handle, kFlightTicks); });
    }
    if (stateTick >= kFlightTicks) {
        ToEnd();
    }
}

bool FishClass::EdgeCheck(float margin, bool end) {
    // Fish may be outside while they are still coming in, so leaving counts only after
    // maxExistTime.
    if (!end || state != FishState::Swimming || existTime <= maxExistTime) {
        return false;
    }
    // A body under craft control can drift sideways, so its velocity is used and not its heading.
    const ActionVector direction = craftDriven ? geometry::Unit(body.velocity) : geometry::Ahead(body.orientation, 1);
    if (!geometry::IsOffScreen(body.position, direction * body.length * margin)) {
        return false;
    }
    // Sent before End, while the fish still holds its serverID.
    ReportFishOut(*this);
    if (kind == enumFishKind::KingLantern) {
        SceneBGSpecialOnOff(true);
    }
    End();
    return true;
}

}  // namespace GAME_VARIANT
