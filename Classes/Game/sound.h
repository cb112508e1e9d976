// Music, through the engine's audio, and effects, through the mixer. Without a sound device both stay silent.
// Game thread only.
#pragma once

#include <array>

#include "Classes/Game/sound/SoundIds.h"
#include "Classes/variant.h"

namespace GAME_VARIANT {

// ---- Music: a track is a music::Track ----

void GameMusicInit();
void GameMusicEnd();
void GameMusicPlay(int track, bool loop);
void GameMusicPlay(const char* name, bool loop);
void GameMusicStop();
void GameMusicPause();
void GameMusicResume();
void GameMusicRewind();
[[nodiscard]] bool GameMusicIsPlaying();
// Muted music stays silent whatever its volume. Unmuting restores the full volume.
void GameMusicSetVolume(float volume);
void GameMusicSetMute(bool mute);

// ---- Effects: an id is a sound::Id ----

struct GameSoundRow {
    const char* name;
    int volume;
};

extern const std::array<GameSoundRow, variant::kSoundCount> GameSoundData;

void GameSoundInit();
void GameSoundEnd();
void GameSoundProcess(float dt);

// Gives the mixer channel, or -1 when there is no such effect or it has only just been started.
int GameSoundPlay(int id, bool loop = false);
void GameSoundPlayIndex(int id);
// An effect that loops until it is stopped.
int GameMusicPlay(int id);
// These two play even an effect that has only just been started.
int GameSoundPlay(const char* name, bool loop);
void SoundTestPlay(int id, unsigned char, unsigned char, bool loop);
[[nodiscard]] bool GameSoundPlaying(int handle);

// Stops a channel kept from GameSoundPlay, unless that play was refused, and sets it to -1.
void GameSoundStopLoop(int& channel, int fadeMs = 0);
// To these three, as to the mixer, channel -1 means every channel.
void GameSoundStop(int channel, int fadeMs);
void GameSoundPause(int channel);
void GameSoundResume(int channel);
void GameSoundStopAll();
void GameSoundPauseAll();
void GameSoundResumeAll();

// These two take the id as the number of a channel as well.
void GameSoundVolume(int id, float volume);
void GameMusicVolume(int id, float volume);
void GameSoundVolumeAll(float volume);
void GameSoundSetMute(bool mute);

// Effects that play after a delay, counted in calls of GameSoundProcess.
void GameSoundStackInit();
void GameSoundStackAdd(int id, int delay);
void GameSoundStackProcess();

}  // namespace GAME_VARIANT
