#pragma once

#include <string>
#include <utility>
#include <vector>

namespace test {

// The bytes of a zip archive of (name, content) entries. The names are stored as they are, however hostile.
[[nodiscard]] std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace test
