/*
 * Plays the music tracks through the engine's shared audio object. Track numbers are checked and
 * turned into names, and TrackFile turns names into paths, so preloading, playing and unloading
 * agree on the same file. The mute flag lives here and overrides any volume set while it is on.
 */
#include "Classes/Action/utils.h"
#include "Classes/Game/sound.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/Log.h"

namespace GAME_VARIANT {
namespace {

bool g_muted = false;

morva::AudioEngine& Audio() {
    return *morva::AudioEngine::getInstance();
}

std::string TrackFile(const char* name) {
    return morva::formatText("%smusic/%s.mp3", variant::kResourceRoot, name);
}

}  // namespace

void GameMusicInit() {
    for (const char* name : music::kFileNames) {
        Audio().preloadBackgroundMusic(TrackFile(name));
    }
}

void GameMusicEnd() {
    GameMusicStop();
    for (const char* name : music::kFileNames) {
        Audio().unloadEffect(TrackFile(name));
    }
    g_muted = false;
}

void GameMusicPlay(int track, bool loop) {
    if (track < 0 || track >= std::ssize(music::kFileNames)) {
        REPORT_FAULT("[Error] cannot play track %d: there is no such track", track);
        return;
    }
    GameMusicPlay(music::kFileNames[track], loop);
}

void GameMusicPlay(const char* name, bool loop) {
    Audio().playBackgroundMusic(TrackFile(name), loop);
}

void GameMusicStop() {
    Audio().stopBackgroundMusic();
}

void GameMusicPause() {
    Audio().pauseBackgroundMusic();
}

void GameMusicResume() {
    Audio().resumeBackgroundMusic();
}

void GameMusicRewind() {
    Audio().rewindBackgroundMusic();
}

bool GameMusicIsPlaying() {
    return Audio().isBackgroundMusicPlaying();
}

void GameMusicSetVolume(float volume) {
    Audio().setBackgroundMusicVolume(g_muted ? 0 : volume);
}

void GameMusicSetMute(bool mute) {
    // The flag must change first, because GameMusicSetVolume reads it. A volume asked for while
    // muted is not remembered: unmuting gives 1.
    g_muted = mute;
    GameMusicSetVolume(1);
}

}  // namespace GAME_VARIANT
