// Numbers as the servers write them.
#pragma once

#include <cstdint>
#include <string>

namespace GAME_VARIANT {

// The decimal integer that the text begins with, after blanks: 0 without digits, the nearest limit beyond 32 bits.
[[nodiscard]] int LeadingInt(const std::string& text);

// Credits and times wrap at 32 bits, as they do at the server.
[[nodiscard]] constexpr int Low32(std::int64_t value) {
    return static_cast<int>(value);
}

}  // namespace GAME_VARIANT
