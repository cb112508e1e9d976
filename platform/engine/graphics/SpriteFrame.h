#pragma once

#include "platform/engine/graphics/Texture.h"

namespace morva {

// A picture within a texture. A sheet may have cut off its transparent border, and turned it to save room.
struct SpriteFrame {
    std::shared_ptr<Texture> texture;
    Rect rect;             // pixels from the texture's top left; width and height are those of the upright picture
    Size originalSize;     // with the border
    Vec2 offset;           // of the kept part's centre from the original's, y upwards
    bool rotated = false;  // lies in the texture a quarter turn clockwise

    [[nodiscard]] static SpriteFrame part(std::shared_ptr<Texture> source, const Rect& area) {
        return {std::move(source), area, area.size()};
    }
    [[nodiscard]] static SpriteFrame whole(const std::shared_ptr<Texture>& source) {
        return part(source, source ? Rect::of(source->getSize()) : Rect{});
    }
};

}  // namespace morva
