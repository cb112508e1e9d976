#pragma once

#include <string>
#include <utility>
#include <vector>

namespace desktop {

// Names with their contents.
using ZipEntries = std::vector<std::pair<std::string, std::string>>;

// The same entries always give the same bytes. The names are stored as they are, however hostile.
[[nodiscard]] std::string MakeZip(const ZipEntries& entries);

}  // namespace desktop
