// The texture files of graphics hardware, unpacked in software. Of a file with mipmaps only the largest image is read.
#pragma once

#include "platform/engine/graphics/Image.h"

namespace morva {

// DXT1, DXT3, DXT5, or plain pixels of 24 or 32 bits. Empty for anything else, and for a file that is cut short.
[[nodiscard]] std::optional<Image> decodeDds(std::span<const std::uint8_t> file);
// ETC1 in a PKM file.
[[nodiscard]] std::optional<Image> decodePkm(std::span<const std::uint8_t> file);

}  // namespace morva
