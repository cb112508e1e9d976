// Every projectile: the seats' bullets and the shots of the bonus games, each from a fixed pool. Game thread only.
#pragma once

#include <array>

#include "Classes/Action/action_group.h"
#include "Classes/Game/weapon/AuxRocketWeapon.h"
#include "Classes/Game/weapon/BombWeapon.h"
#include "Classes/Game/weapon/LockWeapon.h"
#include "Classes/Game/weapon/WeaponClass.h"

namespace GAME_VARIANT {

// A shot's id is its index in its pool.
extern std::array<WeaponClass, 72> Weapon;
extern std::array<LockWeaponClass, 32> WeaponLock;
extern std::array<BombWeaponClass, 5> WeaponBomb;
// Defined only where variant::kHasAuxRocket.
extern std::array<AuxRocketWeaponClass, 32> WeaponAuxRocket;

// "Weapon.rom". The bonus games draw from it too, by action name.
extern ActionGroupClass* WeaponActionGroup;

void WeaponAllocate();
void WeaponLoadResource();
void WeaponInit();
void WeaponProcess(float dt);
void WeaponEnd();

// Starts a weapon and gives its index in the kind's pool, or -1 when it is refused. Only an own weapon talks to the
// server. `lockFish` and `lockKind` name the target of a lock shot or rocket, and `lockFish` is -1 otherwise.
// `extra` is a drill's flight time in seconds, a rocket's multiple, or a king bomb's FeverGameType.
int WeaponFire(int seat, bool own, enumWeaponType kind, ActionVector pos, float angle, int bet, int lockFish = -1,
               int lockKind = -1, int extra = -1);
// The first free index of the kind's pool, or -1.
[[nodiscard]] int WeaponUse(enumWeaponType kind);
// Ends the seat's live weapons without telling the server.
void WeaponPlayerCelar(int seat);

// A seat's counters are one for each kind, and the total.
using enumWeaponStats = enumWeaponType;
inline constexpr enumWeaponStats kWeaponStatsTotal = enumWeaponType::Count;

void WeaponStatsAdd(int seat, enumWeaponType kind);
void WeaponStatsSub(int seat, enumWeaponType kind);
[[nodiscard]] int WeaponStatsGetNum(int seat, enumWeaponStats stat);
// True when the seat has NO live weapon of the kind.
[[nodiscard]] bool WeaponStatsCheckPlayer(int seat, enumWeaponStats stat);
// True when the seat, or any seat, HAS a live weapon.
[[nodiscard]] bool WeaponStatsCheckPlayer(int seat);
[[nodiscard]] bool WeaponStatsCheckAllPlayer();

}  // namespace GAME_VARIANT
