#pragma once

#include "Classes/Game/weapon/WeaponClass.h"

namespace GAME_VARIANT {

// One rocket of a strike. It curves to a fish that the strike has claimed, and catches it on arrival.
// Defined only where variant::kHasAuxRocket.
class AuxRocketWeaponClass : public WeaponClass {
public:
    // Starts nothing when the target no longer passes the filter.
    void Active(enumWeaponType kind, int ownerSeat, bool isOwn, FeverGameType game, ActionVector at, int target,
                int targetKind, int shotBet, int targetValue);
    void vProcess(float dt);
    void UpdatePosition();

    int value = 0;  // the odds at which the target is caught
    int lockFish = -1;
    int lockKind = -1;
    int launchSound = -1;

private:
    void Fly();
};

}  // namespace GAME_VARIANT
