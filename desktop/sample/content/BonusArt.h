// The pictures that the content of several bonus games uses.
#pragma once

#include "desktop/sample/Content.h"
#include "desktop/sample/content/Shows.h"

namespace sample::bonus {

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

void AddWheel(Content& content);
void AddBosses(Content& content);

}  // namespace sample::bonus
