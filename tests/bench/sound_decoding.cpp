// Decoding an effect whole, on the main thread, as its first play does: a FLAC file of 8 channels at 384 kHz whose
// 190 seconds come to 64 MiB once converted to the engine's stereo floats, with sound.maxSourceSamples and without it;
// the most of such a file that the limit lets through; and three minutes of stereo at 44.1 kHz, which it leaves alone.
// Then the most that the sounds held together may take to decode, as a game's load decodes them in one step: such
// files, and a minute of Ogg Vorbis noise in stereo at 44.1 kHz, decoded into the games' mixer's form until
// sound.maxHeldSourceSamples refuses one.

#include <algorithm>
#include <filesystem>
#include <random>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sndfile.hh>

#include "platform/engine/Settings.h"
#include "platform/engine/audio/SoundFile.h"
#include "tests/support/TempFolder.h"

namespace {

using morva::SoundFile;

constexpr morva::DecodedForm kEngineForm{.rate = 44'100, .channels = 2, .format = AUDIO_F32SYS};
constexpr morva::DecodedForm kMixerForm{.rate = 44'100, .channels = 2, .format = AUDIO_S16SYS};

// Silence, which FLAC holds in a few bytes a block.
std::string WriteFlac(const test::TempFolder& folder, const char* name, int channels, int rate, sf_count_t frames) {
    const std::string path = folder.Path(name);
    SndfileHandle file(path, SFM_WRITE, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, channels, rate);
    const std::vector<short> second(static_cast<std::size_t>(rate) * channels);
    for (sf_count_t written = 0; written < frames; written += rate) {
        file.writef(second.data(), std::min<sf_count_t>(rate, frames - written));
    }
    return path;
}

const test::TempFolder& Folder() {
    static const test::TempFolder folder;
    return folder;
}

void Decode(benchmark::State& state, const std::string& path, bool limited) {
    morva::Settings::set(SoundFile::kMaxSourceSamplesSetting,
                         std::to_string(limited ? SoundFile::kDefaultMaxSourceSamples : SoundFile::kMostSourceSamples));
    const morva::SoundBudget held;
    std::int64_t bytes = 0;
    std::string refusal;
    for (auto _ : state) {
        const auto sound = SoundFile::decodeWhole(path, kEngineForm, held, refusal);
        bytes = sound ? sound->size() : 0;
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.counters["decoded_bytes"] = static_cast<double>(bytes);
    state.SetLabel(refusal);
}

const std::string& DenseFile() {
    static const std::string path = WriteFlac(Folder(), "dense.flac", 8, 384'000, 190LL * 384'000);
    return path;
}

void DenseRefused(benchmark::State& state) {
    Decode(state, DenseFile(), true);
}

void DenseUnlimited(benchmark::State& state) {
    Decode(state, DenseFile(), false);
}

const std::string& DenseAtTheLimitFile() {
    static const std::string path =
        WriteFlac(Folder(), "dense_limit.flac", 8, 384'000, SoundFile::kDefaultMaxSourceSamples / 8);
    return path;
}

void DenseAtTheLimit(benchmark::State& state) {
    Decode(state, DenseAtTheLimitFile(), true);
}

void DecodeUntilTheHeldLimit(benchmark::State& state, const std::string& path) {
    morva::Settings::reset();
    std::size_t count = 0;
    std::string refusal;
    for (auto _ : state) {
        morva::SoundBudget held;
        std::vector<morva::DecodedSound> sounds;
        while (auto sound = SoundFile::decodeWhole(path, kMixerForm, held, refusal)) {
            held.take(sound->cost());
            sounds.push_back(std::move(*sound));
        }
        count = sounds.size();
    }
    state.counters["sounds"] = static_cast<double>(count);
    state.SetLabel(refusal);
}

void DenseUntilTheHeldLimit(benchmark::State& state) {
    DecodeUntilTheHeldLimit(state, DenseAtTheLimitFile());
}

void VorbisUntilTheHeldLimit(benchmark::State& state) {
    static const std::string path = [] {
        const std::string written = Folder().Path("noise.ogg");
        SndfileHandle file(written, SFM_WRITE, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44'100);
        std::minstd_rand random(1);
        std::uniform_real_distribution<float> noise(-0.5F, 0.5F);
        std::vector<float> second(2 * 44'100);
        for (int seconds = 0; seconds < 60; ++seconds) {
            std::ranges::generate(second, [&] { return noise(random); });
            file.writef(second.data(), 44'100);
        }
        return written;
    }();
    DecodeUntilTheHeldLimit(state, path);
}

void StereoThreeMinutes(benchmark::State& state) {
    static const std::string path = WriteFlac(Folder(), "stereo.flac", 2, 44'100, 180LL * 44'100);
    Decode(state, path, true);
}

}  // namespace

BENCHMARK(DenseRefused)->Unit(benchmark::kMillisecond);
BENCHMARK(DenseUnlimited)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DenseAtTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(StereoThreeMinutes)->Unit(benchmark::kMillisecond);
BENCHMARK(DenseUntilTheHeldLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(VorbisUntilTheHeldLimit)->Unit(benchmark::kMillisecond);
