// What an offline game of the first variant spawns.
#pragma once

#include "Classes/Game/scene/SceneTypes.h"
#include "Classes/Game/scene/Species.h"

namespace GAME_VARIANT {
namespace species {

// Type, most alive, timeA, timeB, count, flock group, extra.
inline constexpr SpeciesEntry kSmall0[] = {
    {Nemo, 5, 10, 60, 1, 0, 1}, {Gurnard, 5, 10, 60, 3, -1, 0}, {Butterfly, 5, 10, 60, 3, 1, 0}};
// The three small rows differ in how crowded they get: at most 5, 10 or 15 alive of each kind.
inline constexpr SpeciesEntry kSmall1[] = {
    {Nemo, 10, 10, 60, 3, 0, 1}, {Gurnard, 10, 10, 60, 3, -1, 0}, {Butterfly, 10, 10, 60, 3, 1, 0}};
inline constexpr SpeciesEntry kSmall2[] = {
    {Nemo, 15, 10, 60, 3, 0, 1}, {Gurnard, 15, 10, 60, 3, -1, 0}, {Butterfly, 15, 10, 60, 3, 1, 0}};
// Lobster, for example: at most 3 alive, a spawn period of 10 ticks early in the phase that grows
// to 60 late in it, and a flash carrier asked for by the final 1.
inline constexpr SpeciesEntry kMiddle1[] = {{Lobster, 3, 10, 60, 1, 0, 1},
                                            {SailFish, 3, 10, 60, 1, -1, 1},
                                            {Octopus, 3, 10, 90, 1, 1, 0},
                                            {FlatFish, 3, 10, 60, 1, -1, 0}};
inline constexpr SpeciesEntry kBig0[] = {{KillerWhale, 2, 10, 60, 1, 0, 0}, {GiantNemo, 5, 10, 60, 1, -1, 0}};
inline constexpr SpeciesEntry kBig1[] = {{TurtleDragon, 1, 10, 60, 1, 0, 0}, {Shark, 3, 10, 60, 1, -1, 0}};
inline constexpr SpeciesEntry kBig2[] = {{ThunderDragon, 2, 10, 60, 1, 0, 0}, {KillerWhale, 3, 10, 60, 1, -1, 0}};
inline constexpr SpeciesEntry kBig3[] = {{TurtleDragon, 1, 10, 60, 1, 0, 0}, {GiantButterfly, 3, 10, 60, 1, -1, 0}};
// With timeA 10 and timeB 150, the next pick is due after 150 ticks and may come from 140 on.
inline constexpr SpeciesEntry kKing1[] = {{KingCroc, 0, 10, 150, 1, 0, 0}};
inline constexpr SpeciesEntry kKing2[] = {
    {KingTaco_0, 1, 30, 60, 1, -1, 0}, {KingTaco_1, 1, 60, 60, 1, -1, 0}, {KingTaco_2, 1, 90, 60, 1, -1, 0}};
// The pause after a WheelCrab is 60 ticks and the entry repeats once; the other two pause for 600
// and do not repeat.
inline constexpr SpeciesEntry kSpecial0[] = {
    {WheelCrab, 1, 10, 60, 1, -1, 1}, {LaserCrab, 1, 10, 600, 1, -1, 0}, {BombCrab, 1, 10, 600, 1, -1, 0}};

// Script refers to rows by their position in these lists, so a new row belongs at the end: one put
// in earlier would shift the fish of the maps that use later rows.
inline constexpr SpeciesRow SceneFCtrl_ComposeData_Small[] = {kSmall0, kSmall1, kSmall2};
inline constexpr SpeciesRow SceneFCtrl_ComposeData_Middle[] = {kReefFish, kMiddle1, kDeepFish};
inline constexpr SpeciesRow SceneFCtrl_ComposeData_Big[] = {kBig0, kBig1, kBig2, kBig3};
// In map order, so that map n finds its own boss in row n.
inline constexpr SpeciesRow SceneFCtrl_ComposeData_King[] = {kKingCrab, kKing1, kKing2, kKingLantern};
inline constexpr SpeciesRow SceneFCtrl_ComposeData_Special[] = {kSpecial0};

}  // namespace species

// Must follow the order of SpeciesCategory, by which it is indexed. The Gold list has no rows, so
// Gold has to stay at -1 throughout Script.
inline constexpr PerSpeciesCategory<std::span<const SpeciesRow>> SceneFCtrl_SpeciesComposeData = {
    {{species::SceneFCtrl_ComposeData_Small, species::SceneFCtrl_ComposeData_Middle,
      species::SceneFCtrl_ComposeData_Big, species::SceneFCtrl_ComposeData_Gold, species::SceneFCtrl_ComposeData_King,
      species::SceneFCtrl_ComposeData_Special}}};

// A line for each map; in it, for each chapter, the rows of Small, Middle, Big, Gold, King and Special.
inline constexpr SpeciesScript Script[kMapCount] = {
    {{0, 0, 0, -1, -1, -1}, {0, 0, 0, -1, 0, -1}, {0, 0, 0, -1, 0, -1}},
    {{0, 1, 1, -1, -1, -1}, {0, 1, 1, -1, 1, -1}, {0, 1, 1, -1, 1, -1}},
    {{0, 2, 2, -1, -1, -1}, {0, 2, 2, -1, 2, -1}, {0, 2, 2, -1, 2, -1}},
    {{0, 0, 3, -1, -1, 0}, {0, 0, 3, -1, 3, 0}, {0, 0, 3, -1, 3, 0}},
};

}  // namespace GAME_VARIANT
