// What the offline spawners and the server's records have in common.
#pragma once

#include "Classes/Game/fish/FishClass.h"

namespace GAME_VARIANT::spawn {

constexpr bool IsFlyingDragon(enumFishType type) {
    return type == enumFishType::ThunderDragon || type == enumFishType::FalmeDragon;
}

constexpr bool IsTentacle(enumFishType type) {
    return type >= enumFishType::KingTaco_0 && type <= enumFishType::KingTaco_5;
}

// Each gives null when the pool is full or the fish's content is not loaded.

FishClass* At(enumFishType type, ActionVector position, float heading, int group = kNoFlockGroup);
// Just off the screen, on the line that leads through the position.
FishClass* Towards(enumFishType type, ActionVector position, float heading, int group = kNoFlockGroup);
FishClass* Croc(ActionVector position, int seat, int group = kNoFlockGroup);
FishClass* Tentacle(enumFishType type);

}  // namespace GAME_VARIANT::spawn
