// Readable failure messages, and a matcher, for the engine's value types.
#pragma once

#include <ostream>

#include <gmock/gmock.h>

#include "platform/engine/Color.h"
#include "platform/engine/Geometry.h"

namespace morva {

// GoogleTest finds these by argument-dependent lookup, so they must stay in the namespace of the
// types they print.
inline void PrintTo(Vec2 point, std::ostream* out) {
    *out << '(' << point.x << ", " << point.y << ')';
}

inline void PrintTo(Size size, std::ostream* out) {
    *out << size.width << " x " << size.height;
}

// The unary plus turns each channel into an int; without it a byte would print as a character.
inline void PrintTo(Color4B color, std::ostream* out) {
    *out << "rgba(" << +color.r << ", " << +color.g << ", " << +color.b << ", " << +color.a << ')';
}

}  // namespace morva

namespace test {

// Compares each axis by itself, and a difference of exactly 0.01 no longer matches.
MATCHER_P2(IsNear, x, y, "") {
    constexpr float kTolerance = 0.01F;
    return std::abs(arg.x - static_cast<float>(x)) < kTolerance && std::abs(arg.y - static_cast<float>(y)) < kTolerance;
}

inline constexpr morva::Color4B kRed{255, 0, 0, 255};
inline constexpr morva::Color4B kGreen{0, 255, 0, 255};
inline constexpr morva::Color4B kBlue{0, 0, 255, 255};
inline constexpr morva::Color4B kUndrawn{0, 0, 0, 255};

}  // namespace test
