// Draws sea creatures from above, out of smooth inked shapes. A creature lies about the origin with its head towards
// +y, which is down the screen and the way that a fish of heading 0 swims.
#pragma once

#include <functional>
#include <vector>

#include "desktop/sample/Canvas.h"

namespace sample {

using Outline = std::vector<Point>;

// A closed curve through the points.
[[nodiscard]] Outline Smooth(const Outline& points);
// The same, from the points of one side; the first and the last lie on the axis.
[[nodiscard]] Outline Symmetric(const Outline& side);
[[nodiscard]] Outline Oval(Point centre, float radiusX, float radiusY);
// The sine of so many whole turns.
[[nodiscard]] float Wave(float turns);

// A picture that just holds what was drawn.
struct Drawing {
    Canvas canvas;
    Point origin;  // where the sketch's origin lies on the canvas
};

class Sketch {
public:
    // Bends a creature into one pose of its animation.
    using Warp = std::function<Point(Point)>;

    explicit Sketch(float pixelsPerUnit, Warp warp = {}) : m_scale(pixelsPerUnit), m_warp(std::move(warp)) {}

    // What follows is drawn as it is given, mirrored in the axis, or both.
    Sketch& OneSide() { return SetSides({1}); }
    Sketch& OtherSide() { return SetSides({-1}); }
    Sketch& BothSides() { return SetSides({1, -1}); }

    // What follows is drawn about this point.
    Sketch& MoveOrigin(Point origin);

    Sketch& Flat(const Outline& outline, Color color);
    Sketch& Inked(const Outline& outline, Color color);
    // Darkens the rim and lights the middle of what has been drawn within the outline.
    Sketch& Shade(const Outline& outline);
    Sketch& Solid(const Outline& outline, Color color) { return Inked(outline, color).Shade(outline); }
    Sketch& Dot(Point centre, float radius, Color color) { return Flat(Oval(centre, radius, radius), color); }
    Sketch& Ball(Point centre, float radius, Color color) { return Solid(Oval(centre, radius, radius), color); }
    Sketch& Glow(Point centre, float radius, Color color);
    // A curved line whose width changes evenly from one end to the other.
    Sketch& Stroke(const Outline& points, float fromWidth, float toWidth, Color color);
    Sketch& Limb(const Outline& points, float fromWidth, float toWidth, Color color);
    // A membrane with rays from the root to its edge.
    Sketch& Fin(Point root, const Outline& edge, Color color);
    // A bowed stripe across a symmetric body.
    Sketch& Band(const Outline& body, float y, float thickness, Color color);
    Sketch& Eye(Point centre, float radius, Color iris = kWhite);

    // Only the part between the two y values, for a piece of a jointed body.
    [[nodiscard]] Drawing Render(float fromY = -kEverything, float toY = kEverything) const;

private:
    static constexpr float kEverything = 1e6F;

    struct Mark {
        Outline outline;  // in pixels
        Color fill;
        Color ink;
        float glowRadius = 0;  // when set, the outline is the square about a glow
    };

    Sketch& SetSides(std::vector<float> sides);
    Sketch& Add(const Outline& outline, Mark mark);

    float m_scale;
    Warp m_warp;
    Point m_origin;
    std::vector<float> m_sides{1};
    std::vector<Mark> m_marks;
};

}  // namespace sample
