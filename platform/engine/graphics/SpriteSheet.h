#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/graphics/SpriteFrame.h"

namespace morva {

// What a property-list sheet says (docs/formats.md). Its frames have no texture yet.
struct SpriteSheet {
    std::vector<std::pair<std::string, SpriteFrame>> frames;
    std::string textureFileName;

    // Empty when the text is no such list, or a frame lacks its rectangle.
    [[nodiscard]] static std::optional<SpriteSheet> parse(std::string_view text);
};

}  // namespace morva
