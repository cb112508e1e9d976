#pragma once

#include "Classes/Game/fevergame/ScriptedGame.h"

namespace GAME_VARIANT {

// A game that throws one bomb, which blasts again and again until the results are finished. It pays the carrier's
// value and the catch of all blasts.
class BombGame : public ScriptedGame {
public:
    // Any result, even one without a fish, lets the waiting bomb go off.
    void AssignFish(int player, int fish, int score) override;
    // Makes the bomb's current blast its last.
    void ToFisnish(int player) override;

protected:
    using ScriptedGame::ScriptedGame;

    void ThrowBomb(enumWeaponType kind, const FeverGameEntry& entry);
    // Null when the bomb could not be thrown.
    [[nodiscard]] BombWeaponClass* Bomb() const;

private:
    int m_bombIndex = -1;
};

}  // namespace GAME_VARIANT
