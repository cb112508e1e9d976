// The king fish. Each moves by a script of its own; all share the long show of a capture.
#pragma once

#include "Classes/Game/fish/FishClass.h"

namespace GAME_VARIANT {

// Whether the turtle dragon's swim animation is in its stroke. All turtle dragons share it.
extern bool DragonTurtleMoving;

// One glide of a caught king to a reward slot.
struct KingFishMoveInfo {
    ActionVector start;
    ActionVector target;
    int count = 0;
    int total = 0;
    bool active = false;
};

// The index of a free record, or -1.
[[nodiscard]] int KingFishMoveInfoPoolUse();
void KingFishMoveInfoPoolFree(int index);
void KingFishMoveInfoPoolReset();

namespace king {

// The opening set-up of a king that has just been activated.
void Open(FishClass& fish);
void Swim(FishClass& fish, int tick);

// Makes the king crab set off the way that its initFlag says.
void SetCrabDirection(FishClass& fish);

// Takes a reward slot of the fish's seat and starts the picture's glide there. Gives the slot's position.
ActionVector BeginGlide(FishClass& fish, ActionVector from, int ticks);
void Glide(FishClass& fish);
// Gives back the reward slot and the glide's record, if the fish has them.
void ReleaseReward(FishClass& fish);

}  // namespace king
}  // namespace GAME_VARIANT
