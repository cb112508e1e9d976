// The form of the tables from which an offline game spawns its fish. Each variant has its own SpeciesTables.h.
#pragma once

#include <array>
#include <span>

#include "Classes/Game/fish/FishTypes.h"

namespace GAME_VARIANT {

enum class SpeciesCategory { Small, Middle, Big, Gold, King, Special };
inline constexpr int kSpeciesCategoryCount = 6;

template <typename Row>
using PerSpeciesCategory = EnumArray<SpeciesCategory, Row, kSpeciesCategoryCount>;

struct SpeciesEntry {
    enumFishType fishType;
    int maxAlive;
    // Small to Gold: the spawn periods early and late in a phase, in ticks.
    // King: the next pick may come timeA ticks early, and is due after timeB. Special: timeB is the pause after one.
    int timeA;
    int timeB;
    int count;
    int flockGroup;
    // Small to Gold: 1 asks for a flash carrier, 2 for a vortex carrier. King and Special: repeats of the entry.
    int extra;
};

// The entries that spawn together.
using SpeciesRow = std::span<const SpeciesEntry>;

inline constexpr int kSpeciesOff = -1;
inline constexpr int kSpeciesRandom = -2;

// A map's script: for its normal, boss and leave phases, the row of each category.
inline constexpr int kChapterCount = 3;
using SpeciesChoice = int[kSpeciesCategoryCount];
using SpeciesScript = SpeciesChoice[kChapterCount];

// The rows that both variants use.
namespace species {

using enum enumFishType;

inline constexpr SpeciesEntry kReefFish[] = {{PufferFish, 3, 10, 60, 1, 0, 0},
                                             {LionFish, 3, 10, 60, 1, -1, 1},
                                             {FlatFish, 3, 10, 90, 1, 1, 0},
                                             {Octopus, 3, 10, 60, 1, -1, 0}};
inline constexpr SpeciesEntry kDeepFish[] = {{AnglerFish, 3, 10, 60, 1, 0, 1},
                                             {SeaTurtle, 3, 10, 60, 1, -1, 1},
                                             {SawtoothShark, 3, 10, 90, 1, 1, 0},
                                             {FlatFish, 3, 10, 60, 1, -1, 0}};
inline constexpr SpeciesEntry kKingCrab[] = {{KingCrab, 1, 10, 60, 1, 0, 0}, {KingCrab, 1, 10, 60, 1, -1, 0}};
inline constexpr SpeciesEntry kKingLantern[] = {{KingLantern, 1, 90, 60, 1, 0, 0}};

inline constexpr std::span<const SpeciesRow> SceneFCtrl_ComposeData_Gold;

}  // namespace species
}  // namespace GAME_VARIANT
