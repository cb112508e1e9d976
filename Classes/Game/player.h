// The four seats of the table. Game thread only.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Classes/Action/action_group.h"
#include "Classes/Game/player/PlayerClass.h"

namespace GAME_VARIANT {

inline constexpr int kSeatCount = 4;

struct SeatPlace {
    float x;
    float y;
    int angle;  // 0 at the bottom edge, 180 at the top edge
};

inline constexpr std::array<SeatPlace, kSeatCount> PlayerInfo4{{
    {318, 615, 0},
    {818, 615, 0},
    {818, 25, 180},
    {318, 25, 180},
}};

extern std::array<std::unique_ptr<PlayerClass>, kSeatCount> Player;
extern std::array<SeatPlace, kSeatCount> PlayerInfo;
extern int TOT_PLAYER;

// The local player's seat and its angle. Whatever must read upright for that player is turned by the angle.
extern int MainPlayerID;
extern int MainPlayerAngle;
[[nodiscard]] inline float UprightAngle() {
    return static_cast<float>(MainPlayerAngle);
}
// The hints in front of the main seat, until the first shot.
extern int MainPlayerHint_1;
extern int MainPlayerHint_2;

// "FortUI.rom", "GeneralUI.rom" and the localised "LanguageUI.rom". Fish, scenes and bonus games draw from the last
// two as well, always by action name.
extern ActionGroupClass* PlayerFortActionGroup;
extern ActionGroupClass* PlayerGeneralActionGroup;
extern ActionGroupClass* LanguageActionGroup;

// The main seat's bet ladder, and the part of it that the bet buttons may select.
extern std::vector<int> PlayerBetList;
extern int PlayerBetNum;
extern int PlayerBetIndex;  // -1 when no entry is affordable, PlayerBetNum when the bet is not on the ladder
extern int PlayerBetMinIndex;
extern int PlayerBetMaxIndex;

[[nodiscard]] constexpr bool PlayerIsSeat(int seat) {
    return seat >= 0 && seat < kSeatCount;
}

// Names the main seat and its ladder. A list of up to two entries stands for the built-in ladder, and the bounds are
// clamped to the list. A seat that does not exist is reported and refused.
bool PlayerSetMainPlayerData(int seat, std::vector<int> bets, int minIndex, int maxIndex);

void PlayerAllocate();
void PlayerLoadResource();
void PlayerInit();
void PlayerProcess(float dt);
void PlayerHaltProcess();
void PlayerEnd();

void PlayerAllAskHold(bool hold);
void PlayerAllResetRewardPosi();
void PlayerAllSetBet(int bet);
void PlayerAllResetBet();
void PlayerResetPipe(int bet);
[[nodiscard]] bool PlayerCheckAllBusy();

void PlayerMainSetAutoFire(bool on);
void PlayerMainSwitchGun(enumPlayerGun gun);
void PlayerMainLockFireSys(bool lock);

// Tints an action in the seat's colour.
void PlayerSetActHandleColor(int seat, int handle);
// Turns a point about the origin.
void ToolRotatePos(float degrees, float* x, float* y);

// A developer's switch for the seats' debug messages, and its toggle.
extern bool PlayerMsgVisible;
void PlayerSetMsg();

}  // namespace GAME_VARIANT
