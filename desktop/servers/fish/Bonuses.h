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

// A bonus that has no carrier goes only to a seat that has staked within this many seconds of the table's clock.
inline constexpr int kPlayingSeconds = 30;

// Spawns the bonus's carrier, unless one swims already, and gives its id. A bonus that has no carrier goes straight to
// `luckySeat`, at its bet.
std::optional<int> OfferBonus(FishTable& table, FishGame game, Bonus bonus, int luckySeat);
// As the table's script offers it: a bonus that has no carrier goes to one of the seats that have staked within
// kPlayingSeconds, at its bet but at most at that of its latest stake; to none when no seat has.
std::optional<int> OfferToPlayers(FishTable& table, FishGame game, Bonus bonus);

}  // namespace desktop
