#pragma once

#include <string>
#include <string_view>

namespace morva {

// Writes every byte but letters, digits and "-._~" as "%" and two upper-case hexadecimal digits.
[[nodiscard]] std::string percentEncode(std::string_view text);
// Reads a form value: "+" is a blank, and a "%" without two digits behind it stays as it is.
[[nodiscard]] std::string percentDecode(std::string_view text);

}  // namespace morva
