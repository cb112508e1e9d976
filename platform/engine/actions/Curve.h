#pragma once

#include <vector>

#include "platform/json/Json.h"

namespace morva {

// A value over time: straight lines between its keys, level before the first and after the last.
class Curve {
public:
    // From an array of [seconds, value] pairs. Anything else gives a curve without keys.
    [[nodiscard]] static Curve fromJson(const json::Value& keys);

    // The fallback when there are no keys.
    [[nodiscard]] float at(float seconds, float fallback) const;

private:
    struct Key {
        float time = 0;
        float value = 0;
    };

    std::vector<Key> m_keys;
};

// What an animation can change of a bone or a node.
struct PoseCurves {
    Curve x;
    Curve y;
    Curve rotation;
    Curve scaleX;
    Curve scaleY;
    Curve opacity;

    [[nodiscard]] static PoseCurves fromJson(const json::Value& object);
};

}  // namespace morva
