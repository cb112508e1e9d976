#pragma once

#include <filesystem>

namespace morva {

// Unpacks an archive into a folder, or throws std::runtime_error with the cause. Every name is checked before anything
// is written, and a file appears under its name only when it is complete.
void extractZip(const std::filesystem::path& archive, const std::filesystem::path& folder);

}  // namespace morva
