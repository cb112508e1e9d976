#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Node.h"
#include "platform/engine/model/Camera.h"
#include "platform/engine/particles/Effect.h"

namespace morva {

// Owns the effects that are playing, and moves them on in its update. Their emitters draw them.
class EffectManager : public Node {
public:
    struct Instance {
        std::shared_ptr<const Effect> effect;
        Effect::Playing playing;
        float speed = 1;
    };

    [[nodiscard]] static std::shared_ptr<EffectManager> create() { return createNode<EffectManager>(); }

    // The handle expires when the instance is over or stopped.
    [[nodiscard]] std::weak_ptr<Instance> play(std::shared_ptr<const Effect> effect, int startFrame);
    void stop(const std::weak_ptr<Instance>& instance) { std::erase(m_instances, instance.lock()); }
    void stopAllEffects() { m_instances.clear(); }

    // Disabling stops every instance. Emitters then start only if they are forced to show.
    void setEnable(bool enabled);
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    // At 0, every update is one frame of the effects.
    void setFramePerSecond(float frames) { m_framesPerSecond = frames; }

    // Without one, the projection is parallel, like that of every other node.
    void setCamera(const Camera& camera) { m_camera = camera; }
    // The map from a particle's own plane to the design area. Empty when the camera cannot see the point.
    [[nodiscard]] std::optional<Transform> project(Vec3 worldPoint) const;

    void update(float seconds) override;

private:
    std::vector<std::shared_ptr<Instance>> m_instances;
    std::optional<Camera> m_camera;
    float m_framesPerSecond = 0;
    bool m_enabled = true;
};

}  // namespace morva
