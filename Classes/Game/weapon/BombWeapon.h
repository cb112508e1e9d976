#pragma once

#include "Classes/Game/weapon/WeaponClass.h"

namespace GAME_VARIANT {

// A bomb that blasts again and again for as long as its bonus game lets the chain go on.
class BombWeaponClass : public WeaponClass {
public:
    void Active(enumWeaponType kind, int ownerSeat, bool isOwn, FeverGameType game, ActionVector at, float heading,
                int shotBet);
    // The march to release around the bomb when it next spins, and the server id of its first fish.
    void AssignFishArray(int index, int value);
    void vProcess(float dt);
    void ExtraEnd() override;

    // The steps that every chain is made of.
    void ShowChain(const char* actionName, int iconPriority);
    void ClearResult();
    void Blast();
    // Whether another blast follows. Offline the bomb decides that itself.
    bool DecideChain();
    void PrintChain() const;
    static void Glide(int handle, ActionVector target);

    int chain = 0;  // blasts done
    int chainIcon = -1;
    int chainNumber = -1;
    int range = -1;  // the blast range's picture, or a boss bomb's glow
    int readyPic = -1;
    bool netSent = false;
    bool resultArrived = false;  // raised by the bonus game: the blast may go off
    bool chainContinue = false;  // cleared by the bonus game: this blast is the last
    int marchIndex = -1;
    int marchValue = -1;

private:
    void StartCrab();
    void StepCrab();
    void StartSpin();
    void SpinCrab();
    void ExplodeCrab();
    void HopCrab();
};

}  // namespace GAME_VARIANT
