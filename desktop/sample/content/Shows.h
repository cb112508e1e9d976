// Step patterns and small pictures that the seats', weapons' and rewards' content shares.
#pragma once

#include "desktop/sample/Group.h"

namespace sample {

inline constexpr Color kGold = Rgb(0xFFC832);
inline constexpr Color kNavy = Rgb(0x0B2545);
inline constexpr Color kSteel = Rgb(0x8FA6BF);
inline constexpr Color kSeatColors[] = {Rgb(0xFF40FF), Rgb(0xFFE020), Rgb(0x1E90FF), Rgb(0x20E040)};

// Stays on its step until the game jumps to a later one. The steps up to that one are filled in.
Action& WaitForJumpTo(Action& action, int step);
// Pops up within the first eight steps.
Action& PopIn(Action& action);
// Fades out and stays away.
Action& FadeAway(Action& action);
// Grows and fades once, then shows nothing for a while, so that it may be played in a loop.
Action& Burst(Action& action, int ticks, int blankTicks);

// Moves the pictures so far up from the slot's position.
Action& Raise(Action& action, int pixels);

[[nodiscard]] Paint Shiny(Color color, float top, float bottom);
// `width` runs from 1, face on, towards 0, edge on.
[[nodiscard]] Canvas PaintCoin(int size, float width = 1);
[[nodiscard]] Canvas PaintFishSign(int size, Color color);

}  // namespace sample
