/*
 * Builds the JSON tree of a skeleton from its bones, slots, skins and animations. Bones and slots
 * share the same placement keys, and the parts refer to each other by name, as a slot does to its
 * bone and its region. The pictures themselves are not written here; slots and skins carry only
 * their names.
 */
#include "desktop/sample/Skeleton.h"

namespace sample {
namespace {

json::ObjectBuilder Placed(const std::string& name, Point position, float rotation) {
    json::ObjectBuilder object;
    object.Add("name", name).Add("x", position.x).Add("y", position.y).Add("rotation", rotation);
    return object;
}

json::ObjectBuilder AnimationJson(const Skeleton::Animation& animation) {
    std::vector<json::ObjectBuilder> events;
    for (const Skeleton::Event& event : animation.events) {
        events.emplace_back().Add("time", event.seconds).Add("name", event.name);
    }
    json::ObjectBuilder object;
    object.Add("duration", animation.seconds).Add("bones", ToJson(animation.bones)).Add("events", events);
    return object;
}

}  // namespace

json::ObjectBuilder ToJson(const Skeleton& skeleton) {
    std::vector<json::ObjectBuilder> bones;
    for (const Skeleton::Bone& bone : skeleton.bones) {
        // The output keeps the vector's order, in which a parent precedes its children, so a
        // reader can resolve a parent as soon as it is named.
        bones.push_back(Placed(bone.name, bone.position, bone.rotation));
        // A root gets no parent key at all, not an empty one.
        if (!bone.parent.empty()) {
            bones.back().Add("parent", bone.parent);
        }
    }
    std::vector<json::ObjectBuilder> slots;
    for (const Skeleton::Slot& slot : skeleton.slots) {
        slots.push_back(Placed(slot.name, slot.position, slot.rotation));
        slots.back().Add("bone", slot.bone).Add("region", slot.picture).Add("additive", slot.additive);
        // One scale serves both axes, so a picture keeps its proportions.
        slots.back().Add("scaleX", slot.scale).Add("scaleY", slot.scale);
    }
    json::ObjectBuilder skins;
    for (const auto& [name, pictures] : skeleton.skins) {
        json::ObjectBuilder skin;
        for (const auto& [slot, picture] : pictures) {
            skin.Add(slot, picture);
        }
        skins.Add(name, skin);
    }
    json::ObjectBuilder animations;
    for (const auto& [name, animation] : skeleton.animations) {
        animations.Add(name, AnimationJson(animation));
    }
    json::ObjectBuilder object;
    object.Add("bones", bones).Add("slots", slots).Add("skins", skins).Add("animations", animations);
    return object;
}

}  // namespace sample
