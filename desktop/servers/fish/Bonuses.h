// What a seat can win beyond coins, and how a table puts it in play.
#pragma once

#include <optional>
#include <vector>

#include "desktop/servers/fish/FishServer.h"

namespace desktop {

enum class Bonus {
    FlashFish,
    VortexFish,
    BombCrab,
    LaserCrab,
    DrillCrab,
    WheelCrab,
    FlameStorm,
    ThunderDragon,
    // Only the second game has the rest.
    FlameDragon,
    DragonTurtle,
    KingCrab,
    KingTaco,
    KingLantern,
    KingCroc,
    Rockets,
};

// Those that the game can show on that map.
[[nodiscard]] std::vector<Bonus> BonusesOn(FishGame game, int map);

// Spawns the bonus's carrier, unless one swims already, and gives its id. A bonus that has no carrier goes straight to
// `luckySeat`.
std::optional<int> OfferBonus(FishTable& table, FishGame game, Bonus bonus, int luckySeat);

}  // namespace desktop
