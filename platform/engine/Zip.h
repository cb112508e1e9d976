#pragma once

#include <filesystem>

namespace morva {

// Unpacks an archive into a folder, or throws std::runtime_error with the cause and leaves the folder as it was. Every
// name is checked and every entry unpacked into a staging folder inside it before the first file moves into place, and
// a failure while they move puts back what they replaced.
void extractZip(const std::filesystem::path& archive, const std::filesystem::path& folder);

}  // namespace morva
