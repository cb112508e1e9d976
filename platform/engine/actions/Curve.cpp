/*
 * Loads keyed curves from JSON and samples them with a binary search, which relies on the keys
 * being sorted on loading.
 */
#include "platform/engine/actions/Curve.h"

#include <algorithm>
#include <cmath>

namespace morva {

Curve Curve::fromJson(const json::Value& keys) {
    Curve curve;
    for (const json::Value& key : json::Elements(keys)) {
        curve.m_keys.push_back({json::FloatOr(json::Element(key, 0), 0), json::FloatOr(json::Element(key, 1), 0)});
    }
    // Stable, so two keys at one time make a jump in file order: at that very time the later one
    // counts.
    std::ranges::stable_sort(curve.m_keys, {}, &Key::time);
    return curve;
}

float Curve::at(float seconds, float fallback) const {
    if (m_keys.empty()) {
        return fallback;
    }
    const auto next = std::ranges::upper_bound(m_keys, seconds, {}, &Key::time);
    if (next == m_keys.begin()) {
        return next->value;
    }
    const Key& previous = *std::prev(next);
    if (next == m_keys.end()) {
        return previous.value;
    }
    // The next key is later than `seconds` and the previous one is not, so the divisor is above 0.
    return std::lerp(previous.value, next->value, (seconds - previous.time) / (next->time - previous.time));
}

PoseCurves PoseCurves::fromJson(const json::Value& object) {
    const auto curve = [&](std::string_view name) { return Curve::fromJson(json::Member(object, name)); };
    return {curve("x"), curve("y"), curve("rotation"), curve("scaleX"), curve("scaleY"), curve("opacity")};
}

}  // namespace morva
