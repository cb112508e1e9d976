/*
 * Reads one animation from a model's JSON into six curves, three for position and three for
 * rotation, and plays a stretch of it on a Sprite3D. The size of the speed acts in step, which
 * scales the time handed to TimedAction; its sign acts in apply, which picks the time on the
 * curves.
 */
#include "platform/engine/model/Animate3D.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/ReadBounds.h"

namespace morva {
namespace {

std::array<Curve, 3> curvesOf(const json::Value& animation, const char* x, const char* y, const char* z) {
    const auto curve = [&](const char* name) { return Curve::fromJson(json::Member(animation, name)); };
    return {curve(x), curve(y), curve(z)};
}

Vec3 valuesAt(const std::array<Curve, 3>& curves, float seconds) {
    return {curves[0].at(seconds, 0), curves[1].at(seconds, 0), curves[2].at(seconds, 0)};
}

}  // namespace

std::shared_ptr<Animation3D> Animation3D::create(const std::string& modelFile, const std::string& name) {
    const std::optional<json::Document> model =
        json::Parse(FileUtils::getInstance()->getStringFromFile(modelFile, contentBound("a model")));
    if (!model) {
        return nullptr;
    }
    for (const json::Value& entry : json::Elements(json::Member(*model, "animations"))) {
        if (name.empty() || json::TextOr(entry, "name", "") == name) {
            auto animation = std::make_shared<Animation3D>();
            animation->m_position = curvesOf(entry, "x", "y", "z");
            animation->m_rotation = curvesOf(entry, "rotationX", "rotationY", "rotationZ");
            return animation;
        }
    }
    return nullptr;
}

Sprite3D::Pose Animation3D::poseAt(float seconds) const {
    return {valuesAt(m_position, seconds), valuesAt(m_rotation, seconds)};
}

Animate3D::Animate3D(std::shared_ptr<const Animation3D> animation, float fromSeconds, float seconds)
    : TimedAction(seconds), m_animation(std::move(animation)), m_from(fromSeconds), m_length(seconds) {}

float Animate3D::step(float seconds) {
    const float pace = std::abs(m_speed);
    // The result is divided by the pace to return to the caller's seconds: at speed -2, 0.5 goes
    // in as 1, and a result of 0.4 comes back as 0.2. At pace 0 the base step is skipped, which
    // also avoids dividing by 0.
    return pace > 0 ? TimedAction::step(seconds * pace) / pace : 0;
}

void Animate3D::apply(Node& target, float progress) {
    if (auto* sprite = dynamic_cast<Sprite3D*>(&target)) {
        // Backwards mirrors the progress: from 2 with length 4, progress 0.25 gives second 5
        // instead of 3.
        sprite->setPose(m_animation->poseAt(m_from + m_length * (m_speed < 0 ? 1 - progress : progress)));
    }
}

}  // namespace morva
