#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/engine/audio/SoundBudget.h"

namespace morva {

// What a sound's header claims, before any sample is decoded.
struct SoundHeader {
    std::int64_t rate = 0;  // frames a second
    std::int64_t channels = 0;
    std::int64_t frames = 0;
};

// What a sound becomes when it is decoded whole: the rate and channels that it is converted to, and its sample format
// (an SDL_AudioFormat).
struct DecodedForm {
    std::int64_t rate = 0;
    std::int64_t channels = 0;
    std::uint16_t format = 0;
};

// A sound decoded whole, in a buffer of its own of exactly size() bytes: what it holds is what is counted for it.
class DecodedSound {
public:
    [[nodiscard]] std::span<std::byte> bytes() { return {m_bytes.get(), m_size}; }
    [[nodiscard]] std::int64_t size() const { return static_cast<std::int64_t>(m_size); }
    // Its bytes, and the samples that were decoded for it.
    [[nodiscard]] SoundCost cost() const { return {.bytes = size(), .sourceSamples = m_sourceSamples}; }
    // In the form's format, whose samples are of the type `Sample`.
    template <class Sample>
    [[nodiscard]] std::span<const Sample> samples() const {
        return {reinterpret_cast<const Sample*>(m_bytes.get()), m_size / sizeof(Sample)};
    }

private:
    friend class SoundFile;
    struct Free {
        void operator()(std::byte* bytes) const { std::free(bytes); }
    };

    std::unique_ptr<std::byte, Free> m_bytes;  // from malloc, so that it shrinks in place
    std::size_t m_size = 0;
    std::int64_t m_sourceSamples = 0;
};

// The bounds of a sound decoded whole.
struct WholeLimits {
    std::int64_t maxSourceSamples = 0;  // its frames times its channels, as they are decoded before they are converted
    std::int64_t maxDecodedBytes = 0;   // once converted
};

// A WAV, Ogg, MP3 or FLAC file, decoded piece by piece, or whole, and converted by an SDL audio stream as SDL converts
// a buffer whole.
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
    // What decoding a sound whole costs grows with its samples, which a small file may hold many of (a FLAC file of
    // silence holds millions to the kilobyte): as many as sound.maxDecodedBytes holds of the mixer's 16-bit samples, so
    // that a sound at the mixer's rate and channels within the one is within the other.
    static constexpr char kMaxSourceSamplesSetting[] = "sound.maxSourceSamples";
    static constexpr std::int64_t kDefaultMaxSourceSamples = kDefaultMaxDecodedBytes / 2;
    static constexpr std::int64_t kMostSourceSamples = std::numeric_limits<std::int32_t>::max();

    // For reading piece by piece in `form`. Null, with a log line, when the file is missing, is no sound, or claims a
    // rate or channels out of range.
    [[nodiscard]] static std::unique_ptr<SoundFile> open(const std::string& name, const DecodedForm& form);
    ~SoundFile();

    // Why a sound of the header is not played: streamed, or decoded whole into `whole` within `limits`; nothing when it
    // may be.
    [[nodiscard]] static std::optional<std::string> refusalOf(const SoundHeader& header,
                                                              const std::optional<DecodedForm>& whole,
                                                              const WholeLimits& limits);
    // The bytes that the header claims once decoded as `whole`, at most the largest int64.
    [[nodiscard]] static std::int64_t decodedBytesOf(const SoundHeader& header, const DecodedForm& whole);
    // The whole sound of the name, which goes through the search paths, converted into `form`. Its size and the samples
    // to decode are checked from the header before any sample is decoded, against the WholeLimits of the settings and
    // the room left in `held`, and
    // it is converted a piece at a time into a buffer of that size, as SDL would convert it whole, so that a sound
    // holds little more than its count while it is decoded. Never holds more frames than the header counts, and a
    // sample that is no number, or infinite, is silence. Empty, with the cause, when the file cannot be read, is no
    // sound, or claims too much.
    [[nodiscard]] static std::optional<DecodedSound> decodeWhole(const std::string& name, const DecodedForm& form,
                                                                 const SoundBudget& held, std::string& refusal);

    // Answers how many bytes it gave, which are fewer than asked for only at the end; asked for in whole frames, it
    // gives whole frames. A sample that is no number, or infinite, comes out as silence.
    std::size_t read(std::span<std::byte> bytes);
    void rewind();

private:
    struct State;
    explicit SoundFile(std::unique_ptr<State> state);

    std::unique_ptr<State> m_state;
};

}  // namespace morva
