/*
 * Works out overlaps, bounding boxes and inverse maps for the plane types, by comparing edges and
 * mapping axis vectors.
 */
#include "platform/engine/Geometry.h"

#include <algorithm>

namespace morva {

Rect Rect::intersection(const Rect& other) const {
    const float left = std::max(x, other.x);
    const float low = std::max(y, other.y);
    const float right = std::min(x + width, other.x + other.width);
    const float high = std::min(y + height, other.y + other.height);
    return {left, low, std::max(right - left, 0.0F), std::max(high - low, 0.0F)};
}

Rect Transform::bounds(const Rect& rect) const {
    // A turned 2 by 1 rectangle at the origin with sides (0, -2) and (1, 0) gets the box {0, -2,
    // 1, 2}.
    const Vec2 corner = apply({rect.x, rect.y});
    const Vec2 across = xAxis * rect.width;
    const Vec2 up = yAxis * rect.height;
    return {corner.x + std::min(across.x, 0.0F) + std::min(up.x, 0.0F),
            corner.y + std::min(across.y, 0.0F) + std::min(up.y, 0.0F), std::abs(across.x) + std::abs(up.x),
            std::abs(across.y) + std::abs(up.y)};
}

Transform Transform::inverse() const {
    const float factor = 1 / (xAxis.x * yAxis.y - xAxis.y * yAxis.x);
    Transform result{Vec2{yAxis.y, -xAxis.y} * factor, Vec2{-yAxis.x, xAxis.x} * factor};
    // Needs the inverted axes set first: the old origin goes through them and is negated.
    result.origin = result.applyToVector(origin) * -1;
    return result;
}

}  // namespace morva
