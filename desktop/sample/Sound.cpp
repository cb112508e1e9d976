/*
 * Renders tones as 16-bit mono samples and wraps them in a WAV container. Melody turns note
 * numbers into tones through Pitch; Synthesize appends the samples of each tone to one buffer and
 * writes the headers last, since they state the sizes of what follows them. Phase, noise and
 * random generator start afresh with each tone, so no tone depends on the one before.
 */
#include "desktop/sample/Sound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace sample {
namespace {

constexpr int kSamplesPerSecond = 22050;
constexpr float kAttackSeconds = 0.005F;

// The phase runs from 0 to 1.
float Level(Wave wave, float phase, float noise) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(2 * std::numbers::pi_v<float> * phase);
        case Wave::Triangle:
            // Phase 0 gives 1, 0.5 gives -1, and 1 is back at 1.
            return 4 * std::abs(phase - 0.5F) - 1;
        case Wave::Square:
            return phase < 0.5F ? 0.5F : -0.5F;
        case Wave::Noise:
            break;
    }
    return noise;
}

void Append(ByteWriter& samples, const Tone& tone) {
    std::minstd_rand random;
    std::uniform_real_distribution<float> noiseLevel(-1, 1);
    // A tone too short for one sample gives 0, and the loop that divides by the count is then
    // skipped.
    const int count = static_cast<int>(tone.seconds * kSamplesPerSecond);
    float phase = 0;
    float noise = 0;
    for (int index = 0; index < count; ++index) {
        const float share = static_cast<float>(index) / static_cast<float>(count);
        // Adding up the phase sample by sample lets the pitch glide without a jump in the wave. At
        // 440 Hz each sample adds about 0.02, so a period takes some 50 samples.
        phase += (tone.endHertz > 0 ? std::lerp(tone.hertz, tone.endHertz, share) : tone.hertz) / kSamplesPerSecond;
        if (phase >= 1) {
            // Noise takes a new level once a period, which gives it a pitch.
            phase -= std::floor(phase);
            noise = noiseLevel(random);
        }
        // The level climbs over the first 5 ms, about 110 samples, and falls in a straight line to
        // nearly 0 at the end. Both ends are quiet, so tones can follow one another without a
        // click.
        const float envelope = std::min(1.0F, share * tone.seconds / kAttackSeconds) * (1 - share);
        const float level = std::clamp(Level(tone.wave, phase, noise) * envelope * tone.volume, -1.0F, 1.0F);
        // The clamp keeps the product within 16 bits even for a volume above 1.
        samples.Number<std::int16_t>(static_cast<int>(level * std::numeric_limits<std::int16_t>::max()));
    }
}

}  // namespace

float Pitch(int semitones) {
    constexpr float kMiddleC = 261.63F;
    constexpr float kSemitonesPerOctave = 12;
    // Twelve semitones double the pitch: 12 gives 523.26 Hz, and -12 gives half of middle C.
    return kMiddleC * std::exp2(static_cast<float>(semitones) / kSemitonesPerOctave);
}

std::vector<Tone> Melody(const std::vector<int>& semitones, float secondsPerNote, Wave wave) {
    std::vector<Tone> tones;
    tones.reserve(semitones.size());
    for (const int note : semitones) {
        tones.push_back({Pitch(note), secondsPerNote, wave});
    }
    return tones;
}

Bytes Synthesize(std::span<const Tone> tones) {
    constexpr int kPcm = 1;
    constexpr int kChannels = 1;
    constexpr int kSampleBytes = 2;
    ByteWriter samples;
    for (const Tone& tone : tones) {
        Append(samples, tone);
    }
    ByteWriter format;
    format.Number<std::uint16_t>(kPcm).Number<std::uint16_t>(kChannels).Number<std::uint32_t>(kSamplesPerSecond);
    format.Number<std::uint32_t>(kSamplesPerSecond * kSampleBytes).Number<std::uint16_t>(kSampleBytes);
    format.Number<std::uint16_t>(8 * kSampleBytes);
    ByteWriter wave;
    // The format fields come to 16 bytes: 2 + 2 + 4 + 4 + 2 + 2.
    wave.Text("WAVE").Text("fmt ").Number<std::uint32_t>(format.Data().size()).Raw(format.Data());
    wave.Text("data").Number<std::uint32_t>(samples.Data().size()).Raw(samples.Data());
    // The RIFF size counts everything after itself, starting with the WAVE tag.
    return ByteWriter().Text("RIFF").Number<std::uint32_t>(wave.Data().size()).Raw(wave.Data()).Data();
}

}  // namespace sample
