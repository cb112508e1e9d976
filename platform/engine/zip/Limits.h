#pragma once

#include <filesystem>

#include "platform/engine/Zip.h"

// What an unpack may take: the limits of settings.json, and the room on the disk.
namespace morva::unzip {

DiskRoom roomOf(const std::filesystem::path& folder);

}  // namespace morva::unzip
