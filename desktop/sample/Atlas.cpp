#include "desktop/sample/Atlas.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/json/ObjectBuilder.h"

namespace sample {

Atlas::Atlas(const NamedPictures& pictures) {
    constexpr int kRowWidth = 1024;
    // Keeps a scaled picture from showing its neighbour's edge.
    constexpr int kGap = 2;
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
    for (const auto& [name, picture] : pictures) {
        if (x > 0 && x + picture.Width() > kRowWidth) {
            x = 0;
            y = height + kGap;
        }
        m_regions[name] = {x, y, picture.Width(), picture.Height()};
        width = std::max(width, x + picture.Width());
        height = std::max(height, y + picture.Height());
        x += picture.Width() + kGap;
    }
    m_image = Canvas(width, height);
    for (const auto& [name, region] : m_regions) {
        m_image.Draw(pictures.at(name), region[0], region[1]);
    }
}

std::string Atlas::SkeletonAtlas(std::string_view imageFile) const {
    json::ObjectBuilder regions;
    for (const auto& [name, region] : m_regions) {
        regions.Add(name, region);
    }
    return json::Write(json::ObjectBuilder().Add("image", imageFile).Add("regions", regions));
}

std::string Atlas::SpriteSheet() const {
    std::string sheet = "<plist version=\"1.0\"><dict><key>frames</key><dict>\n";
    for (const auto& [name, region] : m_regions) {
        sheet += morva::formatText("<key>%s</key><dict><key>frame</key><string>{{%d,%d},{%d,%d}}</string></dict>\n",
                                   name.c_str(), region[0], region[1], region[2], region[3]);
    }
    return sheet + "</dict></dict></plist>\n";
}

}  // namespace sample
