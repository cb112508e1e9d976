// Keeps the counters of fish.h, by which the offline spawner decides what the sea lacks.
#pragma once

#include "Classes/Game/fish/FishClass.h"

namespace GAME_VARIANT {

constexpr bool IsCarrier(enumFishSubtype subtype) {
    return subtype == enumFishSubtype::Vortex || subtype == enumFishSubtype::Flash;
}

void CountFish(FishClass& fish);
// Nothing for a fish that has been taken off already.
void UncountFish(FishClass& fish);
void CountCarrier(const FishClass& fish);
// Nothing for a fish that carries no bonus game.
void UncountCarrier(const FishClass& fish);
void CountDownCarrierDelays();
void ResetCarrierCounts();

}  // namespace GAME_VARIANT
