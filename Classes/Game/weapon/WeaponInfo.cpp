/*
 * Builds, at compile time, the table from which weapons take their pictures, sizes, speed and
 * priority. The rows stand in reading order in kRows and are moved to the index of their kind,
 * which is where InfoOf looks them up. DefaulInit copies the derived values into the weapon at its
 * start, while Explore and the glow read the row again later.
 */
#include "Classes/Game/weapon/WeaponInfo.h"

namespace GAME_VARIANT {
namespace {

using Kind = enumWeaponType;
using Game = FeverGameType;

// clang-format off
constexpr WeaponInfoRow kRows[] = {
    // kind                 game                 action             explosion           scale hit  expl. net  speed priority frames
    {Kind::Speed,            Game::None,          "SpeedBullet",     "SpeedBomb",        0.6f, 18,  1.5f, 25,  12,   102, 80},
    {Kind::Lock,             Game::None,          "Lock_Thread",     "FlashFish_Bubble", 1,    1,   1,    0,   0,    102, 0},
    {Kind::AuxRocket,        Game::AuxRocket,     "AuxRocket",       "SpeedBomb",        1,    1,   2,    0,   0,    152, 80},
    {Kind::Bomb,             Game::MultiBombCrab, "BombCrab_Change", "",                 1,    100, 3,    105, 0,    112, 10},
    {Kind::Laser,            Game::LaserCrab,     "Laser_Fire",      "",                 1,    0,   1,    0,   0,    29,  10},
    {Kind::Drill,            Game::DrillCrab,     "Drill_Attack",    "BombCrab_Bomb",    1.6f, 20,  4,    95,  18,   117, 95},
    {Kind::Fireball,         Game::FlameStorm,    "Fireball_Bullet", "Fireball_Explode", 1,    18,  1,    50,  12,   variant::kFireballPriority, 27},
    {Kind::Thunder,          Game::ThunderDragon, "Thunder_Exlpore", "Thunder_Spark",    1,    568, 1,    568, 0,    117, 95},
    {Kind::Spare,            Game::None,          nullptr,           "",                 1,    568, 1,    568, 0,    117, 95},
    {Kind::DragonTurtleBomb, Game::DragonTurtle,  nullptr,           "",                 0.7f, 18,  1,    568, 12,   120, 27},
    {Kind::FlameDragonBomb,  Game::FlameDragon,   nullptr,           "",                 1,    18,  1,    568, 12,   122, 27},
    {Kind::KingLanternBomb,  Game::KingLantern,   nullptr,           "",                 1,    18,  1,    568, 12,   120, 27},
    {Kind::KingCrocBomb,     Game::KingCroc,      nullptr,           "",                 1,    18,  1,    568, 12,   121, 27},
    {Kind::KingBomb,         Game::None,          "BombCrab_Bomb",   "",                 3,    568, 1,    568, 0,    117, 105},
};
// clang-format on

}  // namespace

// The extern declaration in the header gives this constant external linkage; without that include
// it would be private to this unit.
constexpr std::array<WeaponInfoRow, kWeaponKindCount> WeaponInfo = [] {
    std::array<WeaponInfoRow, kWeaponKindCount> table{};
    for (const WeaponInfoRow& row : kRows) {
        // Kinds outside the variant's range are skipped, as they would index past the table. The
        // order of rows is free, but a second row of one kind would replace the first, and a kind
        // without a row stays zeroed, with a null action.
        if (IsWeaponKind(row.kind)) {
            table[static_cast<int>(row.kind)] = row;
        }
    }
    return table;
}();

}  // namespace GAME_VARIANT
