/*
 * Fires one bomb weapon and steers it through its pool slot: each result handed in releases it,
 * and the finish ends its chain.
 */
#include "Classes/Game/fevergame/BombGame.h"

namespace GAME_VARIANT {

void BombGame::AssignFish(int player, int fish, int score) {
    ScriptedGame::AssignFish(player, fish, score);
    if (BombWeaponClass* bomb = Bomb()) {
        bomb->resultArrived = true;
    }
}

void BombGame::ToFisnish(int player) {
    // Asked before the base call sets FinishFlag, so a repeated finish does not touch the bomb
    // again.
    if (BombWeaponClass* bomb = Bomb(); bomb && !FinishFlag) {
        bomb->chainContinue = false;
    }
    ScriptedGame::ToFisnish(player);
}

void BombGame::ThrowBomb(enumWeaponType kind, const FeverGameEntry& entry) {
    ResetVariable(ScoreProduct(Bet, entry.odds));
    m_bombIndex = FireWeapon(kind, entry.posi, entry.angle);
    if (m_bombIndex < 0) {
        UtilsAssert(__FILE__, "Active", __LINE__, "[Error]");
    }
}

BombWeaponClass* BombGame::Bomb() const {
    return m_bombIndex < 0 ? nullptr : &WeaponBomb[m_bombIndex];
}

}  // namespace GAME_VARIANT
