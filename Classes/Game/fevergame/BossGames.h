#pragma once

#include <memory>

#include "Classes/Game/fevergame/FeverGameBaseClass.h"
#include "Classes/Game/fevergame/FeverGameType.h"

namespace GAME_VARIANT {

// The games of the bosses other than the thunder dragon. Defined only where variant::kHasBossWeapons.
std::unique_ptr<FeverGameBaseClass> MakeBombBossGame(FeverGameType type);
std::unique_ptr<FeverGameBaseClass> MakeKingPrizeGame(FeverGameType type);

}  // namespace GAME_VARIANT
