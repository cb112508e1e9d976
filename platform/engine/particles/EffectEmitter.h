#pragma once

#include <functional>
#include <memory>

#include "platform/engine/particles/EffectManager.h"

namespace morva {

// Plays one instance of an effect at a time. The particles move with the node, and take its colour and opacity.
class EffectEmitter : public Node {
public:
    explicit EffectEmitter(std::shared_ptr<EffectManager> manager) : m_manager(std::move(manager)) {}
    ~EffectEmitter() override { stop(); }
    [[nodiscard]] static std::shared_ptr<EffectEmitter> create(std::shared_ptr<EffectManager> manager);

    // Without an effect, nothing plays.
    void setEffect(std::shared_ptr<const Effect> effect) { m_effect = std::move(effect); }
    void setPlayOnEnter(bool plays) { m_playsOnEnter = plays; }
    void setIsLooping(bool loops) { m_loops = loops; }
    void setRemoveOnStop(bool removes) { m_removesOnStop = removes; }
    // On at first: the emitter plays even while its manager is disabled.
    void setIsForceShow(bool forced) { m_isForced = forced; }
    // Called once for each play, in the first update that finds it ended, stopped or refused.
    void setEndCallback(std::function<void()> callback) { m_endCallback = std::move(callback); }
    void setSpeed(float speed);
    void setPosition3D(Vec3 position);
    // Degrees about x, then y, then z; the last is the node's rotation.
    void setRotation3D(Vec3 degrees);

    void play(int startFrame);
    void stop() { m_manager->stop(m_instance); }
    // No more particles are born; the live ones finish.
    void stopRoot();
    [[nodiscard]] bool isPlaying() const { return !m_instance.expired(); }

    void onEnter() override;
    void onExit() override;
    void update(float seconds) override;

protected:
    void draw(DrawList& list, const Placement& placement) override;

private:
    std::shared_ptr<EffectManager> m_manager;
    std::shared_ptr<const Effect> m_effect;
    std::weak_ptr<EffectManager::Instance> m_instance;
    std::function<void()> m_endCallback;
    Vec3 m_tilt;
    float m_speed = 1;
    bool m_playsOnEnter = false;
    bool m_loops = false;
    bool m_removesOnStop = false;
    bool m_isForced = true;
    bool m_hasPlayed = false;
    bool m_owesEndNotice = false;
};

}  // namespace morva
