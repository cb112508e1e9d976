/*
 * Keeps the playing instances and ages them in update. Its list holds the lasting shared pointers,
 * so erasing an instance there makes the emitter's weak handle expire.
 */
#include "platform/engine/particles/EffectManager.h"

#include "platform/engine/Director.h"
#include "platform/engine/Random.h"

namespace morva {

std::weak_ptr<EffectManager::Instance> EffectManager::play(std::shared_ptr<const Effect> effect, int startFrame) {
    const Effect::Playing playing{.age = static_cast<double>(startFrame),
                                  .seed = static_cast<std::uint32_t>(randomEngine()())};
    return m_instances.emplace_back(std::make_shared<Instance>(Instance{std::move(effect), playing}));
}

void EffectManager::setEnable(bool enabled) {
    m_enabled = enabled;
    if (!enabled) {
        stopAllEffects();
    }
}

std::optional<Transform> EffectManager::project(Vec3 worldPoint) const {
    // Parallel projection: depth is ignored and sizes stay as they are.
    if (!m_camera) {
        return Transform{.origin = {worldPoint.x, worldPoint.y}};
    }
    const std::optional<Camera::Projection> seen = m_camera->project(worldPoint);
    if (!seen) {
        return std::nullopt;
    }
    const Size screen = Director::getInstance().getVisibleSize();
    // The camera's offset and scale count in screen heights, so both are multiplied by the height,
    // for the width as well.
    return Transform::place(screen.center() + seen->offset * screen.height, 0,
                            Vec2{1, 1} * (seen->scale * screen.height));
}

void EffectManager::update(float seconds) {
    // Needed for the mode of one frame per update, which would otherwise advance even when no time
    // has passed.
    if (seconds <= 0) {
        return;
    }
    // At 60 frames a second, an update of 0.05 seconds is 3 frames, times each instance's speed.
    const float frames = m_framesPerSecond > 0 ? m_framesPerSecond * seconds : 1;
    for (const auto& instance : m_instances) {
        instance->playing.age += frames * instance->speed;
    }
    std::erase_if(m_instances, [](const auto& instance) {
        return !std::isfinite(instance->playing.age) || instance->effect->isOver(instance->playing);
    });
}

}  // namespace morva
