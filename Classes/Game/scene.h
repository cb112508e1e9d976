// Which map is on screen and what phase it is in, with the backgrounds, titles, quakes, fish marches and move tweens.
// Offline the scene runs timed phases and spawns the fish itself; online the server tells it what to do.
#pragma once

#include <cstdint>

#include "Classes/Game/scene/QuakeTable.h"
#include "Classes/Game/scene/SceneTypes.h"
#include "Classes/variant.h"

namespace GAME_VARIANT {

enum class enumFishType;

// ---- Life cycle ----

void SceneAllocate();
void SceneLoadResource();
void SceneInit();
void SceneProcess(float dt);
void SceneEnd();

// ---- The server's scene state ----

// Any thread, before loading. Releases one count of the network lock unless the state is unknown.
void SceneSetOnlineData(enumClientState state, bool bossStage);
// The first known state is only recorded, releases one count of the network lock and may come from any thread.
void SceneSetClinetState(enumClientState state);
void SceneSetBossStage(bool on);
// Any thread.
[[nodiscard]] enumClientState SceneGetClientState();
[[nodiscard]] EnumMap SceneGetMapFromState();
// False for every type while the server changes the map.
[[nodiscard]] bool SceneCheckFishCanActive(enumFishType type);

// ---- The current state; these do nothing before SceneInit ----

void SceneMusicOnOff(bool on);
void SceneBGMusicSetVolume(float volume);
void SceneStatePause();
void SceneStateReplay();
void SceneStateEnd();
void SceneJumpNextState();

// Fill the asynchronous loader's lists for a change to the map of the client state.
void SceneDataReleaseAsycPrepare();
void SceneDataLoadAsycPrepare();

// ---- Background ----

void SceneBGToBoss(EnumMap map);
void SceneBGToNoraml(EnumMap map);
void SecneBGSetIdle(EnumMap map);
// Shows or hides the dark mask of the angler's map.
void SceneBGSpecialOnOff(bool on);
// Degrees by which the octopus's map has turned; 0 on the other maps.
[[nodiscard]] float SceneGetBGDegree();
[[nodiscard]] EnumMap SceneGetBGIndex();
void SceneChangeNextMap();

// ---- Effects ----

void SceneTitlePlay(enumSceneTitleIndex index);
// Shakes the background from that entry of SceneQuakePos on.
void SceneEarthquake(float strength, int startStep);

// ---- Fish sources ----

// Replaces the running march. Its fish get the server ids that follow firstServerId; (dx, dy) shifts the formation.
void SceneFishMarchActvie(int march, int firstServerId, int startTick, float dx, float dy);
// Spawns on every period-th tick of the phase while fewer than maxAlive of the type live.
bool SceneFishIn(enumFishType type, int period, int maxAlive, int count, int flockGroup, int extra);

// ---- Move tweens: slide an action handle to a point, slowing into it ----

// The owner tag that all game modules use.
inline constexpr std::uint8_t kMoveActOwner = 255;

void MoveActInit();
// Returns the tween's slot; 0 also when all are busy and nothing moves.
int MoveActActive(std::uint8_t owner, int handle, float x, float y, int frames, bool freeAtEnd, int delay);
void MoveActStop(std::uint8_t owner, int handle, int slot);
void MoveActProcess(float dt);

}  // namespace GAME_VARIANT
