// What the fish's behaviours do to its drawing, whether that is an action slot or a skeleton.
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/Game/Pictures.h"
#include "Classes/Game/fish/FishClass.h"

namespace GAME_VARIANT::drawing {

// A caught king that had a skeleton shows an action from its picture on.
inline bool IsAction(const FishClass& fish) {
    return fish.actHandle != kNoAction;
}

[[nodiscard]] ActionVector Position(const FishClass& fish);
[[nodiscard]] float Heading(const FishClass& fish);
// Where a bone of the fish's skeleton is on the screen.
[[nodiscard]] ActionVector BonePosition(const FishClass& fish, const char* bone);
// The circles that can be hit, each with its radius in z. Those of a skeleton are not scaled.
[[nodiscard]] std::vector<ActionVector> HitPoints(const FishClass& fish);

template <typename Visit>
void ForEachEffect(const FishClass& fish, Visit visit) {
    for (const int handle : {fish.effectHandle, fish.effectHandle2}) {
        if (handle != kNoAction) {
            visit(handle);
        }
    }
}

// Puts the drawing where the body is, with its heading.
void FollowBody(FishClass& fish);
void Hide(FishClass& fish);
void HideEffects(const FishClass& fish);
void Tint(FishClass& fish, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
void PlayStruggle(FishClass& fish);
// An action gets the extra ticks on every step, a skeleton the time scale.
void SetPace(FishClass& fish, int extraTicks, float timeScale);
void Freeze(FishClass& fish);
// An action fades over the ticks, a skeleton over the seconds.
void FadeOut(FishClass& fish, int ticks, float seconds);
// Never lowers it.
void RaisePriority(FishClass& fish, int priority);
void Remove(FishClass& fish);

}  // namespace GAME_VARIANT::drawing
