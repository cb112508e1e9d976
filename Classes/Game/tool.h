// Rewards on screen: coins, pick-ups and title banners, from a fixed pool. A win is never lost: when the pool is full
// it is delivered at once. Game thread only.
#pragma once

#include <array>

#include "Classes/Game/tool/ToolClass.h"

namespace GAME_VARIANT {

extern std::array<ToolClass, 128> Tool;

void ToolAllocate();
void ToolInit();
void ToolProcess(float dt);
// Ends the seat's rewards without paying them.
void ToolPlayerClear(int seat);
void ToolEnd();
// The first idle tool, or -1.
[[nodiscard]] int ToolUse();

// Coins that fly to the seat and, with `report`, credit it with the win when they land.
void ToolActive_DropCoin(int seat, ActionVector pos, int bet, int win, enumFishKind fishKind,
                         enumFishSubtype fishSubtype, bool report);
// Coins that fly to a bonus game's scoreboard and add to its score.
void ToolActive_DropCoinFG(int seat, ActionVector from, ActionVector to, int bet, int score, int fishId,
                           enumFishKind fishKind, FeverGameType feverType);
// A shower of coins. It credits the seat whatever `report` says.
void ToolActive_DropMassiveCoin(int seat, ActionVector pos, int bet, int win, enumFishKind fishKind,
                                enumFishSubtype fishSubtype, bool report);
void ToolActive_DropFlameStormTool(int seat, enumToolType kind, ActionVector pos, int count);

// A banner shows the bet, may be moved, then shows the win and closes. One that could not start has the number -1,
// which the other three accept and count as finished.
[[nodiscard]] int ToolActive_Title(int seat, int bet, enumToolType kind, ActionVector pos);
void ToolMove_Title(int tool, int seat, enumToolType kind, ActionVector pos, int ticks);
void ToolContinue_Title(int tool, int seat, enumToolType kind, ActionVector pos, int won);
// True once, when the banner has closed; its number is then no longer valid.
[[nodiscard]] bool ToolCheckFinish_Title(int tool, int seat, enumToolType kind);

// Plays the fanfare for a win of `ratio` times the bet, and gives the ticks for which its report stays.
int ToolPlayRewardSoundEff(int ratio);

void ToolStatsAdd(enumToolType kind);
void ToolStatsSub(enumToolType kind);
[[nodiscard]] int ToolStatsGetNum(enumToolType kind);
[[nodiscard]] bool ToolStatsCheckIdle(enumToolType kind);

}  // namespace GAME_VARIANT
