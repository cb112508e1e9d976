// Decoding an effect whole, on the main thread, as its first play does: a FLAC file of 8 channels at 384 kHz whose
// 190 seconds come to 64 MiB once converted to the engine's stereo floats, with sound.maxSourceSamples and without it;
// the most of such a file that the limit lets through; and three minutes of stereo at 44.1 kHz, which it leaves alone.

#include <algorithm>
#include <filesystem>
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

void DenseAtTheLimit(benchmark::State& state) {
    static const std::string path =
        WriteFlac(Folder(), "dense_limit.flac", 8, 384'000, SoundFile::kDefaultMaxSourceSamples / 8);
    Decode(state, path, true);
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
