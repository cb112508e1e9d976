#include "platform/engine/audio/SoundFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include <SDL.h>
#include <sndfile.hh>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace morva {
namespace {

SoundHeader headerOf(SndfileHandle& file) {
    return {.rate = file.samplerate(), .channels = file.channels(), .frames = file.frames()};
}

WholeLimits limitsOfSettings() {
    return {.maxSourceSamples = Settings::number(SoundFile::kMaxSourceSamplesSetting,
                                                 SoundFile::kDefaultMaxSourceSamples, SoundFile::kMostSourceSamples),
            .maxDecodedBytes = Settings::number(SoundFile::kMaxDecodedBytesSetting, SoundFile::kDefaultMaxDecodedBytes,
                                                SoundFile::kMostDecodedBytes)};
}

// Its frames times its channels, at most the largest int64.
std::int64_t sourceSamplesOf(const SoundHeader& header) {
    using Wide = unsigned __int128;
    const Wide samples =
        static_cast<Wide>(std::max<std::int64_t>(header.frames, 0)) * std::max<std::int64_t>(header.channels, 0);
    return static_cast<std::int64_t>(std::min(samples, static_cast<Wide>(std::numeric_limits<std::int64_t>::max())));
}

}  // namespace

std::optional<std::string> SoundFile::refusalOf(const SoundHeader& header, const std::optional<DecodedForm>& whole,
                                                const WholeLimits& limits) {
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
    if (sourceSamplesOf(header) > limits.maxSourceSamples) {
        return formatText("it claims %lld frames of %lld channels, more than the %lld samples of %s to decode",
                          static_cast<long long>(header.frames), static_cast<long long>(header.channels),
                          static_cast<long long>(limits.maxSourceSamples), kMaxSourceSamplesSetting);
    }
    if (decodedBytesOf(header, *whole) > limits.maxDecodedBytes) {
        return formatText("it claims %lld frames at %lld a second, more than the %lld bytes of %s once decoded",
                          static_cast<long long>(header.frames), static_cast<long long>(header.rate),
                          static_cast<long long>(limits.maxDecodedBytes), kMaxDecodedBytesSetting);
    }
    return std::nullopt;
}

std::int64_t SoundFile::decodedBytesOf(const SoundHeader& header, const DecodedForm& whole) {
    if (header.rate <= 0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    // In 128 bits, because a header may claim up to 2^63 frames; whole frames, as the converter gives them.
    using Wide = unsigned __int128;
    const Wide frames = static_cast<Wide>(std::max<std::int64_t>(header.frames, 0)) *
                        std::max<std::int64_t>(whole.rate, 0) / static_cast<Wide>(header.rate);
    const Wide bytes =
        frames * std::max<std::int64_t>(whole.channels, 0) * (SDL_AUDIO_BITSIZE(whole.format) / CHAR_BIT);
    return static_cast<std::int64_t>(std::min(bytes, static_cast<Wide>(std::numeric_limits<std::int64_t>::max())));
}

namespace {

// The library reads many more kinds of file, whose readers no content needs.
bool isPlayedKind(int format) {
    switch (format & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
        case SF_FORMAT_OGG:
        case SF_FORMAT_MPEG:
        case SF_FORMAT_FLAC:
            return true;
        default:
            return false;
    }
}

// The file at the name, through the search paths, when it is a sound of a kind that is played, whose rate and channels
// may be played.
std::optional<SndfileHandle> openSound(const std::string& name, std::string& refusal) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        refusal = "there is no such file";
        return std::nullopt;
    }
    SndfileHandle file(path);
    if (file.error()) {
        refusal = file.strError();
        return std::nullopt;
    }
    if (!isPlayedKind(file.format())) {
        refusal = "it is no WAV, Ogg, MP3 or FLAC sound";
        return std::nullopt;
    }
    if (auto refused = SoundFile::refusalOf(headerOf(file), std::nullopt, {})) {
        refusal = std::move(*refused);
        return std::nullopt;
    }
    return file;
}

// The library gives the samples of a file of floats or doubles unscaled when it reads them as 16-bit ones, which
// leaves every sample within -1 and 1 at 0; and its scaling of such reads scales a file to its own peak, which it reads
// the whole file for first, and silences the whole of a file that holds one infinite sample. So such a file is read as
// floats, which SDL converts to 16 bits as the mixer's own loader would.
bool readsFloats(SndfileHandle& file, const DecodedForm& form) {
    const int coding = file.format() & SF_FORMAT_SUBMASK;
    return SDL_AUDIO_ISFLOAT(form.format) || coding == SF_FORMAT_FLOAT || coding == SF_FORMAT_DOUBLE;
}

// Decodes a file and converts it with an SDL audio stream, which keeps its resampler's state from piece to piece.
// Sixteen-bit samples are handed over as the library reads them, and converted only where the form differs.
//
// The stream holds back the frames that its resampler reads past what it has been given, and resamples each piece that
// it is given from that piece's first frame, giving the whole frames that it comes to. So a piece is a whole number of
// the frames in which the two rates meet (where its place times the ratio is a whole frame) and no shorter than what is
// held back, and the first is longer by what is held back: then each piece that the stream resamples starts where the
// rates meet, and the sound comes out as SDL converts it whole. Silence fills the last piece and follows it until the
// frames that the sound comes to have come out. A piece holds at least 4,096 frames and what is held back, and up to a
// second of frames where the rates seldom meet.
class StreamedConversion {
public:
    static constexpr std::int64_t kLeastPieceFrames = 4096;
    // What SDL's resampler reads on either side of a frame, times the ratio where it lowers the rate.
    static constexpr std::int64_t kResamplerReach = 512;

    StreamedConversion(SndfileHandle file, const DecodedForm& form)
        : m_file(std::move(file)),
          m_from(headerOf(m_file)),
          m_to(form),
          m_format(readsFloats(m_file, form) ? AUDIO_F32SYS : AUDIO_S16SYS),
          m_frameBytes(static_cast<std::size_t>(m_from.channels * SDL_AUDIO_BITSIZE(m_format) / CHAR_BIT)),
          m_stream(SDL_NewAudioStream(m_format, static_cast<Uint8>(m_from.channels), static_cast<int>(m_from.rate),
                                      form.format, static_cast<Uint8>(form.channels), static_cast<int>(form.rate)),
                   &SDL_FreeAudioStream) {
        const std::int64_t meet = m_from.rate / std::gcd(m_from.rate, m_to.rate);
        m_heldBack = heldBackFrames();
        const std::int64_t least = std::max(kLeastPieceFrames, m_heldBack);
        m_piece = (least + meet - 1) / meet * meet;
    }

    // False, with SDL's error, when it cannot convert between the two.
    [[nodiscard]] bool converts() const { return m_stream != nullptr; }

    // Of the file, since the start or the last rewind, times its channels.
    [[nodiscard]] std::int64_t samplesRead() const { return m_read * m_from.channels; }

    // The next part of the sound once converted, which holds until the next call: empty at the end, and nothing when
    // SDL cannot convert it.
    [[nodiscard]] std::optional<std::span<const std::byte>> next() {
        while (!m_ended || m_given < framesOut(m_read)) {
            if (!put()) {
                return std::nullopt;
            }
            const int available = SDL_AudioStreamAvailable(m_stream.get());
            m_converted.resize(static_cast<std::size_t>(available));
            const int got = available > 0 ? SDL_AudioStreamGet(m_stream.get(), m_converted.data(), available) : 0;
            if (got < 0) {
                return std::nullopt;
            }
            // Past the end the stream gives the silence that followed it.
            const std::size_t due =
                m_ended ? static_cast<std::size_t>(framesOut(m_read) - m_given) * outFrameBytes() : SIZE_MAX;
            const std::span<std::byte> part =
                std::span(m_converted).first(std::min(static_cast<std::size_t>(got), due));
            if (!part.empty()) {
                m_given += static_cast<std::int64_t>(part.size() / outFrameBytes());
                if (m_to.format == AUDIO_F32SYS) {
                    silenceWhatIsNoNumber({reinterpret_cast<float*>(part.data()), part.size() / sizeof(float)});
                }
                return part;
            }
        }
        return std::span<const std::byte>();
    }

    void rewind() {
        m_file.seek(0, SEEK_SET);
        SDL_AudioStreamClear(m_stream.get());
        m_read = 0;
        m_given = 0;
        m_ended = false;
    }

private:
    // As SDL 2 reckons it, in floats.
    [[nodiscard]] std::int64_t heldBackFrames() const {
        if (m_from.rate == m_to.rate) {
            return 0;
        }
        if (m_from.rate < m_to.rate) {
            return kResamplerReach;
        }
        return static_cast<std::int64_t>(
            std::ceil(static_cast<float>(kResamplerReach * m_from.rate) / static_cast<float>(m_to.rate)));
    }

    [[nodiscard]] std::size_t outFrameBytes() const {
        return static_cast<std::size_t>(m_to.channels * SDL_AUDIO_BITSIZE(m_to.format) / CHAR_BIT);
    }

    // What the first `frames` of the sound come to once converted.
    [[nodiscard]] std::int64_t framesOut(std::int64_t frames) const {
        return static_cast<std::int64_t>(static_cast<__int128>(frames) * m_to.rate / m_from.rate);
    }

    // Gives the stream the next piece: of the file, filled out with silence at its end, and then of silence.
    bool put() {
        const std::int64_t frames = m_read == 0 && !m_ended ? m_piece + m_heldBack : m_piece;
        m_pieceBytes.assign(static_cast<std::size_t>(frames) * m_frameBytes, std::byte{0});
        if (!m_ended) {
            std::byte* to = m_pieceBytes.data();
            const sf_count_t read = std::max<sf_count_t>(
                m_format == AUDIO_F32SYS ? m_file.readf(reinterpret_cast<float*>(to), frames)
                                         : m_file.readf(reinterpret_cast<std::int16_t*>(to), frames),
                0);
            m_read += read;
            m_ended = read < frames;
            if (m_format == AUDIO_F32SYS) {
                silenceWhatIsNoNumber(
                    std::span(reinterpret_cast<float*>(to),
                              static_cast<std::size_t>(read) * static_cast<std::size_t>(m_from.channels)));
            }
        }
        return SDL_AudioStreamPut(m_stream.get(), m_pieceBytes.data(), static_cast<int>(m_pieceBytes.size())) == 0;
    }

    // A sample that is no number would silence all that it is mixed with, or come out of SDL's conversion to 16 bits as
    // the loudest; and that conversion can take samples past the largest float to infinity and on to no number.
    static void silenceWhatIsNoNumber(std::span<float> samples) {
        std::ranges::replace_if(
            samples, [](float sample) { return !std::isfinite(sample); }, 0.0F);
    }

    SndfileHandle m_file;
    SoundHeader m_from;
    DecodedForm m_to;
    Uint16 m_format;           // of the samples as read
    std::size_t m_frameBytes;  // as read
    std::unique_ptr<SDL_AudioStream, decltype(&SDL_FreeAudioStream)> m_stream;
    std::int64_t m_heldBack = 0;
    std::int64_t m_piece = 0;             // frames
    std::vector<std::byte> m_pieceBytes;  // as read, aligned for any type
    std::vector<std::byte> m_converted;
    std::int64_t m_read = 0;   // frames of the file
    std::int64_t m_given = 0;  // converted frames
    bool m_ended = false;      // the file has given its last frame
};

}  // namespace

std::optional<DecodedSound> SoundFile::decodeWhole(const std::string& name, const DecodedForm& form,
                                                   const SoundBudget& held, std::string& refusal) {
    std::optional<SndfileHandle> file = openSound(name, refusal);
    if (!file) {
        return std::nullopt;
    }
    // The library reads no more frames than the header counts, so the header bounds the decoding, its work and what it
    // comes to.
    const SoundHeader header = headerOf(*file);
    auto refused = refusalOf(header, form, limitsOfSettings());
    if (!refused) {
        refused = held.refusalOf({.bytes = decodedBytesOf(header, form), .sourceSamples = sourceSamplesOf(header)});
    }
    if (refused) {
        refusal = std::move(*refused);
        return std::nullopt;
    }
    const auto claimed = static_cast<std::size_t>(decodedBytesOf(header, form));
    DecodedSound sound;
    sound.m_bytes.reset(static_cast<std::byte*>(std::malloc(std::max<std::size_t>(claimed, 1))));
    if (!sound.m_bytes) {
        refusal = formatText("there is no memory for its %zu bytes", claimed);
        return std::nullopt;
    }
    StreamedConversion decoder(std::move(*file), form);
    if (!decoder.converts()) {
        refusal = SDL_GetError();
        return std::nullopt;
    }
    std::size_t filled = 0;
    while (filled < claimed) {
        const auto converted = decoder.next();
        if (!converted) {
            refusal = SDL_GetError();
            return std::nullopt;
        }
        if (converted->empty()) {
            break;
        }
        const std::size_t taken = std::min(converted->size(), claimed - filled);
        std::ranges::copy(converted->first(taken), sound.m_bytes.get() + filled);
        filled += taken;
    }
    sound.m_size = filled;
    sound.m_sourceSamples = decoder.samplesRead();
    // A file that holds fewer frames than its header counts gives back the rest.
    if (sound.m_size < claimed) {
        if (auto* shrunk =
                static_cast<std::byte*>(std::realloc(sound.m_bytes.get(), std::max(sound.m_size, std::size_t{1})))) {
            static_cast<void>(sound.m_bytes.release());
            sound.m_bytes.reset(shrunk);
        }
    }
    return sound;
}

struct SoundFile::State {
    StreamedConversion decoder;
    std::span<const std::byte> pending;  // of the decoder's last part, not read yet
};

SoundFile::SoundFile(std::unique_ptr<State> state) : m_state(std::move(state)) {}

SoundFile::~SoundFile() = default;

std::unique_ptr<SoundFile> SoundFile::open(const std::string& name, const DecodedForm& form) {
    std::string refusal;
    std::optional<SndfileHandle> file = openSound(name, refusal);
    if (!file) {
        log("cannot play %s: %s", name.c_str(), refusal.c_str());
        return nullptr;
    }
    auto state = std::make_unique<State>(State{{std::move(*file), form}, {}});
    if (!state->decoder.converts()) {
        log("cannot play %s: %s", name.c_str(), SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<SoundFile>(new SoundFile(std::move(state)));
}

std::size_t SoundFile::read(std::span<std::byte> bytes) {
    std::size_t given = 0;
    while (given < bytes.size()) {
        if (m_state->pending.empty()) {
            const auto next = m_state->decoder.next();
            if (!next || next->empty()) {
                break;
            }
            m_state->pending = *next;
        }
        const std::size_t taken = std::min(m_state->pending.size(), bytes.size() - given);
        std::ranges::copy(m_state->pending.first(taken), bytes.begin() + static_cast<std::ptrdiff_t>(given));
        m_state->pending = m_state->pending.subspan(taken);
        given += taken;
    }
    return given;
}

void SoundFile::rewind() {
    m_state->decoder.rewind();
    m_state->pending = {};
}

}  // namespace morva
