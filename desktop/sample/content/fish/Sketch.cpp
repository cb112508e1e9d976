/*
 * Turns outlines into marks and marks into a picture. The shape methods build on Add, which
 * mirrors, moves, warps and scales the points and stores them in pixels, in painting order. Render
 * then measures the marks, makes a canvas that fits them and paints them from first to last.
 * Sides, origin, warp and scale act when a shape is added, so changing them later leaves earlier
 * marks as they are.
 */
#include "desktop/sample/content/fish/Sketch.h"

#include <algorithm>
#include <cmath>

namespace sample {
namespace {

constexpr int kPointsPerSpan = 6;
constexpr float kInkWidth = 2;
constexpr float kInkDarkness = 0.62F;

Point Spline(Point a, Point b, Point c, Point d, float t) {
    // A Catmull-Rom spline: it passes through b at t = 0 and c at t = 1, while a and d only shape
    // the slopes there.
    return b + ((c - a) + (a * 2 - b * 5 + c * 4 - d + (d - a + (b - c) * 3) * t) * t) * (t / 2);
}

Outline Curved(const Outline& points, bool closed) {
    const auto count = static_cast<int>(points.size());
    const auto at = [&](int index) {
        // Spans look one point back and two ahead. A closed outline wraps round, and an open one
        // repeats its end points.
        return points[closed ? (index + count) % count : std::clamp(index, 0, count - 1)];
    };
    Outline curve;
    for (int span = 0; span < (closed ? count : count - 1); ++span) {
        for (int part = 0; part < kPointsPerSpan; ++part) {
            curve.push_back(
                Spline(at(span - 1), at(span), at(span + 1), at(span + 2), static_cast<float>(part) / kPointsPerSpan));
        }
    }
    // A span leaves out its own end, which the next span supplies. The last point of an open line
    // has no next span: four points give 19 when open and 24 when closed.
    if (!closed) {
        curve.push_back(points.back());
    }
    return curve;
}

// The outline of a tapering line with round ends.
Outline Ribbon(const Outline& points, float fromWidth, float toWidth) {
    const Outline spine = Curved(points, false);
    const std::size_t last = spine.size() - 1;
    Outline left;
    Outline right;
    for (std::size_t i = 0; i <= last; ++i) {
        // The direction runs from the previous point to the next, or from the point itself at
        // either end. Taking the maximum before subtracting keeps the unsigned index from wrapping
        // at 0.
        const Point along = spine[std::min(i + 1, last)] - spine[std::max<std::size_t>(i, 1) - 1];
        const float half = std::lerp(fromWidth, toWidth, static_cast<float>(i) / static_cast<float>(last)) / 2;
        // Scaled to half the width here, so that the caps and sides stay in proportion. The line
        // needs at least two points, and its neighbours must differ, or this divides by zero.
        const Point ahead = along * (half / std::hypot(along.x, along.y));
        const Point side{-ahead.y, ahead.x};
        const auto addPair = [&](Point centre, float reach) {
            left.push_back(centre + side * reach);
            right.push_back(centre - side * reach);
        };
        if (i == 0) {
            // Each pair of factors lies close to a unit circle, which rounds off the end.
            addPair(spine[i] - ahead * 0.97F, 0.26F);
            addPair(spine[i] - ahead * 0.64F, 0.77F);
        }
        addPair(spine[i], 1);
        if (i == last) {
            addPair(spine[i] + ahead * 0.64F, 0.77F);
            addPair(spine[i] + ahead * 0.97F, 0.26F);
        }
    }
    // The right edge is added backwards, so that the outline goes round once without crossing
    // itself.
    left.insert(left.end(), right.rbegin(), right.rend());
    return left;
}

float HalfWidthAt(const Outline& body, float y) {
    float widest = 0;
    Point from = body.back();
    for (const Point to : body) {
        // True only if the edge crosses y, so a level edge never reaches the division below. With
        // no crossing at all, the width stays 0.
        if ((from.y > y) != (to.y > y)) {
            widest = std::max(widest, std::lerp(from.x, to.x, (y - from.y) / (to.y - from.y)));
        }
        from = to;
    }
    return widest;
}

struct Box {
    Point least;
    Point most;
};

Box BoundsOf(const Outline& points) {
    const auto [left, right] = std::ranges::minmax(points, {}, &Point::x);
    const auto [top, bottom] = std::ranges::minmax(points, {}, &Point::y);
    return {{left.x, top.y}, {right.x, bottom.y}};
}

// Narrowed more than shortened, so that a long body gets a ridge of light.
Outline Shrunk(Outline outline, float share) {
    const Box box = BoundsOf(outline);
    const Point size = box.most - box.least;
    const Point centre = box.least + size * 0.5F;
    // Both directions lose the same length, taken from the shorter one: at a share of 0.5, a 20 by
    // 100 outline loses 10 each way and becomes 10 by 90.
    const float inset = (1 - share) * std::min(size.x, size.y);
    for (Point& point : outline) {
        point =
            centre + Point{(point.x - centre.x) * (1 - inset / size.x), (point.y - centre.y) * (1 - inset / size.y)};
    }
    return outline;
}

}  // namespace

Outline Smooth(const Outline& points) {
    return Curved(points, true);
}

Outline Symmetric(const Outline& side) {
    Outline points = side;
    // Skips the first and last points, which lie on the axis and would otherwise appear twice. Six
    // points become ten before smoothing.
    std::for_each(side.rbegin() + 1, side.rend() - 1, [&](Point point) { points.push_back({-point.x, point.y}); });
    return Smooth(points);
}

Outline Oval(Point centre, float radiusX, float radiusY) {
    constexpr float kDegreesPerCorner = 12;
    Outline corners;
    for (int corner = 0; corner < 360 / kDegreesPerCorner; ++corner) {
        const Point unit = Polar(1, static_cast<float>(corner) * kDegreesPerCorner);
        corners.push_back(centre + Point{unit.x * radiusX, unit.y * radiusY});
    }
    return corners;
}

float Wave(float turns) {
    return Polar(1, turns * 360).y;
}

Sketch& Sketch::SetSides(std::vector<float> sides) {
    m_sides = std::move(sides);
    return *this;
}

Sketch& Sketch::MoveOrigin(Point origin) {
    m_origin = origin;
    return *this;
}

Sketch& Sketch::Add(const Outline& outline, Mark mark) {
    for (const float side : m_sides) {
        mark.outline.clear();
        for (Point point : outline) {
            // The flip comes before the move, so the mirror axis passes through the origin that
            // was set, not through x = 0.
            point = m_origin + Point{point.x * side, point.y};
            mark.outline.push_back((m_warp ? m_warp(point) : point) * m_scale);
        }
        m_marks.push_back(mark);
    }
    return *this;
}

Sketch& Sketch::Flat(const Outline& outline, Color color) {
    return Add(outline, {.fill = color});
}

Sketch& Sketch::Inked(const Outline& outline, Color color) {
    return Add(outline, {.fill = color, .ink = color.Darker(kInkDarkness).WithAlpha(255)});
}

Sketch& Sketch::Shade(const Outline& outline) {
    constexpr Color kShadow = Rgb(0x101040, 15);
    constexpr Color kLight = Rgb(0xFFFFE8, 13);
    for (const float share : {0.92F, 0.84F, 0.75F, 0.65F}) {
        Outline rim = outline;
        const Outline hole = Shrunk(outline, share);
        rim.push_back(outline.front());
        // The hole runs the same way round as the rim, so it stays open only under an even-odd
        // fill. The rings overlap, which darkens the shape in steps toward its edge.
        rim.insert(rim.end(), hole.begin(), hole.end());
        rim.push_back(hole.front());
        Flat(rim, kShadow);
    }
    for (const float share : {0.52F, 0.39F, 0.27F, 0.15F}) {
        Flat(Shrunk(outline, share), kLight);
    }
    return *this;
}

Sketch& Sketch::Glow(Point centre, float radius, Color color) {
    // Two opposite corners stand in for an outline, so Add places the glow and Render can measure
    // it like other marks. Add scales only points, so the radius is scaled here.
    return Add({centre - Point{radius, radius}, centre + Point{radius, radius}},
               {.fill = color, .glowRadius = radius * m_scale});
}

Sketch& Sketch::Stroke(const Outline& points, float fromWidth, float toWidth, Color color) {
    return Flat(Ribbon(points, fromWidth, toWidth), color);
}

Sketch& Sketch::Limb(const Outline& points, float fromWidth, float toWidth, Color color) {
    return Inked(Ribbon(points, fromWidth, toWidth), color.Darker(0.12F))
        .Stroke(points, fromWidth * 0.62F, toWidth * 0.62F, color)
        .Stroke(points, fromWidth * 0.25F, toWidth * 0.25F, color.Lighter(0.18F));
}

Sketch& Sketch::Fin(Point root, const Outline& edge, Color color) {
    constexpr std::size_t kPointsPerRay = 3;
    const Outline rim = Curved(edge, false);
    Outline membrane = rim;
    membrane.push_back(root);
    Inked(membrane, color.Lighter(0.25F));
    for (Point& point : membrane) {
        // Pulled toward the root, so that the lighter membrane below shows as a border along the
        // edge.
        point = root + (point - root) * 0.72F;
    }
    Flat(membrane, color);
    for (std::size_t ray = kPointsPerRay; ray + 1 < rim.size(); ray += kPointsPerRay) {
        // Dividing by the scale keeps the rays equally thin in pixels however much the sketch is
        // enlarged.
        Stroke({root, rim[ray]}, 0.2F / m_scale, 1.1F / m_scale, color.Darker(0.4F).WithAlpha(150));
    }
    return *this;
}

Sketch& Sketch::Band(const Outline& body, float y, float thickness, Color color) {
    constexpr float kBow = 0.28F;
    const auto arc = [&](float at, float side) {
        const float half = HalfWidthAt(body, at);
        // The middle lags behind the sides by 0.28 of the half width, which makes the band look
        // wrapped round the body: 2.8 units where the body is 20 wide.
        return Curved({{half * side, at}, {0, at - half * kBow}, {-half * side, at}}, false);
    };
    Outline band = arc(y + thickness / 2, 1);
    band.push_back({-HalfWidthAt(body, y), y});
    std::ranges::copy(arc(y - thickness / 2, -1), std::back_inserter(band));
    band.push_back({HalfWidthAt(body, y), y});
    return Flat(band, color);
}

Sketch& Sketch::Eye(Point centre, float radius, Color iris) {
    return Inked(Oval(centre, radius, radius), iris)
        .Dot(centre + Point{0.15F, 0.2F} * radius, radius * 0.62F, Rgb(0x0C0C18))
        .Dot(centre + Point{-0.08F, 0} * radius, radius * 0.22F, kWhite);
}

// Cuts out the strip between fromY and toY, given in units, for pieces of a jointed body. The
// sketch must hold at least one mark, since an empty one has no bounds.
Drawing Sketch::Render(float fromY, float toY) const {
    Outline extremes;
    for (const Mark& mark : m_marks) {
        const Box box = BoundsOf(mark.outline);
        extremes.insert(extremes.end(), {box.least, box.most});
    }
    const Box box = BoundsOf(extremes);
    // Rounded to whole pixels, so strips cut from the same sketch sit on the same pixel grid. The
    // margin leaves room for the ink.
    const Point origin{-std::floor(box.least.x - kInkWidth),
                       -std::floor(std::max(box.least.y - kInkWidth, fromY * m_scale))};
    Canvas canvas(static_cast<int>(std::ceil(origin.x + box.most.x + kInkWidth)),
                  static_cast<int>(std::ceil(origin.y + std::min(box.most.y + kInkWidth, toY * m_scale))));

    // Works on copies, so the same sketch can be rendered again for the next strip.
    for (Mark mark : m_marks) {
        for (Point& point : mark.outline) {
            point = point + origin;
        }
        if (mark.glowRadius > 0) {
            canvas.Glow((mark.outline.front() + mark.outline.back()) * 0.5F, mark.glowRadius, mark.fill);
            continue;
        }
        // The ink is centred on the edge and goes down before the fill, so an opaque fill covers
        // its inner half and about one pixel remains outside.
        for (std::size_t i = 0; mark.ink != kClear && i < mark.outline.size(); ++i) {
            canvas.Line(mark.outline[i], mark.outline[(i + 1) % mark.outline.size()], kInkWidth, mark.ink);
        }
        canvas.Polygon(mark.outline, mark.fill);
    }
    return {std::move(canvas), origin};
}

}  // namespace sample
