// The frame that all four categories run each tick, and the motion that their states share.
#pragma once

#include "Classes/Game/fish/FishClass.h"

namespace GAME_VARIANT {

inline constexpr int kFishTicksPerSecond = 60;
// The tick that a handler is given on its first step in a state.
inline constexpr int kFirstStep = -1;
// The edge check of most fish, in body lengths.
inline constexpr float kEdgeMargin = 0.6F;

// One step in one state. `tick` is the fish's stateTick from before the step.
using FishStateHandler = void (*)(FishClass& fish, int tick);

struct FishBehaviour {
    FishStateHandler swim;  // also while claimed or scripted
    FishStateHandler held;
    FishStateHandler caught;
    bool effectsFollowFlight;
};

void RunFishSteps(FishClass& fish, float dt, const FishBehaviour& behaviour);

void SetThrust(FishClass& fish, float thrust);
// How the big fish swim: straight on, after an opening boost.
void Cruise(FishClass& fish, int tick);
// Takes the drive off a fish that has been held or caught.
void StopSwimming(FishClass& fish);
// Stops the fish and makes it writhe, spinning one way or the other.
void BeginStruggle(FishClass& fish);
// The held state of the fish that pay for themselves.
void StruggleWhileHeld(FishClass& fish, int tick);
// Tells the server, if there is one, that the fish has left.
void ReportFishOut(const FishClass& fish);
// The server's next choice of side for a fish that has a turning list, else a random 0 or 1.
[[nodiscard]] int ChooseTurn(FishClass& fish);

}  // namespace GAME_VARIANT
