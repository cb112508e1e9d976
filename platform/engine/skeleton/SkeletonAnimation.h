#pragma once

#include <deque>

#include "platform/engine/Node.h"
#include "platform/engine/skeleton/SkeletonData.h"

namespace morva {

// A node that poses and draws a skeleton, one animation at a time. It advances by itself while it runs.
// The calls that take a name give false, and change nothing, when the skeleton has no such thing.
class SkeletonAnimation : public Node {
public:
    using EventListener = std::function<void(const std::string& animation, const std::string& event)>;

    explicit SkeletonAnimation(std::shared_ptr<const SkeletonData> data);
    // Null when the skeleton cache has no such name.
    [[nodiscard]] static std::shared_ptr<SkeletonAnimation> createFromCache(const std::string& name);

    // Starts at once and empties the queue. An animation that does not loop holds its last pose.
    bool setAnimation(std::string_view name, bool loop);
    // Starts when the one before it has come to its end, or to the end of a pass.
    bool addAnimation(std::string_view name, bool loop);
    // Empty before the first.
    [[nodiscard]] std::string_view getCurrentAnimation() const;
    // Blends the poses for a while whenever the one animation follows the other.
    void setMix(std::string from, std::string to, float seconds);
    void setTimeScale(float scale) { m_timeScale = scale; }
    [[nodiscard]] float getTimeScale() const { return m_timeScale; }
    bool setSkin(std::string_view name);
    void setEventListener(EventListener listener) { m_listener = std::move(listener); }

    // The bone's world position, that is, in this node's space. Empty when there is no such bone.
    [[nodiscard]] std::optional<Vec2> getBonePosition(std::string_view name) const;
    // The same point in the space of this node's parent.
    [[nodiscard]] std::optional<Vec2> getBonePositionInParent(std::string_view name) const;

    void onEnter() override;
    void update(float seconds) override;

protected:
    void draw(DrawList& list, const Placement& placement) override;

private:
    struct Playback {
        const SkeletonData::Animation* animation = nullptr;
        bool loops = false;
    };
    struct PosedBone {
        BonePose local;
        Transform world;
    };

    void begin(Playback playback);
    void advance(float seconds);
    void collectEvents();
    void pose();

    std::shared_ptr<const SkeletonData> m_data;
    const SkeletonData::Skin* m_skin;
    std::vector<PosedBone> m_bones;

    Playback m_current;
    std::deque<Playback> m_queue;
    float m_time = 0;  // within the current pass
    float m_timeScale = 1;

    std::map<std::pair<std::string, std::string>, float> m_mixes;
    std::vector<PosedBone> m_mixFrom;
    float m_mixDuration = 0;
    float m_mixElapsed = 0;

    EventListener m_listener;
    std::size_t m_nextEvent = 0;
    std::vector<std::pair<const std::string*, const std::string*>> m_dueEvents;  // animation and event
};

}  // namespace morva
