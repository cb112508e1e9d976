#include "desktop/sample/Canvas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace sample {
namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;
constexpr float kFull = 255;
constexpr float kHalfPixel = 0.5F;
// Stands in for a length of 0 in a divisor.
constexpr float kTiny = 1e-6F;

float Dot(Point a, Point b) {
    return a.x * b.x + a.y * b.y;
}

float Length(Point point) {
    return std::sqrt(Dot(point, point));
}

float DistanceToSegment(Point point, Point from, Point to) {
    const Point along = to - from;
    const float share = std::clamp(Dot(point - from, along) / std::max(Dot(along, along), kTiny), 0.0F, 1.0F);
    return Length(point - from - along * share);
}

std::uint8_t MixChannel(std::uint8_t from, std::uint8_t to, float amount) {
    return static_cast<std::uint8_t>(from + (to - from) * amount + 0.5F);
}

// A polygon's signed distance, exact only near its edges. It is quick for points that come row by row.
class Outline {
public:
    explicit Outline(std::span<const Point> corners) : m_corners(corners) {}

    float Distance(Point point) {
        if (point.y != m_row) {
            EnterRow(point.y);
        }
        float nearest = kFar;
        bool inside = false;
        for (const Edge& edge : m_edges) {
            inside = inside != (edge.crossesRow && point.x < edge.crossing);
            if (std::abs(point.x - edge.crossing) < edge.reach) {
                nearest = std::min(nearest, DistanceToSegment(point, edge.from, edge.to));
            }
        }
        return inside ? -nearest : nearest;
    }

private:
    // Farther from an edge a pixel is simply inside or outside.
    static constexpr float kFar = 2;

    struct Edge {
        Point from;
        Point to;
        bool crossesRow = false;
        float crossing = 0;  // where its line meets the row
        float reach = 0;     // how far along the row from there it can be near
    };

    void EnterRow(float y) {
        m_row = y;
        m_edges.clear();
        Point from = m_corners.back();
        for (const Point to : m_corners) {
            if (y > std::min(from.y, to.y) - kFar && y < std::max(from.y, to.y) + kFar) {
                const float slope = (to.x - from.x) / (to.y != from.y ? to.y - from.y : kTiny);
                m_edges.push_back({from, to, (from.y > y) != (to.y > y), from.x + slope * (y - from.y),
                                   kFar * (1 + std::abs(slope))});
            }
            from = to;
        }
    }

    std::span<const Point> m_corners;
    std::vector<Edge> m_edges;  // those near the row
    float m_row = -1;
};

}  // namespace

Point Polar(float distance, float degrees) {
    return Point{std::cos(degrees * kRadiansPerDegree), std::sin(degrees * kRadiansPerDegree)} * distance;
}

Color Color::Mixed(Color other, float amount) const {
    amount = std::clamp(amount, 0.0F, 1.0F);
    return {MixChannel(red, other.red, amount), MixChannel(green, other.green, amount),
            MixChannel(blue, other.blue, amount), MixChannel(alpha, other.alpha, amount)};
}

Color Color::Lighter(float amount) const {
    return Mixed(kWhite.WithAlpha(alpha), amount);
}

Color Color::Darker(float amount) const {
    return Mixed(kBlack.WithAlpha(alpha), amount);
}

Paint Paint::Linear(Point start, Color from, Point end, Color to) {
    Paint paint(from);
    paint.m_kind = Kind::Linear;
    paint.m_to = to;
    paint.m_origin = start;
    paint.m_slope = (end - start) * (1 / std::max(Dot(end - start, end - start), kTiny));
    return paint;
}

Paint Paint::Vertical(float top, Color from, float bottom, Color to) {
    return Linear({0, top}, from, {0, bottom}, to);
}

Paint Paint::Radial(Point centre, float radius, Color inner, Color outer) {
    Paint paint = Linear(centre, inner, centre + Point{radius, 0}, outer);
    paint.m_kind = Kind::Radial;
    return paint;
}

Color Paint::At(Point point) const {
    if (m_kind == Kind::Solid) {
        return m_from;
    }
    const Point offset = point - m_origin;
    return m_from.Mixed(m_to, m_kind == Kind::Linear ? Dot(offset, m_slope) : Length(offset) * m_slope.x);
}

Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width) * height) {}

std::span<const std::uint8_t> Canvas::Bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(m_pixels.data()), m_pixels.size() * sizeof(Color)};
}

void Canvas::Blend(int x, int y, Color color, float coverage) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return;
    }
    std::uint32_t& packed = m_pixels[static_cast<std::size_t>(y) * m_width + x];
    const auto below = std::bit_cast<Color>(packed);
    const float above = color.alpha / kFull * coverage;
    const float alpha = above + below.alpha / kFull * (1 - above);
    // Even an invisible pixel takes the colour, so that scaling the picture draws no dark fringe.
    const Color mixed = above == 1 || below.alpha == 0 ? color : below.Mixed(color, above / alpha);
    packed = std::bit_cast<std::uint32_t>(mixed.WithAlpha(static_cast<std::uint8_t>(alpha * kFull + 0.5F)));
}

// A shape is a function that gives a point's distance from its edge, negative inside. It sees points from the centre.
template <typename Distance>
Canvas& Canvas::Shape(Point centre, Point reach, const Paint& paint, Distance distance) {
    constexpr int kMargin = 2;
    const int left = std::max(0, static_cast<int>(centre.x - reach.x) - kMargin);
    const int right = std::min(m_width, static_cast<int>(centre.x + reach.x) + kMargin);
    const int top = std::max(0, static_cast<int>(centre.y - reach.y) - kMargin);
    const int bottom = std::min(m_height, static_cast<int>(centre.y + reach.y) + kMargin);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const Point point{static_cast<float>(x) + kHalfPixel, static_cast<float>(y) + kHalfPixel};
            const float coverage = kHalfPixel - distance(point - centre);
            if (coverage > -1) {
                Blend(x, y, paint.At(point), std::clamp(coverage, 0.0F, 1.0F));
            }
        }
    }
    return *this;
}

Canvas& Canvas::Fill(const Paint& paint) {
    return Shape(Centre(), Centre(), paint, [](Point) { return -1.0F; });
}

Canvas& Canvas::Circle(Point centre, float radius, const Paint& paint) {
    return Shape(centre, {radius, radius}, paint, [=](Point point) { return Length(point) - radius; });
}

Canvas& Canvas::Erase(Point centre, float radius) {
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const Point point{static_cast<float>(x) + kHalfPixel, static_cast<float>(y) + kHalfPixel};
            std::uint32_t& packed = m_pixels[static_cast<std::size_t>(y) * m_width + x];
            const auto pixel = std::bit_cast<Color>(packed);
            const float kept = std::clamp(Length(point - centre) - radius + kHalfPixel, 0.0F, 1.0F);
            packed = std::bit_cast<std::uint32_t>(pixel.WithAlpha(static_cast<std::uint8_t>(pixel.alpha * kept)));
        }
    }
    return *this;
}

Canvas& Canvas::Ring(Point centre, float radius, float thickness, const Paint& paint) {
    return Shape(centre, {radius + thickness, radius + thickness}, paint,
                 [=](Point point) { return std::abs(Length(point) - radius) - thickness / 2; });
}

Canvas& Canvas::Glow(Point centre, float radius, Color color) {
    return Circle(centre, radius, Paint::Radial(centre, radius, color, color.WithAlpha(0)));
}

Canvas& Canvas::Ellipse(Point centre, float radiusX, float radiusY, const Paint& paint, float degrees) {
    if (radiusX <= 0 || radiusY <= 0) {
        return *this;
    }
    const Point axis = Polar(1, degrees);
    const Point reach{Length({axis.x * radiusX, axis.y * radiusY}), Length({axis.y * radiusX, axis.x * radiusY})};
    return Shape(centre, reach, paint, [=](Point point) {
        // The implicit function over its gradient is exact enough near the edge, where it matters.
        const Point unit{Dot(point, axis) / radiusX, Dot(point, {-axis.y, axis.x}) / radiusY};
        const float level = std::max(Length(unit), kTiny);
        return (level - 1) * level / std::max(Length({unit.x / radiusX, unit.y / radiusY}), kTiny * kTiny);
    });
}

Canvas& Canvas::Rectangle(Point topLeft, float width, float height, const Paint& paint, float cornerRadius) {
    const Point half{width / 2, height / 2};
    const float radius = std::min({cornerRadius, half.x, half.y});
    return Shape(topLeft + half, half, paint, [=](Point point) {
        const Point beyond{std::abs(point.x) - half.x + radius, std::abs(point.y) - half.y + radius};
        const float outside = Length({std::max(beyond.x, 0.0F), std::max(beyond.y, 0.0F)});
        return outside + std::min(std::max(beyond.x, beyond.y), 0.0F) - radius;
    });
}

Canvas& Canvas::Line(Point from, Point to, float thickness, const Paint& paint) {
    const Point half = (to - from) * 0.5F;
    return Shape(from + half, {std::abs(half.x) + thickness, std::abs(half.y) + thickness}, paint,
                 [=](Point point) { return DistanceToSegment(point, half * -1, half) - thickness / 2; });
}

Canvas& Canvas::Polygon(const std::vector<Point>& corners, const Paint& paint) {
    if (corners.empty()) {
        return *this;
    }
    const auto [left, right] = std::ranges::minmax(corners, {}, &Point::x);
    const auto [top, bottom] = std::ranges::minmax(corners, {}, &Point::y);
    const Point half = Point{right.x - left.x, bottom.y - top.y} * 0.5F;
    const Point centre = Point{left.x, top.y} + half;
    return Shape(centre, half, paint, [centre, outline = Outline(corners)](Point offset) mutable {
        return outline.Distance(centre + offset);
    });
}

Canvas& Canvas::Star(Point centre, float outerRadius, float innerRadius, int tips, const Paint& paint, float degrees) {
    constexpr float kUp = -90;
    const float degreesPerCorner = 180 / static_cast<float>(tips);
    std::vector<Point> corners;
    for (int corner = 0; corner < 2 * tips; ++corner) {
        const float radius = corner % 2 == 0 ? outerRadius : innerRadius;
        corners.push_back(centre + Polar(radius, kUp + degrees + degreesPerCorner * static_cast<float>(corner)));
    }
    return Polygon(corners, paint);
}

Canvas& Canvas::Draw(const Canvas& other, int left, int top) {
    for (int y = 0; y < other.m_height; ++y) {
        for (int x = 0; x < other.m_width; ++x) {
            Blend(left + x, top + y,
                  std::bit_cast<Color>(other.m_pixels[static_cast<std::size_t>(y) * other.m_width + x]), 1);
        }
    }
    return *this;
}

Canvas Plate(int width, int height, Color color, std::string_view text) {
    constexpr float kRim = 2;
    constexpr float kCornerRadius = 12;
    constexpr float kShading = 0.3F;
    constexpr float kTextShare = 0.45F;
    constexpr float kWidestText = 0.85F;
    const auto across = static_cast<float>(width);
    const auto down = static_cast<float>(height);
    Canvas canvas(width, height);
    canvas.Rectangle({}, across, down, color.Lighter(2 * kShading), kCornerRadius);
    canvas.Rectangle({kRim, kRim}, across - 2 * kRim, down - 2 * kRim,
                     Paint::Vertical(0, color.Lighter(kShading / 2), down, color.Darker(kShading)),
                     kCornerRadius - kRim);
    if (!text.empty()) {
        const float size = down * kTextShare;
        const float fit = std::min(1.0F, across * kWidestText / static_cast<float>(Canvas::TextWidth(text, size)));
        canvas.Text(text, canvas.Centre(), size * fit, kWhite, color.Darker(2 * kShading));
    }
    return canvas;
}

}  // namespace sample
