// The animation curves that layouts and skeletons share. docs/formats.md says what each changes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/json/ObjectBuilder.h"

namespace sample {

struct Key {
    float seconds = 0;
    float value = 0;
};
using Curve = std::vector<Key>;

// One smooth period around a middle value. The phase is in parts of the period.
[[nodiscard]] Curve Sway(float seconds, float amplitude, float middle = 0, float phase = 0);

struct Curves {
    Curve x;
    Curve y;
    Curve rotation;
    Curve scaleX;
    Curve scaleY;
    Curve opacity;
};

// By the name of the bone or node that they move.
using Tracks = std::map<std::string, Curves>;

[[nodiscard]] json::ObjectBuilder ToJson(const Tracks& tracks);

}  // namespace sample
