// Describes a skeleton and its pictures. Coordinates are the engine's, with y upwards; see docs/formats.md.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "desktop/sample/Atlas.h"
#include "desktop/sample/Keyframes.h"

namespace sample {

struct Skeleton {
    struct Bone {
        std::string name;
        std::string parent;  // an earlier bone; empty for a root
        Point position;
        float rotation = 0;
    };
    // Shows a picture, centred on a place of a bone.
    struct Slot {
        std::string name;
        std::string bone;
        std::string picture;
        Point position;
        float rotation = 0;
        float scale = 1;
        bool additive = false;
    };
    struct Event {
        float seconds = 0;
        std::string name;
    };
    struct Animation {
        float seconds = 1;
        Tracks bones;
        std::vector<Event> events;
    };

    NamedPictures pictures;
    std::vector<Bone> bones;
    std::vector<Slot> slots;  // from back to front
    // Each skin gives some slots another picture.
    std::map<std::string, std::map<std::string, std::string>> skins;
    std::map<std::string, Animation> animations;
};

[[nodiscard]] json::ObjectBuilder ToJson(const Skeleton& skeleton);

}  // namespace sample
