#pragma once

#include "Classes/Game/weapon/WeaponClass.h"

namespace GAME_VARIANT {

// The lock gun's shot: it hits at once, and for a few ticks draws a glowing thread from the gun to its target.
class LockWeaponClass : public WeaponClass {
public:
    // Starts nothing when the target no longer passes the filter.
    void Active(enumWeaponType kind, int ownerSeat, bool isOwn, FeverGameType game, ActionVector at, int target,
                int targetKind, int shotBet);
    void vProcess(float dt);
    void UpdateThread();
    void ExtraEnd() override;

    int lockFish = -1;
    int lockKind = -1;
    int threadGlow = -1;
    int startBubble = -1;
    int targetBubble = -1;
    int startBubble2 = -1;
    int targetBubble2 = -1;
};

}  // namespace GAME_VARIANT
