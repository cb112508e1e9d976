// The bonus games: the short shows that a seat wins by catching a carrier fish or a boss, or that the server grants.
//
// Everything here belongs to the game thread. Until FeverGameStart and after FeverGameEnd, the calls that start, feed
// or ask about a game do nothing and answer false or (0, 0, 0).
#pragma once

#include "Classes/Action/ktaction.h"
#include "Classes/Game/fevergame/FeverGameType.h"

namespace GAME_VARIANT {

extern ActionGroupClass* FevergameActionGroup;

// Whether this variant has a game of the type.
constexpr bool IsFeverGame(FeverGameType type) {
    return static_cast<int>(type) >= 0 && static_cast<int>(type) < kFeverGameTypeCount;
}

constexpr bool FeverGameTakesMultipliers(FeverGameType type) {
    return type == FeverGameType::ThunderDragon || type == FeverGameType::KingCrab || type == FeverGameType::KingTaco;
}

// The server sends the data of these games before their carrier is caught.
constexpr bool FeverGameIsPreAssigned(FeverGameType type) {
    return type == FeverGameType::VortexFish || type == FeverGameType::WheelCrab || FeverGameTakesMultipliers(type);
}

// ---- Life cycle ----

void FeverGameAllocate();
void FeverGameLoadResource();
void FeverGameInit();
void FeverGameStart();
bool FeverGameIsWorking();
void FeverGameProcess(float dt);
void FeverGameEnd();

// ---- Starting and ending a game ----

// `fish` is the carrier's pool index or -1, `extra` the seconds granted to a drill or a flame storm, and `angle` the
// heading of a bomb. A vortex, wheel or multiplier game starts only for a seat that has been pre-assigned its data.
// False when no game has started.
bool FeverGameActive(int seat, FeverGameType type, ActionVector posi, int fish, int bet, int odds, int extra,
                     float angle);

// Ends every game of the type that the seat runs, and drops every reservation of the type that it holds.
void FeverGamePlayerClear(int seat, FeverGameType type);
// The same for all types, for a seat that leaves. It is no fault if there is nothing to end.
void FeverGamePlayerClear(int seat);

// Drops what was pre-assigned to the seat, for a grant whose carrier has left.
void FeverGameResetPreAssignData(int seat, FeverGameType type);

// In place of a seat, these ask FeverGameCheckBusy about the type's whole pool.
inline constexpr int kFeverGamePoolFull = -1;
inline constexpr int kFeverGameAnySeat = -2;

bool FeverGameCheckBusy(int seat, FeverGameType type);

// ---- Feeding a game ----

// A fish that the game caught, as a pool index or -1. The flash fish takes the odds as `score`; the vortex takes a
// server fish id, before it starts.
void FeverGameAssignFish(int seat, FeverGameType type, int fish, int score);

// Adds to the game's total, or replaces it.
void FeverGameAssignSystemScore(int seat, FeverGameType type, int score, bool add);

// The values of `a` for the wheel crab and for the flame storm.
inline constexpr int kWheelDataOuterValue = 0;
inline constexpr int kWheelDataMiddleValue = 1;
inline constexpr int kWheelDataInnerValue = 2;
inline constexpr int kWheelDataStopSegment = 3;
inline constexpr int kFlameStormAddTime = 0;
inline constexpr int kFlameStormAddMultiply = 1;

// Multi-bomb crab: march `a`, whose first fish has server id `b`. Wheel crab: pre-assigns `b` as a value of kind `a`.
// Thunder dragon, king crab and king taco: pre-assigns the multiplier `b`. Flame storm: pick-up `a` has landed.
void FeverGameAssignSpecificData(int seat, FeverGameType type, int a, int b);

// The coins of one caught fish have reached the game's board.
void FeverGameAddScore(int seat, FeverGameType type, int score);

// No more results will come.
void FeverGameToFisnish(int seat, FeverGameType type);

// Replay another seat's laser, drill or flame storm: its aim at a screen point, and its shot (or its wheel's stop).
void FeverGameSetPipeAngle(int seat, FeverGameType type, float x, float y);
void FeverGameOtherFire(int seat, FeverGameType type);

// Where the coins and pick-ups of the seat's game fly.
ActionVector FeverGameGetBoardPosi(int seat, FeverGameType type);

}  // namespace GAME_VARIANT
