// The pictures and step patterns that the content of several bonus games uses.
#pragma once

#include <string_view>

#include "desktop/sample/Content.h"

namespace sample::bonus {

inline constexpr Color kGold = Rgb(0xFFD24A);
inline constexpr Color kFire = Rgb(0xFF6A1E);
inline constexpr Color kSpark = Rgb(0x7FD4FF);

// A crab seen from above, facing up, with its claws raised by `wave` pixels.
void PaintCrab(Canvas& canvas, Point centre, float size, Color shell, float wave);
// A ring of flame tongues, turned by `degrees`.
[[nodiscard]] Canvas FlameRing(float radius, float degrees);
// Bolts of lightning around a glow. Each `frame` is jagged differently.
[[nodiscard]] Canvas Lightning(float radius, int frame);

// Adds a picture whose centre lies that far from the action's position.
Action& PictureOffset(Action& action, Point offset, const Canvas& canvas);
// Adds the ten digits in the same way.
Action& DigitsOffset(Action& action, Point offset, float size, Color color);
// Adds steps that swell a little and repeat until the game jumps away from them.
Action& Breathe(Action& action, int steps);
// A text that pops up, stays for so many ticks and fades.
void AddNotice(Group& group, std::string_view name, std::string_view text, Color color, int ticks);
// The board and its overlay, whose position is that of the number's last digit.
void AddScoreboard(Group& group, std::string_view name, Color color);

void AddWheel(Content& content);
void AddBosses(Content& content);

}  // namespace sample::bonus
