/*
 * While an animation is set, update moves the time through it and the queue, collects the events
 * passed, poses the bones and then tells the listener; draw puts the slots' pictures on the bones
 * as last posed. m_bones, the bones of the data and the curves of an animation share one index, as
 * do the slots and the pictures of a skin. The pointers to animations, skins and event names point
 * into m_data, which the node keeps alive.
 */
#include "platform/engine/skeleton/SkeletonAnimation.h"

#include <algorithm>
#include <utility>

#include "platform/engine/graphics/DrawList.h"
#include "platform/engine/skeleton/SkeletonCache.h"

namespace morva {
namespace {

// A frame far longer than an animation does not play out every pass.
constexpr int kMostPassesPerFrame = 16;

// Position and rotation curves are offsets added to the rest pose and scale curves are factors,
// but an opacity curve replaces the rest value. A rest rotation of 10 with a curve value of 5
// gives 15.
BonePose animated(const BonePose& rest, const PoseCurves& curves, float time) {
    return {rest.position + Vec2{curves.x.at(time, 0), curves.y.at(time, 0)},
            rest.rotation + curves.rotation.at(time, 0),
            {rest.scale.x * curves.scaleX.at(time, 1), rest.scale.y * curves.scaleY.at(time, 1)},
            curves.opacity.at(time, rest.opacity)};
}

// A share of 0 gives the first pose and 1 the second. The remainder turns the bone the shorter
// way: from 0.9 of a turn to 0.1 the difference is -0.8, which becomes 0.2, so the bone goes on
// through the full turn instead of back.
BonePose mixed(const BonePose& from, const BonePose& to, float share) {
    return {from.position + (to.position - from.position) * share,
            from.rotation + std::remainder(to.rotation - from.rotation, kFullTurn) * share,
            from.scale + (to.scale - from.scale) * share, std::lerp(from.opacity, to.opacity, share)};
}

}  // namespace

// The data must not be null. m_data is declared before m_skin and m_bones, which are initialized
// from it. Posing here gives bone positions and a drawable rest pose before the first update.
SkeletonAnimation::SkeletonAnimation(std::shared_ptr<const SkeletonData> data)
    : m_data(std::move(data)), m_skin(&m_data->defaultSkin), m_bones(m_data->bones.size()) {
    pose();
}

std::shared_ptr<SkeletonAnimation> SkeletonAnimation::createFromCache(const std::string& name) {
    auto data = SkeletonCache::getInstance().find(name);
    return data ? createNode<SkeletonAnimation>(std::move(data)) : nullptr;
}

bool SkeletonAnimation::setAnimation(std::string_view name, bool loop) {
    const auto found = m_data->animations.find(name);
    if (found == m_data->animations.end()) {
        return false;
    }
    m_queue.clear();
    begin({&found->second, loop});
    pose();
    return true;
}

bool SkeletonAnimation::addAnimation(std::string_view name, bool loop) {
    const auto found = m_data->animations.find(name);
    // Without a current animation there is no end to wait for, so this one starts now;
    // setAnimation also turns down an unknown name.
    if (found == m_data->animations.end() || m_current.animation == nullptr) {
        return setAnimation(name, loop);
    }
    m_queue.push_back({&found->second, loop});
    return true;
}

std::string_view SkeletonAnimation::getCurrentAnimation() const {
    return m_current.animation != nullptr ? std::string_view(m_current.animation->name) : std::string_view();
}

void SkeletonAnimation::setMix(std::string from, std::string to, float seconds) {
    // The order of the pair counts: a mix from one animation to another says nothing about the way
    // back.
    m_mixes[{std::move(from), std::move(to)}] = seconds;
}

bool SkeletonAnimation::setSkin(std::string_view name) {
    const auto found = m_data->skins.find(name);
    if (found == m_data->skins.end()) {
        return false;
    }
    m_skin = &found->second;
    return true;
}

std::optional<Vec2> SkeletonAnimation::getBonePosition(std::string_view name) const {
    const std::optional<std::size_t> index = m_data->findBone(name);
    return index ? std::optional(m_bones[*index].world.origin) : std::nullopt;
}

std::optional<Vec2> SkeletonAnimation::getBonePositionInParent(std::string_view name) const {
    const std::optional<Vec2> position = getBonePosition(name);
    return position ? std::optional(getNodeToParentTransform().apply(*position)) : std::nullopt;
}

void SkeletonAnimation::onEnter() {
    scheduleUpdate();
    Node::onEnter();
}

void SkeletonAnimation::update(float seconds) {
    if (m_current.animation == nullptr) {
        return;
    }
    // Time must not run backwards, because m_nextEvent moves only forwards within a pass. A
    // negative time scale therefore holds the animation still.
    advance(std::max(seconds * m_timeScale, 0.0F));
    pose();
    // Told last, so that the listener finds the new pose and may change anything.
    for (const auto& [animation, event] : std::exchange(m_dueEvents, {})) {
        // The copy keeps the function alive while it runs, even if it sets another listener, which
        // then gets the next event.
        if (const EventListener listener = m_listener) {
            listener(*animation, *event);
        }
    }
}

void SkeletonAnimation::begin(Playback playback) {
    // Looked up before m_current changes, while getCurrentAnimation still gives the animation
    // being left.
    const auto mix = m_mixes.find({std::string(getCurrentAnimation()), playback.animation->name});
    m_mixDuration = mix != m_mixes.end() ? mix->second : 0;
    m_mixElapsed = 0;
    if (m_mixDuration > 0) {
        // These are the bones as last posed, so a change in the middle of a mix goes on from the
        // blended pose without a jump.
        m_mixFrom = m_bones;
    }
    m_current = playback;
    m_time = 0;
    m_nextEvent = 0;
}

void SkeletonAnimation::advance(float seconds) {
    for (int pass = 0; pass < kMostPassesPerFrame; ++pass) {
        const float duration = m_current.animation->duration;
        // What the frame has left after this pass. With a duration of 1, a time of 0.9 and a step
        // of 0.3, the time stops at 1, 0.2 is left over, and a loop goes on to 0.2 in its next
        // pass.
        const float leftOver = m_time + seconds - duration;
        m_time = std::min(m_time + seconds, duration);
        m_mixElapsed += seconds - std::max(leftOver, 0.0F);
        // Must come before begin or the restart below, which reset the time and the event index,
        // or the last events of the pass would be lost.
        collectEvents();
        if (leftOver < 0) {
            return;
        }
        // A waiting animation goes before another loop, so even a looping one gives way at the end
        // of its pass.
        if (!m_queue.empty()) {
            begin(m_queue.front());
            m_queue.pop_front();
        } else if (m_current.loops && duration > 0) {
            m_time = 0;
            m_nextEvent = 0;
        } else {
            // The time of a held animation stands still, but a mix longer than the animation must
            // still run to its end.
            m_mixElapsed += leftOver;
            return;
        }
        seconds = leftOver;
    }
}

void SkeletonAnimation::collectEvents() {
    const auto& events = m_current.animation->events;
    // The events are sorted by time, so one index is enough to report each of them once in a pass.
    // Those later than the duration are not reached.
    for (; m_nextEvent < events.size() && events[m_nextEvent].time <= m_time; ++m_nextEvent) {
        m_dueEvents.emplace_back(&m_current.animation->name, &events[m_nextEvent].name);
    }
}

void SkeletonAnimation::pose() {
    const Transform root = Transform::place({}, 0, {m_data->scale, m_data->scale});
    // A parent has a lower index than its children, so its world transform is already that of this
    // frame.
    for (std::size_t index = 0; index < m_bones.size(); ++index) {
        const SkeletonData::Bone& bone = m_data->bones[index];
        BonePose local = bone.rest;
        if (m_current.animation != nullptr) {
            local = animated(local, m_current.animation->bones[index], m_time);
        }
        // False when there is no mix, as the duration is then 0, so the division is never by zero.
        // Local poses are mixed rather than world transforms, so that children stay attached to
        // their parents.
        if (m_mixElapsed < m_mixDuration) {
            local = mixed(m_mixFrom[index].local, local, m_mixElapsed / m_mixDuration);
        }
        m_bones[index] = {local, (bone.parent ? m_bones[*bone.parent].world : root) * local.toTransform()};
    }
}

void SkeletonAnimation::draw(DrawList& list, const Placement& placement) {
    for (std::size_t index = 0; index < m_data->slots.size(); ++index) {
        const SkeletonData::Slot& slot = m_data->slots[index];
        const PosedBone& bone = m_bones[slot.bone];
        const SpriteFrame& picture = (*m_skin)[index];
        // Moves the centre of the picture to the origin, so that the slot and then the bone turn
        // and scale it about its centre. The opacity used below is the bone's own, not its
        // parents'.
        const Transform centered{.origin = picture.originalSize.center() * -1};
        const Color4B tint = placement.tint * slot.color * Color4B::of(kWhite, toChannel(bone.local.opacity));
        list.addFrame(picture, placement.transform * bone.world * slot.placement * centered, tint, slot.blendMode);
    }
}

}  // namespace morva
