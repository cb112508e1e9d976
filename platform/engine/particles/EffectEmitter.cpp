/*
 * Plays an effect at a node's place: the manager owns and ages the instance, while the emitter
 * holds a weak handle and draws the particles. An expired handle is how update learns that a play
 * has ended, whether it ran out, was stopped or was refused. It then gives the end notice and
 * after that loops or removes the node.
 */
#include "platform/engine/particles/EffectEmitter.h"

#include <algorithm>
#include <utility>

#include "platform/engine/graphics/DrawList.h"

namespace morva {
namespace {

// After the managers, which update at 0 unless told otherwise.
constexpr int kUpdatePriority = 1;

void drawParticle(DrawList& list, const Effect::Stream& stream, const Transform& toOutput, float size, Color4B color) {
    const auto corner = [&](float u, float v) {
        return Vertex{toOutput.apply(Vec2{u - kAnchorCenter.x, kAnchorCenter.y - v} * size), color, {u, v}};
    };
    list.addQuad(stream.texture, stream.blendMode, {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1)});
}

}  // namespace

std::shared_ptr<EffectEmitter> EffectEmitter::create(std::shared_ptr<EffectManager> manager) {
    return createNode<EffectEmitter>(std::move(manager));
}

// Kept for later plays too: play calls this again to hand the speed to its new instance.
void EffectEmitter::setSpeed(float speed) {
    m_speed = speed;
    if (const auto instance = m_instance.lock()) {
        instance->speed = speed;
    }
}

void EffectEmitter::setPosition3D(Vec3 position) {
    setPosition(position.x, position.y);
    setPositionZ(position.z);
}

// The turn about z is left to the node, and reaches the particles through its world transform in
// draw.
void EffectEmitter::setRotation3D(Vec3 degrees) {
    m_tilt = {degrees.x, degrees.y, 0};
    setRotation(degrees.z);
}

void EffectEmitter::play(int startFrame) {
    if (!m_effect) {
        return;
    }
    stop();
    // Set even if the manager is disabled and nothing starts, so that the next update still gives
    // the end notice.
    m_hasPlayed = m_owesEndNotice = true;
    if (m_manager->isEnabled() || m_isForced) {
        m_instance = m_manager->play(m_effect, startFrame);
        setSpeed(m_speed);
    }
}

void EffectEmitter::stopRoot() {
    if (const auto instance = m_instance.lock()) {
        // The minimum keeps a second call from moving the end of births later: stopped at age 40
        // and again at 50, it stays 40.
        instance->playing.lastBirth = std::min(instance->playing.lastBirth, instance->playing.age);
    }
}

void EffectEmitter::onEnter() {
    Node::onEnter();
    if (m_playsOnEnter) {
        play(0);
    }
    scheduleUpdate(kUpdatePriority);
}

void EffectEmitter::onExit() {
    stop();
    Node::onExit();
}

void EffectEmitter::update(float) {
    if (isPlaying()) {
        return;
    }
    // A copy, because the callback may replace itself. It may also play again, or take the emitter off the stage.
    if (const auto callback = m_endCallback; std::exchange(m_owesEndNotice, false) && callback) {
        callback();
        if (m_owesEndNotice || !isRunning()) {
            return;
        }
    }
    if (m_loops) {
        // Looping goes before removal, and needs no earlier play. Removal does, or an emitter
        // still waiting for its first play would vanish.
        play(0);
    } else if (m_removesOnStop && m_hasPlayed) {
        removeFromParent();
    }
}

void EffectEmitter::draw(DrawList& list, const Placement& placement) {
    const auto instance = m_instance.lock();
    const Transform toWorld = getNodeToWorldTransform();
    // The root of the area factor, one scale for both axes: stretched by 2 and 8, it is 4. At zero
    // the transform has no inverse, so nothing is drawn.
    const float scale = std::sqrt(std::abs(toWorld.xAxis.x * toWorld.yAxis.y - toWorld.xAxis.y * toWorld.yAxis.x));
    if (!instance || !std::isnormal(scale)) {
        return;
    }
    // Undoes the node's own transform, so that the projection can take place in world space before
    // the result goes to the output.
    const Transform worldToOutput = placement.transform * toWorld.inverse();
    const Turn tilt(m_tilt);
    instance->effect->forEachParticle(instance->playing, [&](const Effect::Stream& stream,
                                                             const Effect::Particle& particle) {
        const Vec3 local = tilt.apply(particle.position);
        const Vec2 world = toWorld.apply({local.x, local.y});
        // The node transform is flat, so depth is scaled and added by hand.
        if (const auto seen = m_manager->project({world.x, world.y, getPositionZ() + local.z * scale})) {
            drawParticle(list, stream, worldToOutput * *seen, particle.size * scale, particle.color * placement.tint);
        }
    });
}

}  // namespace morva
