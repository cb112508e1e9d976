#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "desktop/sample/Canvas.h"

namespace sample {

using NamedPictures = std::map<std::string, Canvas>;

// Pictures packed into one image, with the two descriptions that the engine reads.
class Atlas {
public:
    explicit Atlas(const NamedPictures& pictures);

    [[nodiscard]] const Canvas& Image() const { return m_image; }
    [[nodiscard]] std::string SkeletonAtlas(std::string_view imageFile) const;
    [[nodiscard]] std::string SpriteSheet() const;

private:
    // x, y, width and height
    std::map<std::string, std::array<int, 4>> m_regions;
    Canvas m_image{0, 0};
};

}  // namespace sample
