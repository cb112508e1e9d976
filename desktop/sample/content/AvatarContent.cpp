// The player's placeholder picture, and the default pictures of the stand-in avatar server.
#include "desktop/sample/content/Modules.h"
#include "platform/engine/Log.h"

namespace sample {
namespace {

constexpr int kSide = 150;
constexpr std::uint32_t kPlaceholderColor = 0x6B7C8C;
constexpr std::uint32_t kDefaultColors[] = {0x1C7FB5, 0x14B8B0, 0x3FA34D, 0x9BB527, 0xE8B020,
                                            0xF07F2E, 0xE0484F, 0xDB4F9B, 0x8A55D6, 0x3B3F9E};

// The shoulders reach to 138 + 46 = 184, well below the picture's 150, so the lower edge cuts them
// off.
Canvas Silhouette(Color ground) {
    return Canvas(kSide, kSide)
        .Fill(Paint::Vertical(0, ground.Lighter(0.25F), kSide, ground.Darker(0.25F)))
        .Circle({75, 58}, 27, kWhite)
        .Ellipse({75, 138}, 50, 46, kWhite);
}

}  // namespace

void AddAvatarContent(Content& content) {
    content.WritePng("default.png", Silhouette(Rgb(kPlaceholderColor)));
    int number = 0;
    // The place in the list decides the file name, from 01.png to 10.png. A colour inserted in the
    // middle would shift the pictures of all the numbers after it.
    for (const std::uint32_t color : kDefaultColors) {
        content.WritePng(morva::formatText("server/avatars/%02d.png", ++number), Silhouette(Rgb(color)));
    }
}

}  // namespace sample
