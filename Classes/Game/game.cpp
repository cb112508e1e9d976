/*
 * Passes each phase of a launch on to the game modules, one call per module, and keeps the order
 * in which they are called. GameProcess is the tick: it first advances a counter that times a
 * periodic message to the server, then steps the modules. A single cheat flag is kept here as
 * well, set through either overload and read back whatever kind is asked for.
 */
#include "Classes/Game/game.h"

#include "Classes/AppGame.h"
#include "Classes/Game/GameUI.h"
#include "Classes/Game/fevergame.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/player.h"
#include "Classes/Game/scene.h"
#include "Classes/Game/sound.h"
#include "Classes/Game/tool.h"
#include "Classes/Game/weapon.h"
#include "Classes/Network/NetworkTool.h"

namespace GAME_VARIANT {
namespace {

// Five seconds.
constexpr int kScriptTimePeriod = 300;

// Runs on from one launch to the next.
int g_ticksSinceScriptTime = 0;
bool g_cheatMode = false;

}  // namespace

void GameAllocate() {
    GameUIAllocate(GameUILayer, variant::kGameUIDepth);
    PlayerAllocate();
    WeaponAllocate();
    FishAllocate();
    SceneAllocate();
    FeverGameAllocate();
    ToolAllocate();
}

void GameLoadResource() {
    PlayerLoadResource();
    WeaponLoadResource();
    FishLoadResource();
    SceneLoadResource();
    FeverGameLoadResource();
}

void GameInit() {
    GameUIInit();
    GameSoundInit();
    MoveActInit();
    WeaponInit();
    FishInit();
    PlayerInit();
    SceneInit();
    FeverGameInit();
    ToolInit();
}

void GameProcess(float dt) {
    g_ticksSinceScriptTime = (g_ticksSinceScriptTime + 1) % kScriptTimePeriod;
    // The counter is raised before this test, so the first message goes out on the 300th tick, not
    // the first. It also runs without a hub; a turn missed that way is not made up, and the next
    // comes 300 ticks later.
    if (NetworkTool* hub = NetworkTool::getInstance(); hub != nullptr && g_ticksSinceScriptTime == 0) {
        hub->fishSystem().sendFishScriptTime();
    }
    WeaponProcess(dt);
    FishProcess(dt);
    PlayerProcess(dt);
    FeverGameProcess(dt);
    SceneProcess(dt);
    ToolProcess(dt);
    GameSoundProcess(dt);
}

void GameEnd() {
    GameMusicEnd();
    GameSoundEnd();
    GameUIEnd();
    FeverGameEnd();
    FishEnd();
    PlayerEnd();
    SceneEnd();
    ToolEnd();
    WeaponEnd();
}

void GameSetCheatMode(bool on) {
    // In a variant without the cheat the flag is never written, so GameGetCheatMode stays false
    // there.
    if constexpr (variant::kHasCheatMode) {
        g_cheatMode = on;
        if (NetworkTool* hub = NetworkTool::getInstance()) {
            hub->gameSystem().sendCheatPower(on ? 1 : 0);
        }
    }
}

void GameSetCheatMode(enumCheatMode /*kind*/, bool on) {
    GameSetCheatMode(on);
}

bool GameGetCheatMode(enumCheatMode /*kind*/) {
    return g_cheatMode;
}

}  // namespace GAME_VARIANT
