/*
 * Turns downloaded or picked bytes into an avatar image and cuts it to a circle. DecodeAvatar must
 * succeed before CropToCircle has a picture to work on.
 */
#include "Tavrin/lobby/AvatarPicture.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace Tavrin {

// The shorter side decides, and exactly kAvatarSide is enough. The reason is written only if the
// caller passes a place for it.
std::optional<morva::Image> DecodeAvatar(std::string_view bytes, std::string* refusal) {
    auto picture = morva::Image::decode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, refusal,
                                        morva::Image::Origin::Network);
    if (picture && std::min(picture->getWidth(), picture->getHeight()) < kAvatarSide) {
        if (refusal) {
            *refusal = morva::formatText("it has %d x %d pixels, and an avatar takes at least %d on each side",
                                         picture->getWidth(), picture->getHeight(), kAvatarSide);
        }
        picture.reset();
    }
    return picture;
}

// Compares squared distances, so no root is needed. At 100 x 60 the centre is (50, 30) and the
// radius 30: (80, 30) stays, (81, 30) becomes transparent.
void CropToCircle(morva::Image& picture) {
    const int centreX = picture.getWidth() / 2;
    const int centreY = picture.getHeight() / 2;
    const int radius = std::min(centreX, centreY);
    for (int y = 0; y < picture.getHeight(); ++y) {
        for (int x = 0; x < picture.getWidth(); ++x) {
            if ((x - centreX) * (x - centreX) + (y - centreY) * (y - centreY) > radius * radius) {
                picture.at(x, y) = {0, 0, 0, 0};
            }
        }
    }
}

}  // namespace Tavrin
