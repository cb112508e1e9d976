#pragma once

#include <algorithm>
#include <limits>

namespace GAME_VARIANT {

// The whole part, held within the range of int. Bets, odds, ages and sync values come from the server.
constexpr int SaturateToInt(double value) {
    using Limits = std::numeric_limits<int>;
    return static_cast<int>(std::clamp<double>(value, Limits::min(), Limits::max()));
}

constexpr int SaturatedProduct(int a, int b) {
    return SaturateToInt(static_cast<double>(a) * b);
}

}  // namespace GAME_VARIANT
