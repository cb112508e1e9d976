#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "desktop/sample/Skeleton.h"
#include "desktop/sample/content/fish/Sketch.h"

namespace sample {

// Builds a skeleton in a sketch's coordinates. Parts are added from back to front, each painted where it lies at rest.
class Rig {
public:
    using Painter = std::function<void(Sketch&)>;

    struct Joint {
        std::string bone;
        float y;
    };

    // A fish's skeleton looks to the left, and a tentacle stands upright.
    static constexpr float kHeadLeft = 90;
    static constexpr float kHeadUp = 180;

    // The first bone is "body", at the origin. A king that is shown enlarged has more than one pixel to the unit.
    explicit Rig(float turn, float pixelsPerUnit = 1);

    Rig& Bone(const std::string& name, const std::string& parent, Point at);
    Rig& Part(const std::string& bone, const Painter& paint);
    // One that only some animations show, and that is no part of the pose at rest.
    Rig& PassingPart(const std::string& bone, const Painter& paint);
    // A part and, on the second bone, its mirror image.
    Rig& Pair(const std::string& bone, const std::string& mirroredBone, const Painter& paint);
    // Bones on the axis, each the child of the one before it, and the first of "body".
    Rig& Chain(const std::vector<Joint>& joints);
    // Cuts a body at the joints of its chain, so that it can bend.
    Rig& JointedPart(const std::vector<Joint>& joints, const Painter& paint);

    // Bends a chain in a wave that runs along it.
    static void Undulate(Skeleton::Animation& animation, const std::vector<Joint>& joints, float degrees, float lag);
    Skeleton::Animation& Animate(const std::string& name, float seconds);

    [[nodiscard]] Skeleton& Result() { return m_skeleton; }
    // Paints the whole creature at rest.
    void Pose(Sketch& sketch) const;

private:
    void Attach(const std::string& bone, Drawing drawing);

    float m_pixelsPerUnit;
    Skeleton m_skeleton;
    std::map<std::string, Point> m_places;
    std::vector<Painter> m_painters;
};

}  // namespace sample
