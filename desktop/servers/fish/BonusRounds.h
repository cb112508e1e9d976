// The rules of each kind of bonus game. Each of these grants its game and gives the round that scores it.
#pragma once

#include <memory>

#include "desktop/servers/fish/BonusRound.h"

namespace desktop {

// The fish that carries the flash and the vortex. The clients value it by their own table, at these odds.
inline constexpr int kLobster = 6;
inline constexpr int kLobsterOdds = 8;

// The server picks the fish.
std::shared_ptr<BonusRound> StartFlash(const BonusRound::Terms& terms);
std::shared_ptr<BonusRound> StartVortex(const BonusRound::Terms& terms);
std::shared_ptr<BonusRound> StartMultiplier(const BonusRound::Terms& terms);
std::shared_ptr<BonusRound> StartRockets(const BonusRound::Terms& terms);

// The seat makes moves.
std::shared_ptr<BonusRound> StartBomb(const BonusRound::Terms& terms);  // the crab's
// Those of the second game's bosses, which blast the whole screen.
std::shared_ptr<BonusRound> StartBossBomb(const BonusRound::Terms& terms);
std::shared_ptr<BonusRound> StartLaser(const BonusRound::Terms& terms);
std::shared_ptr<BonusRound> StartDrill(const BonusRound::Terms& terms);
std::shared_ptr<BonusRound> StartWheel(const BonusRound::Terms& terms);
std::shared_ptr<BonusRound> StartFlameStorm(const BonusRound::Terms& terms);

}  // namespace desktop
