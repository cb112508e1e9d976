// What an offline game of the second variant spawns.
#pragma once

#include "Classes/Game/scene/SceneTypes.h"
#include "Classes/Game/scene/Species.h"

namespace GAME_VARIANT {
namespace species {

// Type, most alive, timeA, timeB, count, flock group, extra.
inline constexpr SpeciesEntry kSmall0[] = {{Gurnard, 1, 10, 60, 1, 0, 1},
                                           {Gurnard, 10, 10, 60, 3, -1, 0},
                                           {Butterfly, 10, 10, 60, 3, 1, 0},
                                           {PufferFish, 10, 10, 60, 3, -1, 0}};
// An entry's fields go by position, so a number put in the wrong place still compiles. Here 0 is
// the most alive, 10 and 60 the two times, 3 the count, 0 the flock group and 1 the extra.
inline constexpr SpeciesEntry kSmall1[] = {{Nemo, 0, 10, 60, 3, 0, 1}};
inline constexpr SpeciesEntry kSmall2[] = {{Butterfly, 10, 10, 60, 3, 0, 1},
                                           {Gurnard, 10, 10, 60, 3, -1, 0},
                                           {Butterfly, 10, 10, 60, 3, 1, 0},
                                           {PufferFish, 10, 10, 60, 3, -1, 0}};
inline constexpr SpeciesEntry kMiddle1[] = {{Lobster, 0, 10, 60, 1, 0, 1}};
inline constexpr SpeciesEntry kBig0[] = {{KillerWhale, 3, 10, 60, 1, 0, 0}};
inline constexpr SpeciesEntry kBig2[] = {{KillerWhale, 3, 10, 60, 1, 0, 0}};
inline constexpr SpeciesEntry kBig3[] = {{TurtleDragon, 1, 10, 60, 1, 0, 0}, {GiantButterfly, 30, 10, 60, 1, -1, 0}};
inline constexpr SpeciesEntry kKing1[] = {{KingCroc, 1, 10, 150, 1, 0, 0}};
inline constexpr SpeciesEntry kKing2[] = {{KingTaco_0, 1, 30, 60, 1, -1, 0}};
inline constexpr SpeciesEntry kSpecial0[] = {{WheelCrab, 1, 10, 60, 1, -1, 1}};

// Script picks rows by position: 0 is kSmall0 and 2 is kSmall2. Adding or moving a row anywhere
// but at the end shifts the numbers, so Script must change with it.
inline constexpr SpeciesRow SceneFCtrl_ComposeData_Small[] = {kSmall0, kSmall1, kSmall2};
inline constexpr SpeciesRow SceneFCtrl_ComposeData_Middle[] = {kReefFish, kMiddle1, kDeepFish};
// The second map's chapters name the empty row 1, so Big gives them no entry. It also keeps kBig3
// at number 3, which the fourth map uses.
inline constexpr SpeciesRow SceneFCtrl_ComposeData_Big[] = {kBig0, {}, kBig2, kBig3};
inline constexpr SpeciesRow SceneFCtrl_ComposeData_King[] = {kKingCrab, kKing1, kKing2, kKingLantern};
inline constexpr SpeciesRow SceneFCtrl_ComposeData_Special[] = {kSpecial0};

}  // namespace species

// The order must be that of Script's columns. The fourth map's second chapter, {1, 1, 3, -1, 3,
// 0}, thus means kSmall1, kMiddle1, kBig3, no Gold row, kKingLantern and kSpecial0. The spans only
// view the arrays, whose static storage keeps them valid.
inline constexpr PerSpeciesCategory<std::span<const SpeciesRow>> SceneFCtrl_SpeciesComposeData = {
    {{species::SceneFCtrl_ComposeData_Small, species::SceneFCtrl_ComposeData_Middle,
      species::SceneFCtrl_ComposeData_Big, species::SceneFCtrl_ComposeData_Gold, species::SceneFCtrl_ComposeData_King,
      species::SceneFCtrl_ComposeData_Special}}};

// A line for each map; in it, for each chapter, the rows of Small, Middle, Big, Gold, King and Special.
inline constexpr SpeciesScript Script[kMapCount] = {
    {{-1, -1, -1, -1, 0, -1}, {0, 0, 0, -1, 0, -1}, {0, 0, 0, -1, -1, -1}},
    {{0, 0, 1, -1, 1, -1}, {0, 0, 1, -1, 1, -1}, {0, 0, 1, -1, 1, -1}},
    {{-1, -1, -1, -1, 2, -1}, {-1, -1, -1, -1, 2, -1}, {-1, -1, -1, -1, 2, -1}},
    {{-1, -1, 3, -1, -1, -1}, {1, 1, 3, -1, 3, 0}, {2, 2, 3, -1, 3, 0}},
};

}  // namespace GAME_VARIANT
