// The thin layer over the mixer. A handle names a loaded sample; a channel names one playing of it, and -1 stands for
// every channel. While no device is open, nothing loads or plays and nothing is reported.
#pragma once

#include <cstdint>
#include <string>

namespace GAME_VARIANT {

inline constexpr int MAXSOUND = 256;

void SoundInit();
void SoundEnd();

// The callback gets the size of each loaded sample, in kilobytes.
void SoundSetLoadingProcess(void (*progress)(float));
// These two give -1 when they fail. The path goes through the search paths.
[[nodiscard]] int SoundUse();
[[nodiscard]] int SoundLoad(const std::string& path);
void SoundFree(int handle);
void SoundFreeAll();
// What the loaded samples hold together, within sound.maxHeldBytes with the engine's effects and the other game's.
[[nodiscard]] std::int64_t SoundHeldBytes();

// Gives the channel, or -1.
int SoundPlay(int handle, std::uint8_t left, std::uint8_t right, bool loop);
// Asks about the channel on which the sample was last started.
[[nodiscard]] bool SoundPlaying(int handle);

void SoundStop(int channel, int fadeMs);
void SoundStopAll(int fadeMs);
void SoundPause(int channel);
void SoundPauseAll();
void SoundResume(int channel);
void SoundResumeAll();
void SoundVolume(int channel, std::uint8_t left, std::uint8_t right);
void SoundVolume(int channel, std::uint8_t volume);
void SoundVolumeAll(std::uint8_t volume);

}  // namespace GAME_VARIANT
