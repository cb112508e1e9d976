// A seat's bet and credit, and the main seat's way up and down the bet ladder.
#include "Classes/Game/player.h"
#include "Classes/Game/player/SeatLooks.h"
#include "Classes/Game/sound.h"

namespace GAME_VARIANT {
namespace {

constexpr picture::Resize kBetPulse{SizeKind::Shrink, 1.4f, 1, 0.05f};
constexpr picture::Resize kCreditGainPulse{SizeKind::PulseOnce, 1, 1.5f, 0.05f};
constexpr picture::Tint kLockedButton{128, 128, 128};
constexpr picture::Tint kFreeButton{255, 255, 255};

}  // namespace

// Needs a filled ladder and a valid PlayerBetMinIndex, as neither is checked here.
int PlayerClass::LeastBet() {
    return PlayerBetList[PlayerBetMinIndex];
}

void PlayerClass::SetBet(int newBet) {
    if (newBet < 0) {
        REPORT_FAULT("[Error]");
    }
    bet = newBet;
    picture::Animate(hBet, kBetPulse);
    ktaction_vPrintf(hBet, "%d", bet);
}

void PlayerClass::ResetBet() {
    SetBet(0);
}

// With a floor of 10, a bet of 3 and a credit of 6, the bet becomes 6. A credit no larger than the
// bet changes nothing, and PlayerBetIndex is left as it was.
void PlayerClass::RaiseBetToFloor() {
    if (bet < LeastBet() && credit > bet) {
        SetBet(std::min(LeastBet(), credit));
    }
}

// Steps down to what the credit covers. When it covers no entry, the whole credit is the bet.
void PlayerClass::SelectBet(int index) {
    // On a ladder of 1, 5, 10 with a credit of 7, index 2 steps down to 1 and the bet is 5. With a
    // credit of 0 the index ends at -1 and the bet is 0.
    while (index >= 0 && PlayerBetList[index] > credit) {
        --index;
    }
    PlayerBetIndex = index;
    SetBet(index >= 0 ? PlayerBetList[index] : credit);
}

void PlayerClass::AddBet(bool step) {
    AddBetInTurn(step && credit > 0);
}

void PlayerClass::SubBet(bool step) {
    SubBetInTurn(step && credit > 0);
}

void PlayerClass::AddBetInTurn(bool step) {
    if (!step) {
        return;
    }
    // At the top the same entry is selected again, which still checks it against the credit. An
    // index of -1 moves to 0.
    SelectBet(PlayerBetIndex == PlayerBetMaxIndex ? PlayerBetIndex : (PlayerBetIndex + 1) % PlayerBetNum);
    GameSoundPlay(PlayerBetIndex == PlayerBetMaxIndex ? sound::MaxBet : sound::BetSwitch);
}

void PlayerClass::SubBetInTurn(bool step) {
    if (!step) {
        return;
    }
    // The lower bound of 0 catches an index of -1, and SelectBet goes back to -1 if entry 0 is
    // still too dear.
    SelectBet(PlayerBetIndex == PlayerBetMinIndex ? PlayerBetIndex : std::max(PlayerBetIndex - 1, 0));
    GameSoundPlay(sound::BetSwitch);
}

void PlayerClass::LockBetSwitch(bool lock) {
    if (!isMainPlayer) {
        REPORT_FAULT("[Error]");
        return;
    }
    CountNested(betSwitchLockCnt, lock);
    // The tint follows the count, not the argument, so releasing one of two locks leaves the
    // buttons grey.
    for (const int button : {kAddButton, kSubtractButton}) {
        picture::Paint(hBetButton[button], betSwitchLockCnt > 0 ? kLockedButton : kFreeButton);
    }
}

void PlayerClass::AddCredit(enumCreditFrom /*from*/, int amount) {
    if (amount > 0) {
        // Added in 64 bits, since the sum could overflow an int before ClampCredit sees it.
        credit = ClampCredit(std::int64_t{credit} + amount);
        picture::Animate(hCredit, kCreditGainPulse);
    }
}

void PlayerClass::SubCredit(int amount) {
    if (isLogin) {
        credit = ClampCredit(std::int64_t{credit} - amount);
    }
}

}  // namespace GAME_VARIANT
