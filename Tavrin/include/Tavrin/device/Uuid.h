#pragma once

#include <string>

namespace Tavrin {

// A random version-4 UUID in its 36-character lower-case form. Any thread.
[[nodiscard]] std::string MakeRandomUuid();

}  // namespace Tavrin
