/*
 * Connects the rest of the game to one SceneModule and keeps the state that the server dictates.
 * Calls meant for the running phase go through TellState and are dropped while there is none;
 * those for the background, title and march use the module directly and need it to exist.
 * SceneAllocate clears the server's data, so SceneSetOnlineData has to come after it and before
 * SceneLoadResource, which picks the offline map if the scene is not online.
 */
#include "Classes/Game/scene.h"

#include <memory>

#include "Classes/Action/utils.h"
#include "Classes/AppGame.h"
#include "Classes/Game/Pictures.h"
#include "Classes/Game/fish/FishTables.h"
#include "Classes/Game/scene/SceneMaps.h"
#include "Classes/Game/scene/SceneModule.h"
#include "Classes/KeyboardTest.h"

namespace GAME_VARIANT {
namespace {

constexpr float kQuakeKeyStrength = 2;

std::unique_ptr<SceneModule> g_scene;

// Relies on the order of the enumerators: the playing states must stay together from KingCrab to
// KingAngler.
constexpr bool IsPlaying(enumClientState state) {
    return state >= enumClientState::KingCrab && state <= enumClientState::KingAngler;
}

constexpr bool IsChangingMap(enumClientState state) {
    return state >= enumClientState::ToKingAngler && state <= enumClientState::ToKingOctop;
}

// Calls an operation of the current state, if there is one.
template <typename... Arguments>
void TellState(void (SceneStateClassBase::*operation)(Arguments...), Arguments... arguments) {
    if (g_scene && g_scene->current != nullptr) {
        (g_scene->current->*operation)(arguments...);
    }
}

// The server may already be in a map change, which then goes on from its first step.
void StartOnline() {
    // The transition is entered in every case. For a playing or unknown state it is told to end at
    // once; for a map change it is left running.
    g_scene->Enter(g_scene->transition);
    const enumClientState state = SceneClientState;
    if (state == enumClientState::Unknown || IsPlaying(state)) {
        g_scene->transition.End();
    } else if (!IsChangingMap(state)) {
        UtilsAssert(__FILE__, "Init", __LINE__, "[Error]");
    }
}

}  // namespace

// These are atomic because the server's state may be set and read on other threads than the one
// that runs the scene.
std::atomic<enumClientState> SceneClientState = enumClientState::Unknown;
std::atomic<bool> SceneOnline = false;
std::atomic<bool> SceneBossStage = false;

void SceneAllocate() {
    g_scene = std::make_unique<SceneModule>();
    SceneOnline = false;
    SceneClientState = enumClientState::Unknown;
    SceneBossStage = false;
}

void SceneLoadResource() {
    // Offline the state is still Unknown from SceneAllocate, which would give no map to load.
    if (!SceneOnline) {
        SceneClientState = static_cast<enumClientState>(variant::kOfflineStartMap);
    }
    QueueSceneLoad(SceneGetMapFromState());
}

void SceneInit() {
    const EnumMap map = SceneGetMapFromState();
    g_scene->background.Init(map);
    if (SceneBossStage) {
        g_scene->background.ToBoss(map);
    }
    if (SceneOnline) {
        StartOnline();
    } else {
        g_scene->Enter(g_scene->main);
    }
    g_scene->frameCount = 1;
}

void SceneProcess(float dt) {
    // Counted before the state runs, so fish spawned through SceneFishIn in this tick see the new
    // count.
    ++g_scene->frameCount;
    TellState(&SceneStateClassBase::Process, dt);
    g_scene->background.Process(dt);
    g_scene->title.Process();
    g_scene->march.Process();
    if constexpr (variant::kHasQuakeKey) {
        if (key_iGetKeyPress(morva::KeyCode::End)) {
            SceneEarthquake(kQuakeKeyStrength, 0);
        }
    }
}

void SceneEnd() {
    // The module goes first, so nothing in it still uses the resources when their release is
    // queued.
    g_scene.reset();
    QueueSceneRelease();
}

void SceneSetOnlineData(enumClientState state, bool bossStage) {
    SceneClientState = state;
    SceneBossStage = bossStage;
    // Set after the other two, so a thread that sees the scene online also sees the state that
    // came with it.
    SceneOnline = true;
    if (state < enumClientState::Unknown || state > enumClientState::ToKingOctop) {
        REPORT_FAULT("[Error]");
    }
    // An unknown state leaves the lock held; the first known one passed to SceneSetClinetState
    // releases it instead.
    if (state != enumClientState::Unknown) {
        AppGameSubNetworkLock(AwaitedReply::TableState);
    }
}

void SceneSetClinetState(enumClientState state) {
    // A repeated state stops here, so the same message arriving twice cannot advance the scene
    // twice.
    if (!SceneOnline || state == SceneClientState) {
        return;
    }
    // The exchange succeeds for one caller only, even if two threads bring the first state
    // together, so the lock loses a single count.
    if (auto unknown = enumClientState::Unknown; SceneClientState.compare_exchange_strong(unknown, state)) {
        if (!IsPlaying(state)) {
            REPORT_FAULT("[Error]");
        }
        AppGameSubNetworkLock(AwaitedReply::TableState);
        return;
    }
    // Arriving in a playing state moves the scene on to its next phase, while the start of a map
    // change resets the current one. Both run while SceneClientState still holds the old value.
    if (IsPlaying(state)) {
        TellState(&SceneStateClassBase::Next);
    } else if (IsChangingMap(state)) {
        TellState(&SceneStateClassBase::Reset);
    }
    SceneClientState = state;
}

void SceneSetBossStage(bool on) {
    SceneBossStage = on;
}

enumClientState SceneGetClientState() {
    return SceneClientState;
}

EnumMap SceneGetMapFromState() {
    // A change to a map and play on that map give the same result, so during a change this names
    // the destination and not the map being left.
    switch (SceneClientState.load()) {
        case enumClientState::Unknown:
            return EnumMap::None;
        case enumClientState::KingCrab:
        case enumClientState::ToKingCrab:
            return EnumMap::KingCrab;
        case enumClientState::KingCroc:
        case enumClientState::ToKingCroc:
            return EnumMap::KingCroc;
        case enumClientState::KingOctop:
        case enumClientState::ToKingOctop:
            return EnumMap::KingOctop;
        case enumClientState::KingAngler:
        case enumClientState::ToKingAngler:
            return EnumMap::KingAngler;
    }
    REPORT_FAULT("[Error]");
    // A value outside the enumeration is reported and still yields a real map.
    return EnumMap::KingCrab;
}

bool SceneCheckFishCanActive(enumFishType type) {
    const enumClientState state = SceneClientState;
    if (IsPlaying(state)) {
        // The type is tested first because it is then used as an index into FishType.
        return IsSingleFishType(type) && ScneFishExistData[SceneGetMapFromState()][FishType[type].kind];
    }
    if (!IsChangingMap(state)) {
        REPORT_FAULT("[Error]");
    }
    return false;
}

void SceneMusicOnOff(bool on) {
    TellState(&SceneStateClassBase::MusicOnOff, on);
}

void SceneBGMusicSetVolume(float volume) {
    TellState(&SceneStateClassBase::MusicSetVolume, volume);
}

void SceneStatePause() {
    TellState(&SceneStateClassBase::Pause);
}

void SceneStateReplay() {
    TellState(&SceneStateClassBase::Replay);
}

void SceneStateEnd() {
    TellState(&SceneStateClassBase::End);
}

void SceneJumpNextState() {
    TellState(&SceneStateClassBase::Next);
}

void SceneDataReleaseAsycPrepare() {
    // Takes the map still on screen and the destination, so it must be called before the
    // background moves on.
    QueueMapUnload(SceneGetBGIndex(), SceneGetMapFromState());
}

void SceneDataLoadAsycPrepare() {
    QueueMapLoad(SceneGetMapFromState());
}

void SceneBGToBoss(EnumMap map) {
    g_scene->background.ToBoss(map);
}

void SceneBGToNoraml(EnumMap map) {
    g_scene->background.ToNormal(map);
}

void SecneBGSetIdle(EnumMap /*map*/) {
    g_scene->background.SetIdle();
}

void SceneBGSpecialOnOff(bool on) {
    g_scene->background.SpecialOnOff(on);
}

float SceneGetBGDegree() {
    return g_scene->background.GetRotateDegree();
}

EnumMap SceneGetBGIndex() {
    return g_scene->background.GetCurMapID();
}

void SceneChangeNextMap() {
    g_scene->background.NextMap(picture::kOpaque);
}

void SceneTitlePlay(enumSceneTitleIndex index) {
    g_scene->title.Play(index);
}

void SceneEarthquake(float strength, int startStep) {
    g_scene->background.StartQuake(strength, startStep);
}

void SceneFishMarchActvie(int march, int firstServerId, int startTick, float dx, float dy) {
    g_scene->march.Reset(march, firstServerId, startTick, dx, dy);
}

bool SceneFishIn(enumFishType type, int period, int maxAlive, int count, int flockGroup, int extra) {
    const SpeciesEntry entry{type, maxAlive, period, period, count, flockGroup, extra};
    // A type that is not a single fish spawns nothing and gives false. The rhythm follows the
    // module's frame count, which SceneInit starts at 1.
    return IsSingleFishType(type) && SceneFishControlClass::SpawnPeriodically(entry, period, g_scene->frameCount);
}

}  // namespace GAME_VARIANT
