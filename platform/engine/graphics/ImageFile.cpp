/*
 * Saves an image without its alpha as PNG or JPEG, chosen by the file's extension in either case.
 * An unknown extension is refused before anything is written.
 */
#include "platform/engine/graphics/ImageFile.h"

#include <SDL_image.h>
#include <boost/algorithm/string/case_conv.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/graphics/Sdl.h"

namespace morva {
namespace {

constexpr int kJpegQuality = 90;

}  // namespace

bool saveOpaqueImage(const Image& image, const std::filesystem::path& file) {
    const std::string extension = boost::to_lower_copy(file.extension().string());
    if (extension == ".png") {
        return image.savePng(file, Image::Alpha::Drop);
    }
    if (extension != ".jpg" && extension != ".jpeg") {
        log("cannot save %s: the extension names no known format", file.c_str());
        return false;
    }
    // JPEG stores no alpha, so the surface needs no conversion first, unlike the PNG, which is
    // told to drop it.
    const SurfacePtr surface = surfaceOver(image);
    if (!surface || IMG_SaveJPG(surface.get(), file.c_str(), kJpegQuality) != 0) {
        log("cannot save %s: %s", file.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace morva
