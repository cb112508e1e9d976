// The fish: a fixed pool, its life cycle and its spawners. Game thread only, except where noted.
#pragma once

#include <array>
#include <string>

#include "Classes/Game/fish/FishClass.h"

namespace GAME_VARIANT {

// A fish's id is its index here.
extern std::array<FishClass, kFishPoolSize> Fish;

// The scene loads the kinds of its map; FishEnd releases whatever is loaded.
extern PerFishKind<CActionGroup*> FishActionGroup;
extern CActionGroup* FishEffectActionGroup;

// ---- Live counters ----

extern int FishStatsNum_Total;
extern PerFishType<int> FishStatsNum_Type;
extern PerFishKind<int> FishStatsNum_Kind;
extern EnumArray<enumFishSubtype, int, kFishSubtypeCount> FishStatsNum_Special;
// Ticks until a kind may give another carrier.
extern PerFishKind<int> FishStatsKind_SpecialDelay;

[[nodiscard]] bool FishCheckFishKindExist(enumFishKind kind);

// ---- Life cycle ----

void FishAllocate();
void FishLoadResource();
void FishInit();
void FishProcess(float dt);
void FishEnd();

// ---- The pool ----

inline constexpr int kNoFish = -1;

// The first free record, or kNoFish.
[[nodiscard]] int FishUse();
// Finds only a fish that swims unclaimed; kNoFish otherwise.
[[nodiscard]] int FishGetFishIDFromServerID(int serverId);
void FishKillAll();
// Ends the fish that the seat has claimed, holds or has caught.
void FishPlayerClear(int seat);
void FishAllFastLeave();

// ---- Spawning ----

// While launching is off, as during a map change, no spawner makes a fish.
void FishSetLaunch(bool on);
[[nodiscard]] bool FishCheckLaunch();

// The number of an enumFishType; that of Unknown for a type that this client cannot show. Any thread.
[[nodiscard]] int FishGetClientTypeFromSeverType(int serverType);

// Makes the fish of one server record. `member` is the fish of a school that carries the subtype, `delay` the record's
// age in seconds. False when it made nothing, or when the pool ran full on the way.
bool FishActiveNetwork(int serverId, enumFishType serverType, float x, float y, float angle, int count, int subtype,
                       int member, int delay, const std::string& json);

// Makes a fish without a server, or a school of `count` for the types that swim in schools.
bool FishActive(enumFishType type, int count, int group, enumFishSubtype subtype);

inline constexpr int kFishLaunchOff = -2;

// Makes a stand-in just off the screen. Gives its id, kNoFish or kFishLaunchOff.
int FishActiveOne(enumFishType type);

// ---- Catching up with the server; any thread ----

// Starts counting the fish that are behind. When the count runs out, the network lock is lowered once.
void FishDelaySyncReset();
void FishDelaySyncAdd();
void FishDelaySyncSub();
// Stops counting and leaves the lock alone.
void FishDelaySyncFinish();

// ---- Steering that a swim pattern can add to a step ----

extern const std::array<ActionVector, 4> ObstaclePosi;

// Turns the fish with its school. True when any rule steered.
bool FishDoFlockAI(FishClass* fish);
// Turns the fish towards a point of ObstaclePosi, and slows it as it gets there.
void FishDoTracingObstacleAI(FishClass* fish, int obstacle);

}  // namespace GAME_VARIANT
