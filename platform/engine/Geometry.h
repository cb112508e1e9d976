// Plane geometry. The engine's x grows to the right and its y upwards; angles are degrees, clockwise.
#pragma once

#include <cmath>
#include <numbers>

namespace morva {

inline constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;
inline constexpr float kFullTurn = 360;

struct Vec2 {
    float x = 0;
    float y = 0;

    friend constexpr bool operator==(Vec2, Vec2) = default;
    friend constexpr Vec2 operator+(Vec2 left, Vec2 right) { return {left.x + right.x, left.y + right.y}; }
    friend constexpr Vec2 operator-(Vec2 left, Vec2 right) { return {left.x - right.x, left.y - right.y}; }
    friend constexpr Vec2 operator*(Vec2 vector, float factor) { return {vector.x * factor, vector.y * factor}; }
};

inline constexpr Vec2 kAnchorCenter{0.5F, 0.5F};

struct Size {
    float width = 0;
    float height = 0;

    friend constexpr bool operator==(Size, Size) = default;
    [[nodiscard]] constexpr Vec2 center() const { return {width / 2, height / 2}; }
};

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
    [[nodiscard]] static constexpr Rect of(Size size) { return {0, 0, size.width, size.height}; }
    [[nodiscard]] constexpr Size size() const { return {width, height}; }
    // The edges count as inside.
    [[nodiscard]] constexpr bool containsPoint(Vec2 point) const {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
    // Has no area when the two do not overlap.
    [[nodiscard]] Rect intersection(const Rect& other) const;
};

// An angle as its cosine and sine.
struct PlaneTurn {
    float cosine = 1;
    float sine = 0;

    [[nodiscard]] static PlaneTurn of(float degrees) {
        const float radians = degrees * kRadiansPerDegree;
        return degrees == 0 ? PlaneTurn{} : PlaneTurn{std::cos(radians), std::sin(radians)};
    }
};

// An affine map, given by where it takes the two unit vectors and the origin.
struct Transform {
    Vec2 xAxis{1, 0};
    Vec2 yAxis{0, 1};
    Vec2 origin;

    // Scales, then turns, then moves.
    [[nodiscard]] static constexpr Transform place(Vec2 position, PlaneTurn turn, Vec2 scale) {
        return {Vec2{turn.cosine, -turn.sine} * scale.x, Vec2{turn.sine, turn.cosine} * scale.y, position};
    }
    [[nodiscard]] static Transform place(Vec2 position, float degrees, Vec2 scale) {
        return place(position, PlaneTurn::of(degrees), scale);
    }

    [[nodiscard]] constexpr Vec2 applyToVector(Vec2 vector) const { return xAxis * vector.x + yAxis * vector.y; }
    [[nodiscard]] constexpr Vec2 apply(Vec2 point) const { return applyToVector(point) + origin; }
    // The smallest upright rectangle around the mapped one.
    [[nodiscard]] Rect bounds(const Rect& rect) const;
    // Of a map that flattens the plane, the inverse gives coordinates that lie in no rectangle.
    [[nodiscard]] Transform inverse() const;

    friend constexpr Transform operator*(const Transform& outer, const Transform& inner) {
        return {outer.applyToVector(inner.xAxis), outer.applyToVector(inner.yAxis), outer.apply(inner.origin)};
    }
};

}  // namespace morva
