/*
 * Parses with at least 64 bits and clamps before narrowing, so "3000000000" becomes 2147483647 and
 * does not wrap to a negative number.
 */
#include "Classes/Network/WireNumbers.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace GAME_VARIANT {

int LeadingInt(const std::string& text) {
    constexpr int kDecimal = 10;
    using Limits = std::numeric_limits<int>;
    return static_cast<int>(
        std::clamp<long long>(std::strtoll(text.c_str(), nullptr, kDecimal), Limits::min(), Limits::max()));
}

}  // namespace GAME_VARIANT
