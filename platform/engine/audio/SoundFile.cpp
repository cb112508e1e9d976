#include "platform/engine/audio/SoundFile.h"

#include <algorithm>
#include <array>
#include <climits>

#include <SDL.h>
#include <sndfile.hh>

#include "platform/engine/AudioEngine.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace morva {
namespace {

constexpr std::size_t kPieceSamples = 4096;

// The engine's own form: interleaved floats.
constexpr DecodedForm kEngineForm{
    .rate = AudioEngine::kSampleRate, .channels = AudioEngine::kChannels, .sampleBytes = sizeof(float)};

SoundHeader headerOf(SndfileHandle& file) {
    return {.rate = file.samplerate(), .channels = file.channels(), .frames = file.frames()};
}

std::int64_t maxDecodedBytes() {
    return Settings::number(SoundFile::kMaxDecodedBytesSetting, SoundFile::kDefaultMaxDecodedBytes,
                            SoundFile::kMostDecodedBytes);
}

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

    std::string name;
    SndfileHandle file;
    int channels = 1;
    sf_count_t framesPerPiece = kPieceSamples;
    std::unique_ptr<SDL_AudioStream, decltype(&SDL_FreeAudioStream)> converter{nullptr, &SDL_FreeAudioStream};
    bool ended = false;
};

SoundFile::SoundFile(std::unique_ptr<State> state) : m_state(std::move(state)) {}

SoundFile::~SoundFile() = default;

std::optional<std::string> SoundFile::refusalOf(const SoundHeader& header, const std::optional<DecodedForm>& whole,
                                                std::int64_t maxBytes) {
    if (header.channels < 1 || header.channels > kMaxChannels) {
        return formatText("it claims %lld channels, and a sound has 1 to %lld", static_cast<long long>(header.channels),
                          static_cast<long long>(kMaxChannels));
    }
    if (header.rate < kLowestRate || header.rate > kHighestRate) {
        return formatText("it claims %lld frames a second, and a sound has %lld to %lld",
                          static_cast<long long>(header.rate), static_cast<long long>(kLowestRate),
                          static_cast<long long>(kHighestRate));
    }
    if (!whole) {
        return std::nullopt;
    }
    if (decodedBytesOf(header, *whole) > maxBytes) {
        return formatText("it claims %lld frames at %lld a second, more than the %lld bytes of %s once decoded",
                          static_cast<long long>(header.frames), static_cast<long long>(header.rate),
                          static_cast<long long>(maxBytes), kMaxDecodedBytesSetting);
    }
    return std::nullopt;
}

std::int64_t SoundFile::decodedBytesOf(const SoundHeader& header, const DecodedForm& whole) {
    if (header.rate <= 0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    // In 128 bits, because a header may claim up to 2^63 frames.
    const auto bytes = static_cast<unsigned __int128>(std::max<std::int64_t>(header.frames, 0)) *
                       std::max<std::int64_t>(whole.rate, 0) * std::max<std::int64_t>(whole.channels, 0) *
                       std::max<std::int64_t>(whole.sampleBytes, 0) / static_cast<unsigned __int128>(header.rate);
    return static_cast<std::int64_t>(
        std::min(bytes, static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max())));
}

namespace {

void appendLittleEndian(std::string& bytes, std::uint32_t value, int count) {
    for (int index = 0; index < count; ++index) {
        bytes.push_back(static_cast<char>(value >> (index * CHAR_BIT) & 0xFF));
    }
}

// A canonical RIFF header of 16-bit PCM, for `frames` frames.
std::string waveHeader(const SoundHeader& header, std::int64_t frames) {
    constexpr int kFormatChunkBytes = 16;
    constexpr int kPcm = 1;
    constexpr int kSampleBytes = sizeof(std::int16_t);
    constexpr int kHeaderBytes = 44;
    const auto dataBytes = static_cast<std::uint32_t>(frames * header.channels * kSampleBytes);
    std::string bytes = "RIFF";
    bytes.reserve(kHeaderBytes);
    appendLittleEndian(bytes, kHeaderBytes - 8 + dataBytes, 4);
    bytes += "WAVEfmt ";
    appendLittleEndian(bytes, kFormatChunkBytes, 4);
    appendLittleEndian(bytes, kPcm, 2);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(header.channels), 2);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(header.rate), 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(header.rate * header.channels * kSampleBytes), 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(header.channels * kSampleBytes), 2);
    appendLittleEndian(bytes, kSampleBytes * CHAR_BIT, 2);
    bytes += "data";
    appendLittleEndian(bytes, dataBytes, 4);
    return bytes;
}

}  // namespace

std::optional<std::string> SoundFile::decodeWholeToWave(const std::string& path, const DecodedForm& form,
                                                        const SoundBudget& held, std::string& refusal) {
    SndfileHandle file(path);
    if (file.error()) {
        refusal = file.strError();
        return std::nullopt;
    }
    const SoundHeader header = headerOf(file);
    // Within the budget both as the player converts it and as it is handed over, at its own rate and channels.
    const DecodedForm handedOver{.rate = header.rate, .channels = header.channels, .sampleBytes = sizeof(std::int16_t)};
    for (const DecodedForm& each : {form, handedOver}) {
        if (const auto refused = refusalOf(header, each, maxDecodedBytes())) {
            refusal = *refused;
            return std::nullopt;
        }
    }
    if (auto refused = held.refusalOf(decodedBytesOf(header, form))) {
        refusal = std::move(*refused);
        return std::nullopt;
    }
    // Decoded in place behind the header, so that the sound is held once while it is read.
    const std::int64_t claimed = std::max<std::int64_t>(header.frames, 0);
    const std::size_t headerBytes = waveHeader(header, 0).size();
    const auto frameBytes = static_cast<std::size_t>(header.channels) * sizeof(std::int16_t);
    std::string wave(headerBytes + static_cast<std::size_t>(claimed) * frameBytes, '\0');
    // The samples lie at an even offset of the string's buffer, which is aligned for any type.
    const sf_count_t frames =
        std::max<sf_count_t>(file.readf(reinterpret_cast<std::int16_t*>(wave.data() + headerBytes), claimed), 0);
    wave.resize(headerBytes + static_cast<std::size_t>(frames) * frameBytes);
    wave.replace(0, headerBytes, waveHeader(header, frames));
    return wave;
}

std::unique_ptr<SoundFile> SoundFile::open(const std::string& name) {
    const auto refuse = [&name](const std::string& cause) {
        log("cannot play %s: %s", name.c_str(), cause.c_str());
        return nullptr;
    };
    const std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        return refuse("there is no such file");
    }
    auto state = std::make_unique<State>();
    state->name = name;
    state->file = SndfileHandle(path);
    if (state->file.error()) {
        return refuse(state->file.strError());
    }
    if (const std::optional<std::string> refusal = refusalOf(headerOf(state->file), std::nullopt, 0)) {
        return refuse(*refusal);
    }
    state->channels = state->file.channels();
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

std::optional<std::vector<float>> SoundFile::readAll(const SoundBudget& held) {
    // The library reads no more frames than the header counts, so the header bounds the decoding.
    const SoundHeader header = headerOf(m_state->file);
    auto refusal = refusalOf(header, kEngineForm, maxDecodedBytes());
    if (!refusal) {
        refusal = held.refusalOf(decodedBytesOf(header, kEngineForm));
    }
    if (refusal) {
        log("cannot play %s: %s", m_state->name.c_str(), refusal->c_str());
        return std::nullopt;
    }
    std::vector<float> samples;
    samples.reserve(static_cast<std::size_t>(decodedBytesOf(header, kEngineForm)) / sizeof(float));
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
