// Any bytes are refused as an avatar, or give a picture that can be cropped and saved.
#include <cstdlib>

#include "Tavrin/lobby/AvatarPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (auto picture = Tavrin::DecodeAvatar({reinterpret_cast<const char*>(data), size})) {
        Tavrin::CropToCircle(*picture);
        if (picture->at(0, 0).a != 0 || picture->encodePng().empty()) {
            std::abort();
        }
    }
    return 0;
}
