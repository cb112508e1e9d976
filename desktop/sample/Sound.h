// Synthesises short sounds and tunes.
#pragma once

#include <span>
#include <vector>

#include "desktop/sample/ByteWriter.h"

namespace sample {

enum class Wave { Sine, Triangle, Square, Noise };

// A note that dies away.
struct Tone {
    float hertz = 440;
    float seconds = 0.1F;
    Wave wave = Wave::Sine;
    // The pitch glides here; 0 keeps it.
    float endHertz = 0;
    float volume = 0.4F;
};

// The pitch so many semitones above middle C.
[[nodiscard]] float Pitch(int semitones);
[[nodiscard]] std::vector<Tone> Melody(const std::vector<int>& semitones, float secondsPerNote,
                                       Wave wave = Wave::Triangle);

// The tones one after another, as a WAV file. The players go by a file's content, so it serves under any name.
[[nodiscard]] Bytes Synthesize(std::span<const Tone> tones);

}  // namespace sample
