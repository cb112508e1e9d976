#pragma once

#include <optional>
#include <string>
#include <unordered_map>

namespace morva {

// The top dictionary of an XML property list, as texts: a number as it is written, a flag as "true" or "false", a
// container as nothing. Empty when the text is no such list.
[[nodiscard]] std::optional<std::unordered_map<std::string, std::string>> readTextDictionary(std::string xml);

}  // namespace morva
