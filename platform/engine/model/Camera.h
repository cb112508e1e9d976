#pragma once

#include <optional>

#include "platform/engine/model/Space.h"

namespace morva {

// An upright view into the world, in perspective.
class Camera {
public:
    // Where a point appears, from the centre of the screen, and how large one unit there looks. Both are in heights of
    // the screen.
    struct Projection {
        Vec2 offset;
        float scale = 0;
    };

    // The field of view is vertical. Throws std::invalid_argument unless it lies between 0 and 180 degrees and the
    // camera looks somewhere other than straight up or down.
    Camera(Vec3 eye, Vec3 target, float fieldOfViewDegrees);

    // Empty for a point that is not in front of the camera.
    [[nodiscard]] std::optional<Projection> project(Vec3 point) const;

private:
    Vec3 m_eye;
    Vec3 m_forward;
    Vec3 m_right;
    Vec3 m_up;
    float m_focalLength;
};

}  // namespace morva
