// The bombs of the boss games, and the rule by which a caught boss wakes for its game.
// Defined only where variant::kHasBossWeapons.
#pragma once

#include <span>

#include "Classes/Game/fish/FishTypes.h"
#include "Classes/Game/weapon/BombWeapon.h"

namespace GAME_VARIANT {

class NetworkSystem_Skill;

// These answer false, and do nothing, for a bomb that is no boss's.
bool BossBombStart(BombWeaponClass& bomb);
bool BossBombStep(BombWeaponClass& bomb);
bool BossBombSendRange(const NetworkSystem_Skill& skills, enumWeaponType kind, std::span<const int> fishes);

void BossBombEnd(BombWeaponClass& bomb);

// Offline: tosses the coin for a boss that this kind of weapon has caught.
[[nodiscard]] bool BossWakes(enumFishKind boss, enumWeaponType caughtBy);

}  // namespace GAME_VARIANT
