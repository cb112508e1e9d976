#include "platform/engine/audio/SoundFile.h"

#include <algorithm>
#include <climits>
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

std::int64_t maxDecodedBytes() {
    return Settings::number(SoundFile::kMaxDecodedBytesSetting, SoundFile::kDefaultMaxDecodedBytes,
                            SoundFile::kMostDecodedBytes);
}

}  // namespace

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
    if (auto refused = SoundFile::refusalOf(headerOf(file), std::nullopt, 0)) {
        refusal = std::move(*refused);
        return std::nullopt;
    }
    return file;
}

// Converts a sound whole as SDL converts a buffer in one go, a window at a time, so that nothing but a window is held
// beside the buffer of the sound. A window reaches past its core by more than the resampler reads on either side, and
// starts on a frame at which the rates meet (its place times the ratio is a whole frame), so that its core comes out as
// the whole would; where the rates meet too seldom for that, a window's frames are as much as a frame out of phase.
// A window holds at most 2 x 4,096 frames and the resampler's reach on either side, 41 ms at the highest rate that it
// lowers from 384 kHz.
class WindowedConversion {
public:
    // SDL's resampler reads this many frames on either side of a frame, times the ratio where it lowers the rate.
    static constexpr std::int64_t kResamplerReach = 512;
    static constexpr std::int64_t kCoreFrames = 4096;

    WindowedConversion(const SoundHeader& from, const DecodedForm& to) : m_from(from), m_to(to) {
        const std::int64_t meet = from.rate / std::gcd(from.rate, to.rate);
        m_step = meet <= kCoreFrames ? meet : 1;
        const std::int64_t reach =
            from.rate == to.rate ? 0 : kResamplerReach * ((from.rate + to.rate - 1) / to.rate) + 1;
        m_context = roundUp(reach);
        m_core = roundUp(kCoreFrames);
    }

    [[nodiscard]] std::int64_t core() const { return m_core; }
    [[nodiscard]] std::int64_t context() const { return m_context; }

    // Converts the window, which holds the frames from `first` on, and answers what comes out of its core, the
    // `core()` frames from `start`. Its samples are `format`. Nothing when SDL cannot convert them.
    [[nodiscard]] std::optional<std::span<const std::byte>> convert(std::span<const std::byte> window, Uint16 format,
                                                                    std::int64_t first, std::int64_t start) {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(m_from.channels), static_cast<int>(m_from.rate),
                              m_to.format, static_cast<Uint8>(m_to.channels), static_cast<int>(m_to.rate)) < 0) {
            return std::nullopt;
        }
        cvt.len = static_cast<int>(window.size());
        m_work.resize(window.size() * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
        std::ranges::copy(window, m_work.begin());
        cvt.buf = reinterpret_cast<Uint8*>(m_work.data());
        if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) < 0) {
            return std::nullopt;
        }
        const std::size_t converted = cvt.needed != 0 ? static_cast<std::size_t>(cvt.len_cvt) : window.size();
        const auto frameBytes = static_cast<std::size_t>(m_to.channels * SDL_AUDIO_BITSIZE(m_to.format) / CHAR_BIT);
        const std::size_t from = std::min(converted, bytesBetween(first, start, frameBytes));
        const std::size_t to = std::min(converted, bytesBetween(first, start + m_core, frameBytes));
        return std::span<const std::byte>(m_work).subspan(from, std::max(to, from) - from);
    }

private:
    [[nodiscard]] std::int64_t roundUp(std::int64_t frames) const { return (frames + m_step - 1) / m_step * m_step; }

    // What the frames from `first` to `last` come to once converted, as parts of the whole.
    [[nodiscard]] std::size_t bytesBetween(std::int64_t first, std::int64_t last, std::size_t frameBytes) const {
        const auto converted = [this](std::int64_t frame) {
            return static_cast<std::size_t>(static_cast<__int128>(frame) * m_to.rate / m_from.rate);
        };
        return (converted(last) - converted(first)) * frameBytes;
    }

    SoundHeader m_from;
    DecodedForm m_to;
    std::int64_t m_step = 1;  // a window starts on a multiple of it
    std::int64_t m_context = 0;
    std::int64_t m_core = 0;
    std::vector<std::byte> m_work;
};

// Decodes a file and converts it a window at a time. Sixteen-bit samples are handed over as the library reads them,
// and converted only where the form differs.
class WindowedDecoder {
public:
    WindowedDecoder(SndfileHandle file, const DecodedForm& form)
        : m_file(std::move(file)),
          m_conversion(headerOf(m_file), form),
          m_format(SDL_AUDIO_ISFLOAT(form.format) ? AUDIO_F32SYS : AUDIO_S16SYS),
          m_frameBytes(static_cast<std::size_t>(m_file.channels() * SDL_AUDIO_BITSIZE(m_format) / CHAR_BIT)) {}

    // The next part of the sound once converted, which holds until the next call: empty at the end, and nothing when
    // SDL cannot convert it.
    [[nodiscard]] std::optional<std::span<const std::byte>> next() {
        decodeUpTo(m_start + m_conversion.core() + m_conversion.context());
        if (m_first + heldFrames() <= m_start) {
            return std::span<const std::byte>();
        }
        const auto converted = m_conversion.convert(m_window, m_format, m_first, m_start);
        m_start += m_conversion.core();
        // The next window starts its context back from the next core.
        const std::int64_t dropped =
            std::min(std::max<std::int64_t>(m_start - m_conversion.context(), 0) - m_first, heldFrames());
        m_window.erase(m_window.begin(), m_window.begin() + static_cast<std::ptrdiff_t>(dropped * m_frameBytes));
        m_first += dropped;
        return converted;
    }

    void rewind() {
        m_file.seek(0, SEEK_SET);
        m_window.clear();
        m_first = 0;
        m_start = 0;
        m_ended = false;
    }

private:
    [[nodiscard]] std::int64_t heldFrames() const { return static_cast<std::int64_t>(m_window.size() / m_frameBytes); }

    // The samples lie at whole frames from the start of the window's buffer, which is aligned for any type.
    void decodeUpTo(std::int64_t last) {
        if (m_ended || m_first + heldFrames() >= last) {
            return;
        }
        const std::size_t held = m_window.size();
        const sf_count_t more = last - m_first - heldFrames();
        m_window.resize(held + static_cast<std::size_t>(more) * m_frameBytes);
        std::byte* to = m_window.data() + held;
        const sf_count_t frames =
            std::max<sf_count_t>(m_format == AUDIO_F32SYS ? m_file.readf(reinterpret_cast<float*>(to), more)
                                                          : m_file.readf(reinterpret_cast<std::int16_t*>(to), more),
                                 0);
        m_window.resize(held + static_cast<std::size_t>(frames) * m_frameBytes);
        m_ended = frames < more;
    }

    SndfileHandle m_file;
    WindowedConversion m_conversion;
    Uint16 m_format;
    std::size_t m_frameBytes;
    std::vector<std::byte> m_window;  // the frames from m_first on, as decoded
    std::int64_t m_first = 0;
    std::int64_t m_start = 0;  // of the next window's core
    bool m_ended = false;
};

}  // namespace

std::optional<DecodedSound> SoundFile::decodeWhole(const std::string& name, const DecodedForm& form,
                                                   const SoundBudget& held, std::string& refusal) {
    std::optional<SndfileHandle> file = openSound(name, refusal);
    if (!file) {
        return std::nullopt;
    }
    // The library reads no more frames than the header counts, so the header bounds the decoding.
    const SoundHeader header = headerOf(*file);
    auto refused = refusalOf(header, form, maxDecodedBytes());
    if (!refused) {
        refused = held.refusalOf(decodedBytesOf(header, form));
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
    WindowedDecoder decoder(std::move(*file), form);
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
    WindowedDecoder decoder;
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
    return std::unique_ptr<SoundFile>(new SoundFile(std::make_unique<State>(State{{std::move(*file), form}, {}})));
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
