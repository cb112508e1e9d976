// Ownership of SDL's objects, and the passage between its surfaces and images.
#pragma once

#include <memory>
#include <optional>

#include <SDL.h>

#include "platform/engine/graphics/Image.h"

namespace morva {

template <auto Release>
struct Releaser {
    void operator()(auto* object) const { Release(object); }
};

// Owns an object of a C library, given the function that releases it.
template <typename Object, auto Release>
using Handle = std::unique_ptr<Object, Releaser<Release>>;

using SurfacePtr = Handle<SDL_Surface, SDL_FreeSurface>;

// Empty when the surface is null or too large.
[[nodiscard]] std::optional<Image> imageOfSurface(SDL_Surface* surface);
// Shares the image's pixels, for reading only.
[[nodiscard]] SurfacePtr surfaceOver(const Image& image);

}  // namespace morva
