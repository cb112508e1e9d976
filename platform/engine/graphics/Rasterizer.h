#pragma once

#include "platform/engine/graphics/DrawList.h"

namespace morva {

// Draws the list over the image without a window or a graphics card, with the same filtering and blending.
void rasterize(const DrawList& list, Image& target);

}  // namespace morva
