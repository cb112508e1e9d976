#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morva {

// The standard alphabet, with "=" padding and no line breaks.
[[nodiscard]] std::string base64Encode(std::string_view bytes);

// Skips characters outside the alphabet and stops at the first "=". Without one, an unfinished last group is dropped.
// Empty when the padding follows a single character, which can stand for no byte.
[[nodiscard]] std::optional<std::string> base64Decode(std::string_view text);

}  // namespace morva
