// Geometry in space. x and y are those of the plane, and z points at the viewer.
#pragma once

#include "platform/engine/Geometry.h"

namespace morva {

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    friend constexpr bool operator==(Vec3, Vec3) = default;
    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float factor) { return {a.x * factor, a.y * factor, a.z * factor}; }

    [[nodiscard]] float length() const { return std::hypot(x, y, z); }
    [[nodiscard]] constexpr float dot(Vec3 other) const { return x * other.x + y * other.y + z * other.z; }
    [[nodiscard]] constexpr Vec3 cross(Vec3 other) const {
        return {y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x};
    }
};

// A turn about x, then y, then z, each a turn of the plane of the other two axes.
class Turn {
public:
    explicit Turn(Vec3 degrees)
        : m_aboutX(inPlane(degrees.x)), m_aboutY(inPlane(degrees.y)), m_aboutZ(inPlane(degrees.z)) {}

    [[nodiscard]] Vec3 apply(Vec3 point) const {
        const Vec2 yz = m_aboutX.apply({point.y, point.z});
        const Vec2 zx = m_aboutY.apply({yz.y, point.x});
        const Vec2 xy = m_aboutZ.apply({zx.y, yz.x});
        return {xy.x, xy.y, zx.x};
    }

private:
    [[nodiscard]] static Transform inPlane(float degrees) { return Transform::place({}, degrees, {1, 1}); }

    Transform m_aboutX;
    Transform m_aboutY;
    Transform m_aboutZ;
};

}  // namespace morva
