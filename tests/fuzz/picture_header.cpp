// Any bytes are refused with a cause, or give a picture within the pixels and the sides that a picture may have.
#include <cstdlib>
#include <string>

#include "platform/engine/Settings.h"
#include "platform/engine/graphics/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A small budget, so that the search decodes many pictures rather than a few large ones.
    static const bool kSet = [] {
        morva::Settings::set(morva::Image::kMaxNetworkPixelsSetting, "65536");
        return true;
    }();
    static_cast<void>(kSet);
    std::string refusal;
    const auto image = morva::Image::decode({data, size}, &refusal, morva::Image::Origin::Network);
    if (!image) {
        if (refusal.empty()) {
            std::abort();
        }
        return 0;
    }
    const std::int64_t pixels = std::int64_t{image->getWidth()} * image->getHeight();
    if (pixels > morva::Image::maxPixels(morva::Image::Origin::Network) || image->getWidth() > morva::Image::kMaxSide ||
        image->getHeight() > morva::Image::kMaxSide || image->pixels().size() != static_cast<std::size_t>(pixels)) {
        std::abort();
    }
    return 0;
}
