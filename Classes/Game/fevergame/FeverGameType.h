// The first variant's bonus-game numbers. Its namesake below second_variant/ numbers the same names differently.
#pragma once

namespace GAME_VARIANT {

enum class FeverGameType {
    None = -1,  // a capture outside any bonus game
    FlashFish,
    VortexFish,
    MultiBombCrab,
    LaserCrab,
    DrillCrab,
    WheelCrab,
    ThunderDragon,
    MultipleAttack,
    FlameStorm,

    // Never played here; named so that the shared source compiles.
    DragonTurtle,
    FlameDragon,
    KingCrab,
    KingTaco,
    KingLantern,
    KingCroc,
    AuxRocket,
};

// The games of this variant have the numbers from 0 up to, and not including, this count.
inline constexpr int kFeverGameTypeCount = 9;

}  // namespace GAME_VARIANT
