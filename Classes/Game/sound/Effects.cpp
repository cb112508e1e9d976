/*
 * Plays sound effects by number through the mixer layer and holds back rapid repeats.
 * GameSoundInit loads the samples and keeps their handles in g_effects; a play by id passes the
 * repeat guard, and PlayNow then finds the handle and level. Delayed effects wait in g_stack.
 * GameSoundProcess counts down both the delays and the guards, so neither runs out unless it is
 * called regularly.
 */
#include <algorithm>
#include <string_view>

#include "Classes/Action/utils.h"
#include "Classes/Game/sound.h"
#include "Classes/Game/sound/Channels.h"
#include "platform/engine/Log.h"

namespace GAME_VARIANT {
namespace {

constexpr int kRowVolume = 120;
constexpr std::uint8_t kFullVolume = 128;
constexpr float kLoudestLevel = 255;
// In calls of GameSoundProcess, of which a tick makes two.
constexpr int kRepeatGuard = 5;

struct Effect {
    int handle = -1;
    int guard = 0;
};

struct DelayedEffect {
    bool used = false;
    int delay = 0;
    int id = 0;
};

std::array<Effect, variant::kSoundCount> g_effects;
std::array<DelayedEffect, 128> g_stack;

bool IsEffect(int id) {
    return id >= 0 && id < variant::kSoundCount;
}

// Doubles the row's volume and scales it: 2 * 120 * 0.5 gives 120, while a volume of 1.1 gives
// 264, cut to 255 so that it fits the byte.
std::uint8_t LevelOf(int id, float volume = 1) {
    return static_cast<std::uint8_t>(
        std::clamp(static_cast<float>(2 * GameSoundData[id].volume) * volume, 0.0f, kLoudestLevel));
}

// An effect whose file did not load has been reported once, and stays silent.
int PlayNow(int id, bool loop) {
    if (!IsEffect(id) || g_effects[id].handle < 0) {
        return -1;
    }
    return SoundPlay(g_effects[id].handle, LevelOf(id), LevelOf(id), loop);
}

}  // namespace

// An id is the index here, in sound::kFileNames and in g_effects, so the order of the names must
// match the ids.
constexpr std::array<GameSoundRow, variant::kSoundCount> GameSoundData = [] {
    std::array<GameSoundRow, variant::kSoundCount> rows{};
    for (std::size_t id = 0; id < rows.size(); ++id) {
        rows[id] = {sound::kFileNames[id], kRowVolume};
    }
    return rows;
}();

void GameSoundInit() {
    GameSoundStackInit();
    SoundInit();
    main_iPrintf("loading sound total: %d ...\n", variant::kSoundCount);
    for (int id = 0; id < variant::kSoundCount; ++id) {
        g_effects[id] = {
            SoundLoad(morva::formatText("%ssound/ogg/%s.ogg", variant::kResourceRoot, GameSoundData[id].name))};
    }
}

void GameSoundEnd() {
    GameSoundStopAll();
    SoundEnd();
    g_effects = {};
}

void GameSoundProcess(float /*dt*/) {
    GameSoundStackProcess();
    for (Effect& effect : g_effects) {
        effect.guard = std::max(effect.guard - 1, 0);
    }
}

int GameSoundPlay(int id, bool loop) {
    if (!IsEffect(id) || g_effects[id].guard > 0) {
        return -1;
    }
    // Set before the attempt, so a play that fails holds back the id as well.
    g_effects[id].guard = kRepeatGuard;
    return PlayNow(id, loop);
}

void GameSoundPlayIndex(int id) {
    GameSoundPlay(id);
}

int GameMusicPlay(int id) {
    return GameSoundPlay(id, true);
}

int GameSoundPlay(const char* name, bool loop) {
    // An unknown name gives the index kSoundCount, which PlayNow answers with -1. The repeat guard
    // is not consulted on this path.
    const auto row = std::ranges::find(GameSoundData, std::string_view(name), &GameSoundRow::name);
    return PlayNow(static_cast<int>(row - GameSoundData.begin()), loop);
}

void SoundTestPlay(int id, unsigned char, unsigned char, bool loop) {
    PlayNow(id, loop);
}

bool GameSoundPlaying(int handle) {
    return SoundPlaying(handle);
}

// A channel of -1 would stop every channel, so it is not passed on. Resetting the caller's
// variable makes a second call harmless to other sounds.
void GameSoundStopLoop(int& channel, int fadeMs) {
    if (channel >= 0) {
        GameSoundStop(channel, fadeMs);
    }
    channel = -1;
}

void GameSoundStop(int channel, int fadeMs) {
    SoundStop(channel, fadeMs);
}

void GameSoundPause(int channel) {
    SoundPause(channel);
}

void GameSoundResume(int channel) {
    SoundResume(channel);
}

void GameSoundStopAll() {
    SoundStopAll(0);
}

void GameSoundPauseAll() {
    SoundPauseAll();
}

void GameSoundResumeAll() {
    SoundResumeAll();
}

void GameSoundVolume(int id, float volume) {
    if (IsEffect(id)) {
        SoundVolume(id, LevelOf(id, volume));
    }
}

void GameMusicVolume(int id, float volume) {
    if (IsEffect(id)) {
        SoundVolume(id, LevelOf(id, volume), LevelOf(id, volume));
    }
}

void GameSoundVolumeAll(float volume) {
    // The rows share one volume, so row 0 serves for all of them.
    SoundVolumeAll(LevelOf(0, volume));
}

void GameSoundSetMute(bool mute) {
    SoundVolumeAll(mute ? 0 : kFullVolume);
}

void GameSoundStackInit() {
    g_stack = {};
}

void GameSoundStackAdd(int id, int delay) {
    // With all 128 entries in use, the request is dropped.
    if (const auto entry = std::ranges::find(g_stack, false, &DelayedEffect::used); entry != g_stack.end()) {
        *entry = {true, delay, id};
    }
}

void GameSoundStackProcess() {
    for (DelayedEffect& entry : g_stack) {
        // A delay of 3 plays on the third call; 0 and 1 both play on the next. The repeat guard
        // still applies, so of two entries for one id that fall due together only the first
        // sounds.
        if (entry.used && --entry.delay <= 0) {
            entry.used = false;
            GameSoundPlay(entry.id);
        }
    }
}

}  // namespace GAME_VARIANT
