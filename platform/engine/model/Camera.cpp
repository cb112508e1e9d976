/*
 * Projects points onto the screen by measuring them along three perpendicular unit axes, which the
 * constructor derives once from the eye and the target.
 */
#include "platform/engine/model/Camera.h"

#include <stdexcept>

namespace morva {
namespace {

constexpr Vec3 kWorldUp{0, 1, 0};
constexpr float kNearestDepth = 1;

Vec3 directionOf(Vec3 vector) {
    // Written as a negation so that NaN is refused too. A zero length comes from a target at the
    // eye, or from a view parallel to kWorldUp.
    if (!(vector.length() > 0)) {
        throw std::invalid_argument("cannot aim the camera: its target is at, above or below its eye");
    }
    return vector * (1 / vector.length());
}

}  // namespace

Camera::Camera(Vec3 eye, Vec3 target, float fieldOfViewDegrees)
    : m_eye(eye),
      m_forward(directionOf(target - eye)),
      m_right(directionOf(m_forward.cross(kWorldUp))),
      m_up(m_right.cross(m_forward)),
      m_focalLength(1 / (2 * std::tan(fieldOfViewDegrees * kRadiansPerDegree / 2))) {
    if (!(fieldOfViewDegrees > 0 && fieldOfViewDegrees < kFullTurn / 2)) {
        throw std::invalid_argument("cannot make the camera: its field of view is not between 0 and 180 degrees");
    }
}

std::optional<Camera::Projection> Camera::project(Vec3 point) const {
    const Vec3 seen = point - m_eye;
    const float depth = seen.dot(m_forward);
    if (!(depth >= kNearestDepth)) {
        return std::nullopt;
    }
    // At 90 degrees the focal length is 0.5, so one unit at depth 5 spans 0.1 of the screen's
    // height.
    const float scale = m_focalLength / depth;
    return Projection{Vec2{seen.dot(m_right), seen.dot(m_up)} * scale, scale};
}

}  // namespace morva
