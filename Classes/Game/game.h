// Drives all game modules through the phases of a launch, each phase in a fixed order.
#pragma once

#include "Classes/variant.h"

namespace GAME_VARIANT {

void GameAllocate();
// Only queues: the loading screen does the work.
void GameLoadResource();
void GameInit();
void GameProcess(float dt);
// Also runs when the game is left before GameInit, so every module's End copes with that.
void GameEnd();

// What a developer's cheat makes certain.
enum class enumCheatMode { Capture = 0, BossGame = 1 };

// A variant without variant::kHasCheatMode ignores the switch. The one that has it has one switch for all kinds.
void GameSetCheatMode(bool on);
void GameSetCheatMode(enumCheatMode kind, bool on);
[[nodiscard]] bool GameGetCheatMode(enumCheatMode kind = enumCheatMode::Capture);

}  // namespace GAME_VARIANT
