// Short forms of the animation calls that fish, seats, weapons, rewards and bonus games make over and over.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

#include "Classes/Action/ktaction.h"

namespace picture {

inline constexpr float kScreenWidth = 1136;
inline constexpr float kScreenHeight = 640;
inline constexpr ActionVector kScreenCentre{kScreenWidth / 2, kScreenHeight / 2};
inline constexpr std::uint8_t kOpaque = 255;

struct Tint {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// What to show, and how.
struct Look {
    ActionGroupClass* const& group;  // a module's pointer, which the loader may fill after the look is made
    std::string_view action;
    int priority;
    float scale = 1;
    float degrees = 0;
    bool mirrored = false;
};

struct Resize {
    SizeKind kind;
    float from;
    float to;
    float step;
};

// A picture that loops until it is freed.
inline int Start(ActionVector at, const Look& look, EndType endType = EndType::Loop) {
    const int handle = ktaction_iUse(ActionPool::Low);
    ktaction_iActiveXY(handle, at.x, at.y, look.group, look.action, look.mirrored, look.priority, endType, look.scale);
    ktaction_vSetRotate(handle, look.degrees);
    return handle;
}

// A picture that plays once and frees itself, so its handle is not to be kept.
inline int PlayOnce(ActionVector at, const Look& look) {
    return Start(at, look, EndType::Free);
}

// A text whose glyphs are the pictures of the action. It is empty until it is printed.
inline int StartText(ActionVector at, const Look& look, int glyphSpacing, TextAlign align = TextAlign::Centre,
                     EndType endType = EndType::Loop) {
    const int handle = ktaction_iUse(ActionPool::High);
    ktaction_iObjstrActive(handle, at.x, at.y, glyphSpacing, look.group, look.action, look.mirrored, look.priority,
                           endType, look.scale, align, "%s", "");
    ktaction_vSetRotate(handle, look.degrees);
    return handle;
}

inline void Free(int& handle) {
    if (handle != kNoAction) {
        handle = ktaction_iFree(handle);
    }
}

[[nodiscard]] inline ActionVector PositionOf(int handle) {
    ActionVector at;
    ktaction_vGetXY(handle, at.x, at.y);
    return at;
}

inline void Place(int handle, ActionVector at) {
    ktaction_vSetXY(handle, at.x, at.y);
}

inline void Paint(int handle, Tint tint) {
    ktaction_vSetColorUV(handle, 0, tint.red, tint.green, tint.blue);
}

inline void Animate(int handle, const Resize& resize) {
    ktaction_AutoSize(handle, resize.kind, resize.from, resize.to, resize.step);
}

inline void Spin(int handle, float degreesPerTick, float startDegrees = 0) {
    ktaction_AutoRotate(handle, enumRotateType::Spin, startDegrees, degreesPerTick);
}

inline void FadeIn(int handle, int ticks) {
    ktaction_vAlphaFade(handle, FadeMode::In, ticks, 0, kOpaque, false);
}

inline void FadeOut(int handle, int ticks, bool hideAtEnd = false) {
    ktaction_vAlphaFade(handle, FadeMode::Out, ticks, kOpaque, 0, hideAtEnd);
}

// Degrees from the x axis towards the y axis.
[[nodiscard]] inline float DirectionOf(ActionVector way) {
    return std::atan2(way.y, way.x) * 180 / std::numbers::pi_v<float>;
}

// The point at t, from 0 to 1, of a move that slows into its target.
[[nodiscard]] inline ActionVector EaseOut(ActionVector from, ActionVector to, float t) {
    const float rest = 1 - t;
    return from * (rest * rest) + to * (2 * t * rest + t * t);
}

}  // namespace picture
