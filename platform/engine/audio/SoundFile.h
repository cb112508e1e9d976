#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/audio/SoundBudget.h"

namespace morva {

// What a sound's header claims, before any sample is decoded.
struct SoundHeader {
    std::int64_t rate = 0;  // frames a second
    std::int64_t channels = 0;
    std::int64_t frames = 0;
};

// What a sound becomes when it is decoded whole: the rate and channels that it is converted to, and the bytes of a
// sample.
struct DecodedForm {
    std::int64_t rate = 0;
    std::int64_t channels = 0;
    std::int64_t sampleBytes = 0;
};

// An Ogg, MP3 or WAV file, decoded piece by piece into the audio engine's sample format.
class SoundFile {
public:
    // A sound is converted to the mixer's rate: one far below it would grow by the ratio.
    static constexpr std::int64_t kLowestRate = 4'000;
    static constexpr std::int64_t kHighestRate = 384'000;
    // The most that an audio stream converts.
    static constexpr std::int64_t kMaxChannels = 8;
    static constexpr char kMaxDecodedBytesSetting[] = "sound.maxDecodedBytes";
    static constexpr std::int64_t kDefaultMaxDecodedBytes = 64LL << 20;
    // The games' mixer takes a sound's bytes as an int.
    static constexpr std::int64_t kMostDecodedBytes = std::numeric_limits<std::int32_t>::max();

    // Null, with a log line, when the file is missing, is no sound, or claims a rate or channels out of range.
    [[nodiscard]] static std::unique_ptr<SoundFile> open(const std::string& name);
    ~SoundFile();

    // Why a sound of the header is not played: streamed, or decoded whole into `whole` within `maxBytes`; nothing when
    // it may be.
    [[nodiscard]] static std::optional<std::string> refusalOf(const SoundHeader& header,
                                                              const std::optional<DecodedForm>& whole,
                                                              std::int64_t maxBytes);
    // The bytes that the header claims once decoded as `whole`, at most the largest int64.
    [[nodiscard]] static std::int64_t decodedBytesOf(const SoundHeader& header, const DecodedForm& whole);
    // The whole sound at the path as a 16-bit PCM WAV at its own rate and channels, for a player of another library
    // that would believe the frames it finds over what the header counts. Empty, with the cause, when the file cannot
    // be read, is no sound, or claims more than sound.maxDecodedBytes as `form` or as handed over, or more as `form`
    // than `held` has room for. Never holds more frames than the header counts.
    [[nodiscard]] static std::optional<std::string> decodeWholeToWave(const std::string& path, const DecodedForm& form,
                                                                      const SoundBudget& held, std::string& refusal);

    // Answers how many samples it gave, which is fewer than asked for only at the end.
    std::size_t read(std::span<float> samples);
    // Empty, with a log line, when the header claims more than sound.maxDecodedBytes of samples once converted, or
    // more than `held` has room for.
    [[nodiscard]] std::optional<std::vector<float>> readAll(const SoundBudget& held);
    void rewind();

private:
    struct State;
    explicit SoundFile(std::unique_ptr<State> state);

    std::unique_ptr<State> m_state;
};

}  // namespace morva
