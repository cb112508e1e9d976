// The text helpers that the scripts find in their table "StringUtils".
#pragma once

#include <cstdint>
#include <string>

namespace Tavrin {

// Without the double quotes at either end.
[[nodiscard]] std::string StringTrimDoubleQuote(const std::string& text);
// Changes only the letters a to z, and ends at the first zero byte.
[[nodiscard]] std::string ToUpperCase(const std::string& text);
// "1,234,567".
[[nodiscard]] std::string ConvertThousands(std::uint32_t number);

}  // namespace Tavrin
