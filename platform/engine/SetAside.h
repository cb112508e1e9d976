// Keeping what could not be read out of the way of what replaces it.
#pragma once

#include <string>

namespace morva {

// The first free one of PATH.damaged, PATH.damaged.2, ..., so that an earlier copy is not lost either.
[[nodiscard]] std::string setAsideName(const std::string& path);

// Moves the file, or whatever stands in its place, to its set-aside name, with an error line that names it, the cause
// and where it went. False when it had to stay where it is.
bool setAside(const std::string& path, const std::string& cause);

}  // namespace morva
