/*
 * Turns painted parts into the bones, slots and pictures of a skeleton, and keeps the painters so
 * that Pose can repeat the whole creature on another sketch. Resting places are recorded in sketch
 * coordinates, and offsets are taken from them, so a bone must be added before its children and
 * parts.
 */
#include "desktop/sample/content/fish/Rig.h"

#include <algorithm>

namespace sample {
namespace {

Point Upwards(Point point) {
    return {point.x, -point.y};
}

}  // namespace

Rig::Rig(float turn, float pixelsPerUnit) : m_pixelsPerUnit(pixelsPerUnit) {
    m_skeleton.bones.push_back({.name = "root", .rotation = turn});
    Bone("body", "root", {});
}

Rig& Rig::Bone(const std::string& name, const std::string& parent, Point at) {
    // Offsets are relative to the parent and flip y: a bone at y = 30 under one at y = 20 is
    // stored at -10.
    m_skeleton.bones.push_back({name, parent, Upwards(at - m_places[parent])});
    m_places[name] = at;
    return *this;
}

void Rig::Attach(const std::string& bone, Drawing drawing) {
    const std::string name = "part" + std::to_string(m_skeleton.slots.size());
    // Converts the middle of the picture from pixels back to units. The slot's scale of 1 /
    // m_pixelsPerUnit likewise undoes the enlargement.
    const Point centre = (drawing.canvas.Centre() - drawing.origin) * (1 / m_pixelsPerUnit);
    m_skeleton.slots.push_back({name, bone, name, Upwards(centre - m_places.at(bone)), 0, 1 / m_pixelsPerUnit});
    m_skeleton.pictures.emplace(name, std::move(drawing.canvas));
}

Rig& Rig::Part(const std::string& bone, const Painter& paint) {
    Sketch sketch(m_pixelsPerUnit);
    paint(sketch);
    Attach(bone, sketch.Render());
    m_painters.push_back(paint);
    return *this;
}

Rig& Rig::PassingPart(const std::string& bone, const Painter& paint) {
    Part(bone, paint).m_painters.pop_back();
    return *this;
}

Rig& Rig::Pair(const std::string& bone, const std::string& mirroredBone, const Painter& paint) {
    Part(bone, paint);
    Sketch mirrored(m_pixelsPerUnit);
    paint(mirrored.OtherSide());
    Attach(mirroredBone, mirrored.Render());
    // Replaces the painter that Part stored, so that Pose paints both halves, not just the first.
    m_painters.back() = [paint](Sketch& sketch) { paint(sketch.BothSides()); };
    return *this;
}

Rig& Rig::Chain(const std::vector<Joint>& joints) {
    std::string parent = "body";
    for (const auto& [bone, y] : joints) {
        Bone(bone, parent, {0, y});
        parent = bone;
    }
    return *this;
}

Rig& Rig::JointedPart(const std::vector<Joint>& joints, const Painter& paint) {
    // Each piece reaches under its parent, which hides the gap that opens at a bend.
    constexpr float kOverlap = 9;
    constexpr float kFar = 10000;

    Sketch sketch(m_pixelsPerUnit);
    paint(sketch);
    const float onward = joints.back().y > joints.front().y ? 1 : -1;
    const auto attach = [&](const std::string& bone, float from, float to) {
        Attach(bone, sketch.Render(std::min(from, to), std::max(from, to)));
    };
    float end = onward * kFar;
    // Runs from the far end inward, so that parents lie over their children. Joints at -10 and -30
    // give pieces from -21 outward, from -1 to -30, and a body piece ending at -10.
    for (auto joint = joints.rbegin(); joint != joints.rend(); ++joint) {
        attach(joint->bone, joint->y - onward * kOverlap, end);
        end = joint->y;
    }
    attach("body", -onward * kFar, end);
    m_painters.push_back(paint);
    return *this;
}

void Rig::Undulate(Skeleton::Animation& animation, const std::vector<Joint>& joints, float degrees, float lag) {
    float phase = 0;
    for (const Joint& joint : joints) {
        animation.bones[joint.bone].rotation = Sway(animation.seconds, degrees, 0, phase);
        phase -= lag;
    }
}

Skeleton::Animation& Rig::Animate(const std::string& name, float seconds) {
    return m_skeleton.animations[name] = {.seconds = seconds};
}

void Rig::Pose(Sketch& sketch) const {
    for (const Painter& paint : m_painters) {
        // A painter may leave other sides set, so each one starts afresh.
        paint(sketch.OneSide());
    }
    sketch.OneSide();
}

}  // namespace sample
