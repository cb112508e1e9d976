// The score of a caught fish: its number on the screen, and the coins that pay it.
#pragma once

#include <string_view>

#include "Classes/Game/fish/FishClass.h"

namespace GAME_VARIANT::payout {

// A caught fish is drawn above every swimming one.
inline constexpr int kCaughtPriority = 110;
inline constexpr int kSprayPriority = 96;

// Whether the coins of such a capture fly to a scoreboard or to a rocket strike, rather than to the seat.
[[nodiscard]] bool GoesToBoard(FeverGameType type);
[[nodiscard]] bool GoesToSeat(FeverGameType type);

void FixScore(FishClass& fish);
// Starts the score's number at the fish, upright for the local player.
void ShowNumber(FishClass& fish, std::string_view font, int spacing, int priority, int value);
void ShowBigNumber(FishClass& fish, int priority, int value);
// Lays a plate in the seat's colour under the number.
void ShowPlate(FishClass& fish);
// Gives the slot, which frees itself.
int SprayCoins(ActionVector at);

void PayToBoard(const FishClass& fish);
// Drops the coins where the capture's type sends them, and ends the fish.
void Pay(FishClass& fish);

}  // namespace GAME_VARIANT::payout
