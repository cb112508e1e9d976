#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine/Zip.h"

// What an unpack may take: the limits of settings.json, and the room on the disk.
namespace morva::unzip {

DiskRoom roomOf(const std::filesystem::path& folder);

// What a path that an unpack makes may be: the file system's lengths of a name and of a path, as pathconf gives them
// for the folder, and the depth of "unpack.maxDepth".
struct PathLimits {
    std::size_t longestStep;
    std::size_t longestPath;  // with the NUL that ends it
    std::size_t deepest;
    [[nodiscard]] static PathLimits of(const std::filesystem::path& folder);
};
// Why the entry, `relative` to a folder whose absolute path is `folderBytes` long, can never be made there; empty when
// it can.
[[nodiscard]] std::string pathRefusal(std::string_view entry, const std::filesystem::path& relative,
                                      std::size_t folderBytes, const PathLimits& limits);

}  // namespace morva::unzip
