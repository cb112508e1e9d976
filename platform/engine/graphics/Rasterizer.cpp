/*
 * Draws batches of quads into an image in plain code, testing pixel centres one by one. A quad is
 * split into two triangles; integer edge areas decide which centres lie inside and, scaled to
 * weights, mix the corners' colours and texture coordinates. The result, times the filtered
 * picture if there is one, is blended with the pixel already there and written back, so later
 * quads see what earlier ones left. The arithmetic uses premultiplied floats, while the image
 * holds straight 8-bit colours.
 */
#include "platform/engine/graphics/Rasterizer.h"

#include <algorithm>
#include <cstdint>

namespace morva {
namespace {

// Corners snap to a fine grid, so that triangles which share an edge meet without gap or overlap.
constexpr std::int64_t kSubpixels = 256;
// On the grid a corner stays within 2.56e8 of zero, so an edge spans at most 5.12e8 and each
// product in an area about 2.6e17, which 64 bits hold with room to spare.
constexpr float kFarthestCorner = 1e6F;
constexpr float kChannelMax = kOpaque;

// Channels from 0 to 1, with premultiplied alpha.
struct Shade {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;

    // Colour 200 with alpha 128 becomes about 0.394 with alpha 0.502; toColor divides the alpha
    // out and gets 200 again.
    static Shade of(Color4B color) {
        const float alpha = color.a / kChannelMax;
        const float factor = alpha / kChannelMax;
        return {color.r * factor, color.g * factor, color.b * factor, alpha};
    }

    [[nodiscard]] Color4B toColor() const {
        const auto channel = [](float value) {
            return static_cast<std::uint8_t>(std::min(value, 1.0F) * kChannelMax + 0.5F);
        };
        // Zero alpha leaves no colour to recover and would divide by zero. The cap at 1 matters
        // after additive blending, where a colour can outgrow its alpha.
        return a > 0 ? Color4B{channel(r / a), channel(g / a), channel(b / a), channel(a)} : Color4B{};
    }

    Shade operator+(const Shade& other) const { return {r + other.r, g + other.g, b + other.b, a + other.a}; }
    Shade operator*(const Shade& other) const { return {r * other.r, g * other.g, b * other.b, a * other.a}; }
    Shade operator*(float factor) const { return {r * factor, g * factor, b * factor, a * factor}; }
};

Shade sample(const Image& image, Vec2 texCoord) {
    const auto lastColumn = static_cast<float>(image.getWidth() - 1);
    const auto lastRow = static_cast<float>(image.getHeight() - 1);
    // Texel centres lie at half steps: in a picture 4 wide, coordinate 0.5 gives 1.5, an even mix
    // of columns 1 and 2. The clamp repeats the border, and fmax turns NaN into 0 before the cast.
    // At the last column the fraction is 0, so no column beyond it is read.
    const float x = std::fmin(std::fmax(texCoord.x * (lastColumn + 1) - 0.5F, 0.0F), lastColumn);
    const float y = std::fmin(std::fmax(texCoord.y * (lastRow + 1) - 0.5F, 0.0F), lastRow);
    const auto left = static_cast<int>(x);
    const auto top = static_cast<int>(y);
    const float across = x - static_cast<float>(left);
    const float down = y - static_cast<float>(top);
    const auto row = [&](int index) {
        return Shade::of(image.at(left, index)) * (1 - across) +
               Shade::of(image.at(across > 0 ? left + 1 : left, index)) * across;
    };
    return row(top) * (1 - down) + row(down > 0 ? top + 1 : top) * down;
}

Shade blend(BlendMode mode, const Shade& source, const Shade& below) {
    // Multiply and Replace keep the alpha of what is below, so the source's own alpha is divided
    // out first. A source with zero alpha counts as opaque black.
    const auto straight = [&] { return source.a > 0 ? source * (1 / source.a) : Shade{0, 0, 0, 1}; };
    switch (mode) {
        case BlendMode::Alpha:
            break;
        case BlendMode::Additive:
            return {below.r + source.r, below.g + source.g, below.b + source.b, std::min(below.a + source.a, 1.0F)};
        case BlendMode::Multiply:
            return straight() * below;
        case BlendMode::Replace:
            return straight() * below.a;
    }
    return source + below * (1 - source.a);
}

struct GridPoint {
    std::int64_t x;
    std::int64_t y;

    static GridPoint of(Vec2 point) { return {std::llround(point.x * kSubpixels), std::llround(point.y * kSubpixels)}; }
};

struct Edge {
    GridPoint from;
    GridPoint to;

    // Twice the area of the triangle that the point makes with the edge; positive on its inner side.
    [[nodiscard]] std::int64_t area(GridPoint point) const {
        return (to.x - from.x) * (point.y - from.y) - (to.y - from.y) * (point.x - from.x);
    }
    // A point right on an edge belongs to only one of the two triangles that share it.
    [[nodiscard]] std::int64_t leastInsideArea() const {
        // With y downwards, an edge that runs up is a left edge and a level one that runs right is
        // a top edge; these accept area 0, the others need at least 1. A shared edge runs opposite
        // ways in its two triangles, so exactly one draws a centre lying on it.
        return to.y < from.y || (to.y == from.y && to.x > from.x) ? 0 : 1;
    }
};

// NaN fails the comparison, so such a corner drops the triangle just as a distant one does.
bool isNear(const Vertex& corner) {
    return std::abs(corner.position.x) < kFarthestCorner && std::abs(corner.position.y) < kFarthestCorner;
}

Rect boundsOf(const std::array<Vertex, 3>& corners) {
    const auto [left, right] = std::minmax({corners[0].position.x, corners[1].position.x, corners[2].position.x});
    const auto [top, bottom] = std::minmax({corners[0].position.y, corners[1].position.y, corners[2].position.y});
    return {left - 1, top - 1, right - left + 2, bottom - top + 2};
}

// Without a picture, the corners' colours alone.
void fillTriangle(std::array<Vertex, 3> corners, const Image* picture, BlendMode blendMode, const Rect& clip,
                  Image& target) {
    if (!std::ranges::all_of(corners, isNear)) {
        return;
    }
    const auto point = [&](std::size_t index) { return GridPoint::of(corners[index].position); };
    const std::int64_t signedArea = Edge{point(0), point(1)}.area(point(2));
    if (signedArea == 0) {
        return;
    }
    if (signedArea < 0) {
        // Turns the triangle the other way round, so that inner areas are positive. The lambda
        // reads the corners by reference, so the edges below follow the new order.
        std::swap(corners[1], corners[2]);
    }
    // Each edge lies opposite the corner of its index, so its area is that corner's weight.
    const Edge edges[] = {{point(1), point(2)}, {point(2), point(0)}, {point(0), point(1)}};
    const std::int64_t least[] = {edges[0].leastInsideArea(), edges[1].leastInsideArea(), edges[2].leastInsideArea()};
    const Shade tints[] = {Shade::of(corners[0].color), Shade::of(corners[1].color), Shade::of(corners[2].color)};
    const float perArea = 1 / static_cast<float>(std::abs(signedArea));

    const Rect box = clip.intersection(boundsOf(corners));
    const auto nearest = [](float value) { return static_cast<int>(std::lround(value)); };
    for (int y = nearest(box.y), bottom = nearest(box.y + box.height); y < bottom; ++y) {
        for (int x = nearest(box.x), right = nearest(box.x + box.width); x < right; ++x) {
            const GridPoint center{x * kSubpixels + kSubpixels / 2, y * kSubpixels + kSubpixels / 2};
            // For corners (0,0), (2,0), (0,2) the whole area is 262144. Pixel (0,0) gets 131072,
            // 65536 and 65536, hence weights 0.5, 0.25 and 0.25. Pixel (1,0) gets 0 for the
            // slanted edge, which needs 1, and is left to the neighbour.
            const std::int64_t areas[] = {edges[0].area(center), edges[1].area(center), edges[2].area(center)};
            if (areas[0] < least[0] || areas[1] < least[1] || areas[2] < least[2]) {
                continue;
            }
            const auto interpolate = [&](const auto& first, const auto& second, const auto& third) {
                return first * (static_cast<float>(areas[0]) * perArea) +
                       second * (static_cast<float>(areas[1]) * perArea) +
                       third * (static_cast<float>(areas[2]) * perArea);
            };
            Shade source = interpolate(tints[0], tints[1], tints[2]);
            if (picture != nullptr) {
                const Vec2 texCoord = interpolate(corners[0].texCoord, corners[1].texCoord, corners[2].texCoord);
                source = source * sample(*picture, texCoord);
            }
            Color4B& pixel = target.at(x, y);
            pixel = blend(blendMode, source, Shade::of(pixel)).toColor();
        }
    }
}

}  // namespace

void rasterize(const DrawList& list, Image& target) {
    const Rect whole{0, 0, static_cast<float>(target.getWidth()), static_cast<float>(target.getHeight())};
    for (const DrawList::Batch& batch : list.batches()) {
        const Image* picture = batch.texture ? &batch.texture->getImage() : nullptr;
        // Nothing can be sampled from an empty picture: its last column would be -1. A batch with
        // no texture at all is still drawn, in its corners' colours.
        if (picture != nullptr && picture->pixels().empty()) {
            continue;
        }
        const Rect clip = whole.intersection(batch.clip);
        for (const Quad& quad : list.quads().subspan(batch.firstQuad, batch.quadCount)) {
            fillTriangle({quad[0], quad[1], quad[2]}, picture, batch.blendMode, clip, target);
            fillTriangle({quad[0], quad[2], quad[3]}, picture, batch.blendMode, clip, target);
        }
    }
}

}  // namespace morva
