// The painter's text, shaped by the engine from the installed fonts.
#include <algorithm>
#include <cmath>

#include "desktop/sample/Canvas.h"
#include "platform/engine/graphics/TextRasterizer.h"

namespace sample {
namespace {

// The outline's reach beyond the widened strokes; OutlineWidth gives it a floor of one pixel.
constexpr float kOutlineShare = 0.07F;
// Every stroke is widened by this share of the size, which makes any font a bold one.
constexpr float kWeightShare = 0.02F;

morva::Image Rasterize(std::string_view text, float size) {
    return morva::rasterizeText(text, {.size = size});
}

// Includes the stroke widening, because Text lays the widened fill over the outline and would
// otherwise hide part of it. Size 32 gives 2.24 + 0.64 = 2.88, size 10 gives 1 + 0.2 = 1.2.
float OutlineWidth(float size) {
    return std::max(1.0F, size * kOutlineShare) + size * kWeightShare;
}

// How much of the pixel the text covers once its strokes have grown by the radius.
float Coverage(const morva::Image& mask, int x, int y, float radius) {
    const int reach = static_cast<int>(std::ceil(radius));
    float coverage = 0;
    for (int row = std::max(0, y - reach); row <= std::min(mask.getHeight() - 1, y + reach); ++row) {
        for (int column = std::max(0, x - reach); column <= std::min(mask.getWidth() - 1, x + reach); ++column) {
            const std::uint8_t alpha = mask.at(column, row).a;
            // The factor below is at most 1, so a mask pixel no stronger than the best so far
            // cannot raise the result.
            if (alpha > coverage) {
                const auto distance =
                    std::sqrt(static_cast<float>((column - x) * (column - x) + (row - y) * (row - y)));
                // Full strength up to the radius, then a fade over one pixel: with radius 0.64 a
                // direct neighbour counts 0.64 and a diagonal one about 0.23. Farther out the
                // product is negative and max drops it.
                coverage = std::max(coverage, alpha * std::min(1.0F, radius + 1 - distance));
            }
        }
    }
    return coverage / morva::kOpaque;
}

}  // namespace

// Measures the plain mask, without the widening and outline that Text adds around it.
int Canvas::TextWidth(std::string_view text, float size) {
    return Rasterize(text, size).getWidth();
}

Canvas& Canvas::Text(std::string_view text, Point centre, float size, const Paint& paint, Color outline) {
    const morva::Image mask = Rasterize(text, size);
    const int left = static_cast<int>(centre.x) - mask.getWidth() / 2;
    const int top = static_cast<int>(centre.y) - mask.getHeight() / 2;
    const auto stroke = [&](const Paint& ink, float radius) {
        const int margin = static_cast<int>(std::ceil(radius));
        for (int y = -margin; y < mask.getHeight() + margin; ++y) {
            for (int x = -margin; x < mask.getWidth() + margin; ++x) {
                // The paint is read at canvas coordinates, so a gradient is fixed to the canvas
                // and not to the text.
                const Color color = ink.At({static_cast<float>(left + x), static_cast<float>(top + y)});
                Blend(left + x, top + y, color, Coverage(mask, x, y, radius));
            }
        }
    };
    // The outline goes first, since the fill has to cover its inner part.
    if (outline.alpha > 0) {
        stroke(outline, OutlineWidth(size));
    }
    stroke(paint, size * kWeightShare);
    return *this;
}

Canvas Caption(std::string_view text, float size, const Paint& paint, Color outline) {
    const morva::Image mask = Rasterize(text, size);
    // Room for the outline on each side, even if it is transparent, so the canvas size does not
    // depend on its colour.
    const int margin = static_cast<int>(std::ceil(OutlineWidth(size)));
    Canvas canvas(mask.getWidth() + 2 * margin, mask.getHeight() + 2 * margin);
    canvas.Text(text, canvas.Centre(), size, paint, outline);
    return canvas;
}

}  // namespace sample
