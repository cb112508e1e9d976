#include "platform/engine/graphics/Sdl.h"

#include <algorithm>
#include <cstring>

namespace morva {

namespace {

// Rows converted at a time where a palette or a colour key needs SDL's whole conversion: a strip of the widest picture
// is 4 MiB of RGBA.
constexpr int kStripRows = 64;

// The rows from `top` as a surface of their own, which shares the pixels, the palette and the colour key.
SurfacePtr stripOf(SDL_Surface* surface, int top, int rows) {
    SurfacePtr strip(SDL_CreateRGBSurfaceWithFormatFrom(static_cast<Uint8*>(surface->pixels) + top * surface->pitch,
                                                        surface->w, rows, surface->format->BitsPerPixel, surface->pitch,
                                                        surface->format->format));
    Uint32 key = 0;
    if (strip && surface->format->palette && SDL_SetSurfacePalette(strip.get(), surface->format->palette) != 0) {
        strip.reset();
    }
    if (strip && SDL_GetColorKey(surface, &key) == 0 && SDL_SetColorKey(strip.get(), SDL_TRUE, key) != 0) {
        strip.reset();
    }
    return strip;
}

void copyRows(const SDL_Surface& rgba, Image& image, int top) {
    const auto* row = static_cast<const char*>(rgba.pixels);
    for (int y = 0; y < rgba.h; ++y, row += rgba.pitch) {
        std::memcpy(&image.at(0, top + y), row, rgba.w * sizeof(Color4B));
    }
}

// A surface that must be locked, which no decoder makes: RLE takes the whole surface at once.
bool convertWhole(SDL_Surface* surface, Image& image) {
    const SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (rgba) {
        copyRows(*rgba, image, 0);
    }
    return rgba != nullptr;
}

// Strip by strip, so that no converted copy of the whole surface is made beside the image.
bool convertInStrips(SDL_Surface* surface, Image& image) {
    for (int top = 0; top < surface->h; top += kStripRows) {
        const int rows = std::min(kStripRows, surface->h - top);
        const SurfacePtr strip = stripOf(surface, top, rows);
        const SurfacePtr rgba(strip ? SDL_ConvertSurfaceFormat(strip.get(), SDL_PIXELFORMAT_RGBA32, 0) : nullptr);
        if (!rgba) {
            return false;
        }
        copyRows(*rgba, image, top);
    }
    return true;
}

}  // namespace

std::optional<Image> imageOfSurface(SDL_Surface* surface) {
    if (surface == nullptr || surface->w <= 0 || surface->w > Image::kMaxSide || surface->h > Image::kMaxSide) {
        return std::nullopt;
    }
    Image image(surface->w, surface->h);
    const Uint32 format = surface->format->format;
    // Straight into the image unless a palette, a colour key or RLE needs SDL's conversion.
    if (SDL_MUSTLOCK(surface)) {
        return convertWhole(surface, image) ? std::optional(std::move(image)) : std::nullopt;
    }
    if (!SDL_ISPIXELFORMAT_INDEXED(format) && SDL_HasColorKey(surface) == SDL_FALSE) {
        const bool converted =
            SDL_ConvertPixels(surface->w, surface->h, format, surface->pixels, surface->pitch, SDL_PIXELFORMAT_RGBA32,
                              image.pixels().data(), surface->w * static_cast<int>(sizeof(Color4B))) == 0;
        return converted ? std::optional(std::move(image)) : std::nullopt;
    }
    return convertInStrips(surface, image) ? std::optional(std::move(image)) : std::nullopt;
}

SurfacePtr surfaceOver(const Image& image) {
    constexpr int kPixelBytes = sizeof(Color4B);
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color4B*>(image.pixels().data()), image.getWidth(),
                                                         image.getHeight(), SDL_BITSPERPIXEL(SDL_PIXELFORMAT_RGBA32),
                                                         image.getWidth() * kPixelBytes, SDL_PIXELFORMAT_RGBA32));
}

}  // namespace morva
