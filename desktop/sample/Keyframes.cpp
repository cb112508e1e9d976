/*
 * Generates periodic animation curves and turns tracks into JSON. Each target becomes an object
 * with one member per curve that has keys, and each curve an array of pairs of seconds and value.
 */
#include "desktop/sample/Keyframes.h"

#include <utility>

#include "desktop/sample/Canvas.h"

namespace sample {
namespace {

// Links the JSON names to the fields. ToJson walks this table, so a curve that is not listed here
// is not written.
constexpr std::pair<const char*, Curve Curves::*> kCurves[] = {
    {"x", &Curves::x},           {"y", &Curves::y},           {"rotation", &Curves::rotation},
    {"scaleX", &Curves::scaleX}, {"scaleY", &Curves::scaleY}, {"opacity", &Curves::opacity},
};

json::Document KeysOf(const Curve& curve) {
    json::Document keys(rapidjson::kArrayType);
    auto& allocator = keys.GetAllocator();
    for (const Key& key : curve) {
        json::Value pair(rapidjson::kArrayType);
        // The pairs use the document's own allocator, so they live as long as it does.
        keys.PushBack(pair.PushBack(key.seconds, allocator).PushBack(key.value, allocator), allocator);
    }
    return keys;
}

}  // namespace

Curve Sway(float seconds, float amplitude, float middle, float phase) {
    constexpr int kSegments = 12;
    constexpr float kFullTurn = 360;
    Curve curve;
    // Thirteen keys, both ends included. They lie a full turn apart and so have the same value,
    // apart from rounding, which lets the curve repeat without a jump. Six seconds give a key
    // every half second.
    for (int index = 0; index <= kSegments; ++index) {
        const float share = static_cast<float>(index) / kSegments;
        curve.push_back({share * seconds, middle + Polar(amplitude, (share + phase) * kFullTurn).y});
    }
    return curve;
}

json::ObjectBuilder ToJson(const Tracks& tracks) {
    json::ObjectBuilder targets;
    for (const auto& [target, curves] : tracks) {
        json::ObjectBuilder object;
        for (const auto& [name, curve] : kCurves) {
            if (!(curves.*curve).empty()) {
                object.Add(name, KeysOf(curves.*curve));
            }
        }
        targets.Add(target, object);
    }
    return targets;
}

}  // namespace sample
