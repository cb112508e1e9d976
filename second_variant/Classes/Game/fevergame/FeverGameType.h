// The second variant's bonus-game numbers.
#pragma once

namespace GAME_VARIANT {

enum class FeverGameType {
    None = -2,  // a capture outside any bonus game
    AuxRocket,  // a capture by an auxiliary rocket, which is no bonus game either
    FlashFish,
    VortexFish,
    MultiBombCrab,
    LaserCrab,
    DrillCrab,
    WheelCrab,
    FlameStorm,
    ThunderDragon,
    DragonTurtle,
    FlameDragon,
    KingCrab,
    KingTaco,
    KingLantern,
    KingCroc,

    // Never played here; named so that the shared source compiles.
    MultipleAttack,
};

// The games of this variant have the numbers from 0 up to, and not including, this count.
inline constexpr int kFeverGameTypeCount = 14;

}  // namespace GAME_VARIANT
