#include "platform/engine/graphics/Sdl.h"

#include <cstring>

namespace morva {

std::optional<Image> imageOfSurface(SDL_Surface* surface) {
    if (surface == nullptr || surface->w <= 0 || surface->w > Image::kMaxSide || surface->h > Image::kMaxSide) {
        return std::nullopt;
    }
    Image image(surface->w, surface->h);
    const Uint32 format = surface->format->format;
    // Straight into the image, without a converted copy of the whole surface, unless a palette, a colour key or RLE
    // needs the whole conversion.
    if (!SDL_ISPIXELFORMAT_INDEXED(format) && SDL_HasColorKey(surface) == SDL_FALSE && !SDL_MUSTLOCK(surface)) {
        const bool converted =
            SDL_ConvertPixels(surface->w, surface->h, format, surface->pixels, surface->pitch, SDL_PIXELFORMAT_RGBA32,
                              image.pixels().data(), surface->w * static_cast<int>(sizeof(Color4B))) == 0;
        return converted ? std::optional(std::move(image)) : std::nullopt;
    }
    const SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        return std::nullopt;
    }
    const auto* row = static_cast<const char*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y, row += rgba->pitch) {
        std::memcpy(&image.at(0, y), row, rgba->w * sizeof(Color4B));
    }
    return image;
}

SurfacePtr surfaceOver(const Image& image) {
    constexpr int kPixelBytes = sizeof(Color4B);
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color4B*>(image.pixels().data()), image.getWidth(),
                                                         image.getHeight(), SDL_BITSPERPIXEL(SDL_PIXELFORMAT_RGBA32),
                                                         image.getWidth() * kPixelBytes, SDL_PIXELFORMAT_RGBA32));
}

}  // namespace morva
