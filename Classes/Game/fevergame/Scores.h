// Arithmetic on scores. They come from the server, so a result beyond the range of int stops at its limit.
#pragma once

#include <algorithm>
#include <limits>

namespace GAME_VARIANT {

// Drops the fraction.
constexpr int ClampToInt(double value) {
    using Limits = std::numeric_limits<int>;
    return static_cast<int>(std::clamp<double>(value, Limits::min(), Limits::max()));
}

constexpr int ScoreSum(int a, int b) {
    return ClampToInt(static_cast<double>(a) + b);
}

constexpr int ScoreProduct(int a, int b) {
    return ClampToInt(static_cast<double>(a) * b);
}

// 0 for a divisor of 0.
constexpr int ScoreQuotient(int score, int divisor) {
    return divisor == 0 ? 0 : ClampToInt(static_cast<double>(score) / divisor);
}

}  // namespace GAME_VARIANT
