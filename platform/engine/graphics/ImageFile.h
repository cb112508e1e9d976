#pragma once

#include <filesystem>

#include "platform/engine/graphics/Image.h"

namespace morva {

// Saves without alpha, as PNG or JPEG by the file's extension. Logs the cause of a failure and answers false.
bool saveOpaqueImage(const Image& image, const std::filesystem::path& file);

}  // namespace morva
