// The screen as the fish know it, and the little vector algebra that they need.
#pragma once

#include <cmath>

#include "Classes/Game/Pictures.h"

namespace GAME_VARIANT::geometry {

inline constexpr float kWidth = picture::kScreenWidth;
inline constexpr float kHeight = picture::kScreenHeight;
inline constexpr ActionVector kCentre = picture::kScreenCentre;
inline constexpr float kPi = 3.1415927F;
inline constexpr float kTolerance = 1e-15F;
// A heading of 0 points down the screen, a quarter turn on from the x axis.
inline constexpr float kQuarterTurn = 90;

constexpr float Dot(ActionVector a, ActionVector b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

constexpr ActionVector Cross(ActionVector a, ActionVector b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

constexpr ActionVector Flat(ActionVector vector) {
    return {vector.x, vector.y};
}

// The zero vector stays zero.
inline ActionVector Unit(ActionVector vector) {
    const float length = vector.Length();
    const ActionVector unit = length <= kTolerance ? vector : vector / length;
    const auto snap = [](float part) { return std::abs(part) < kTolerance ? 0 : part; };
    return {snap(unit.x), snap(unit.y), snap(unit.z)};
}

constexpr float Degrees(float radians) {
    return radians * 180 / kPi;
}

inline float HeadingTowards(ActionVector from, ActionVector to) {
    return picture::DirectionOf(to - from) - kQuarterTurn;
}

inline ActionVector Ahead(float heading, float distance) {
    return VRotate2D(heading, {0, distance});
}

// Whether the point lies further off the screen than the size of the margin along either axis.
inline bool IsOffScreen(ActionVector point, ActionVector margin) {
    const float x = std::abs(margin.x);
    const float y = std::abs(margin.y);
    return point.x < -x || point.x > kWidth + x || point.y < -y || point.y > kHeight + y;
}

}  // namespace GAME_VARIANT::geometry
