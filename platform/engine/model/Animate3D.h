#pragma once

#include <array>
#include <string>

#include "platform/engine/actions/Action.h"
#include "platform/engine/actions/Curve.h"
#include "platform/engine/model/Sprite3D.h"

namespace morva {

// One animation of a model file (docs/formats.md).
class Animation3D {
public:
    // An empty name stands for the file's first animation. Null when there is no such one.
    [[nodiscard]] static std::shared_ptr<Animation3D> create(const std::string& modelFile, const std::string& name);

    [[nodiscard]] Sprite3D::Pose poseAt(float seconds) const;

private:
    std::array<Curve, 3> m_position;
    std::array<Curve, 3> m_rotation;
};

// Plays a stretch of an animation on a Sprite3D. It leaves other nodes alone.
class Animate3D : public TimedAction {
public:
    Animate3D(std::shared_ptr<const Animation3D> animation, float fromSeconds, float seconds);

    // Below 0 it plays backwards.
    void setSpeed(float speed) { m_speed = speed; }
    float step(float seconds) override;

protected:
    void apply(Node& target, float progress) override;

private:
    std::shared_ptr<const Animation3D> m_animation;
    float m_from;
    float m_length;
    float m_speed = 1;
};

}  // namespace morva
