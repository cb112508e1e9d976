#include "platform/engine/audio/SoundFile.h"

#include <algorithm>
#include <array>

#include <SDL.h>
#include <sndfile.hh>

#include "platform/engine/AudioEngine.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"

namespace morva {
namespace {

constexpr std::size_t kPieceSamples = 4096;
// The most that an audio stream converts.
constexpr int kMaxChannels = 8;

}  // namespace

struct SoundFile::State {
    void decodePiece() {
        std::array<float, kPieceSamples> piece;
        const sf_count_t frames = file.readf(piece.data(), framesPerPiece);
        if (frames > 0) {
            SDL_AudioStreamPut(converter.get(), piece.data(), static_cast<int>(frames * channels * sizeof(float)));
        } else {
            SDL_AudioStreamFlush(converter.get());
            ended = true;
        }
    }

    SndfileHandle file;
    int channels = 1;
    sf_count_t framesPerPiece = kPieceSamples;
    std::unique_ptr<SDL_AudioStream, decltype(&SDL_FreeAudioStream)> converter{nullptr, &SDL_FreeAudioStream};
    bool ended = false;
};

SoundFile::SoundFile(std::unique_ptr<State> state) : m_state(std::move(state)) {}

SoundFile::~SoundFile() = default;

std::unique_ptr<SoundFile> SoundFile::open(const std::string& name) {
    const auto refuse = [&name](const char* cause) {
        log("cannot play %s: %s", name.c_str(), cause);
        return nullptr;
    };
    const std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        return refuse("there is no such file");
    }
    auto state = std::make_unique<State>();
    state->file = SndfileHandle(path);
    if (state->file.error()) {
        return refuse(state->file.strError());
    }
    state->channels = state->file.channels();
    if (state->channels < 1 || state->channels > kMaxChannels) {
        return refuse("it has no channel or more than a stream converts");
    }
    state->framesPerPiece = static_cast<sf_count_t>(kPieceSamples) / state->channels;
    state->converter.reset(SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(state->channels),
                                              state->file.samplerate(), AUDIO_F32SYS, AudioEngine::kChannels,
                                              AudioEngine::kSampleRate));
    if (!state->converter) {
        return refuse(SDL_GetError());
    }
    return std::unique_ptr<SoundFile>(new SoundFile(std::move(state)));
}

std::size_t SoundFile::read(std::span<float> samples) {
    const int wanted = static_cast<int>(samples.size_bytes());
    while (!m_state->ended && SDL_AudioStreamAvailable(m_state->converter.get()) < wanted) {
        m_state->decodePiece();
    }
    return std::max(SDL_AudioStreamGet(m_state->converter.get(), samples.data(), wanted), 0) / sizeof(float);
}

std::vector<float> SoundFile::readAll() {
    std::vector<float> samples;
    std::array<float, kPieceSamples> piece;
    while (const std::size_t count = read(piece)) {
        samples.insert(samples.end(), piece.begin(), piece.begin() + count);
    }
    return samples;
}

void SoundFile::rewind() {
    m_state->file.seek(0, SEEK_SET);
    SDL_AudioStreamClear(m_state->converter.get());
    m_state->ended = false;
}

}  // namespace morva
