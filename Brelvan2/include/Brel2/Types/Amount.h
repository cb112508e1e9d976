#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Brel2 {

// Every balance lies from 0 to this, which its 32 signed bits bound above, and so does every amount or sum that the
// platform pays into one or takes from one.
inline constexpr std::int64_t kMostAmount = 2147483647;

// Why the amount cannot be one, such as "-5 is below 0", or nothing.
[[nodiscard]] std::optional<std::string> AmountFault(std::int64_t amount);

}  // namespace Brel2
