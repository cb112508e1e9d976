#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/actions/Curve.h"
#include "platform/engine/graphics/SpriteFrame.h"

namespace morva {

// Where a bone stands in its parent, or a picture on its bone.
struct BonePose {
    Vec2 position;
    float rotation = 0;
    Vec2 scale{1, 1};
    float opacity = kOpaque;  // of the pictures on this bone

    [[nodiscard]] Transform toTransform() const { return Transform::place(position, rotation, scale); }
};

// What a skeleton file and its atlas hold (docs/formats.md). It never changes, and all its animated nodes share it.
struct SkeletonData {
    struct Bone {
        std::string name;
        std::optional<std::size_t> parent;  // always an earlier bone
        BonePose rest;
    };
    struct Slot {
        std::string name;
        std::size_t bone = 0;
        Transform placement;  // of the picture's centre
        Color4B color = kUntinted;
        BlendMode blendMode = BlendMode::Alpha;
    };
    struct Event {
        float time = 0;
        std::string name;
    };
    struct Animation {
        std::string name;
        float duration = 0;
        std::vector<PoseCurves> bones;  // one for each bone
        std::vector<Event> events;      // by time
    };
    // One picture for each slot.
    using Skin = std::vector<SpriteFrame>;

    float scale = 1;
    std::vector<Bone> bones;
    std::vector<Slot> slots;  // from back to front
    Skin defaultSkin;
    std::map<std::string, Skin, std::less<>> skins;
    std::map<std::string, Animation, std::less<>> animations;

    // Null, with a log line, when a file is missing or faulty.
    [[nodiscard]] static std::shared_ptr<const SkeletonData> load(const std::string& skeletonFile,
                                                                  const std::string& atlasFile, float scale);
    [[nodiscard]] std::optional<std::size_t> findBone(std::string_view name) const;
};

}  // namespace morva
