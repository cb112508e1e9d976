#include "platform/engine/ShownName.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Settings.h"

namespace morva {
namespace {

// Far more than a line of any box shows.
constexpr std::int64_t kMostNameLength = 4096;
constexpr std::int64_t kMostMessageLength = 65536;

bool IsContinuation(char byte) {
    constexpr unsigned char kContinuationMask = 0xC0;
    constexpr unsigned char kContinuation = 0x80;
    return (static_cast<unsigned char>(byte) & kContinuationMask) == kContinuation;
}

template <typename Char>
bool IsControl(Char each) {
    constexpr std::uint32_t kLastControl = 0x1F;
    constexpr std::uint32_t kDelete = 0x7F;
    const auto code = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Char>>(each));
    return code <= kLastControl || code == kDelete;
}

template <typename Char>
std::basic_string<Char> SpacedControlsOf(std::basic_string<Char> text, std::size_t lines) {
    std::size_t line = 1;
    for (Char& each : text) {
        if (each == Char('\n') && ++line <= lines) {
            continue;
        }
        if (IsControl(each)) {
            each = Char(' ');
        }
    }
    return text;
}

template <typename Char>
std::basic_string<Char> OneLineOf(std::basic_string<Char> text) {
    text = SpacedControlsOf(std::move(text), 1);
    std::size_t kept = 0;
    for (const Char each : text) {
        if (each != Char(' ') || (kept > 0 && text[kept - 1] != Char(' '))) {
            text[kept++] = each;
        }
    }
    text.resize(kept > 0 && text[kept - 1] == Char(' ') ? kept - 1 : kept);
    return text;
}

// One character of UTF-8 text: a byte that is no continuation and up to three continuation bytes after it, or a stray
// continuation byte alone. Its code is that of the character where its bytes are well formed, and U+FFFD where not.
struct Character {
    std::size_t length;
    char32_t code;
};

Character CharacterAt(std::string_view text, std::size_t at) {
    constexpr std::size_t kMostContinuations = 3;
    constexpr char32_t kReplacement = 0xFFFD;
    constexpr unsigned kPayloadBits = 6;
    constexpr unsigned char kPayloadMask = 0x3F;
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    while (!IsContinuation(text[at]) && length <= kMostContinuations && at + length < text.size() &&
           IsContinuation(text[at + length])) {
        ++length;
    }
    // The continuations that the leading byte announces, and the bits of the code that it holds.
    constexpr struct {
        unsigned char mask, value, bits;
        std::size_t continuations;
    } kLeads[] = {{0x80, 0x00, 0x7F, 0}, {0xE0, 0xC0, 0x1F, 1}, {0xF0, 0xE0, 0x0F, 2}, {0xF8, 0xF0, 0x07, 3}};
    for (const auto& each : kLeads) {
        if ((lead & each.mask) == each.value) {
            if (length != each.continuations + 1) {
                break;
            }
            char32_t code = lead & each.bits;
            for (std::size_t next = 1; next < length; ++next) {
                code = (code << kPayloadBits) | (static_cast<unsigned char>(text[at + next]) & kPayloadMask);
            }
            return {length, code};
        }
    }
    return {length, kReplacement};
}

bool IsRegionalIndicator(char32_t code) {
    return code >= U'\U0001F1E6' && code <= U'\U0001F1FF';
}

// Whether a character joins the one before it into what is seen as one.
bool JoinsPrevious(char32_t code) {
    constexpr struct {
        char32_t first, last;
    } kJoining[] = {
        {0x0300, 0x036F},   {0x1AB0, 0x1AFF}, {0x20D0, 0x20FF}, {0xFE20, 0xFE2F},  // combining marks
        {0xFE00, 0xFE0F},                                                          // variation selectors
        {0x1F3FB, 0x1F3FF},                                                        // emoji modifiers
        {0x200D, 0x200D},                                                          // the zero-width joiner
    };
    return std::ranges::any_of(kJoining,
                               [code](const auto& range) { return code >= range.first && code <= range.last; });
}

// The ends of the starts of a text within its first `most` characters that end where a character as seen ends, each
// character as `characterAt` reads it.
template <typename Text, typename CharacterReader>
std::vector<std::size_t> SeenEnds(const Text& text, std::size_t most, CharacterReader characterAt) {
    std::vector<std::size_t> ends;
    std::size_t regionalRun = 0;  // the regional indicators that end the text so far
    char32_t previous = 0;
    std::size_t at = 0;
    for (std::size_t characters = 0; at < text.size(); ++characters) {
        const Character next = characterAt(text, at);
        const bool splits = JoinsPrevious(next.code) || previous == U'\u200D' ||
                            (IsRegionalIndicator(next.code) && regionalRun % 2 == 1);
        if (at > 0 && !splits) {
            ends.push_back(at);
        }
        if (characters == most) {
            return ends;
        }
        regionalRun = IsRegionalIndicator(next.code) ? regionalRun + 1 : 0;
        previous = next.code;
        at += next.length;
    }
    if (at > 0) {
        ends.push_back(at);
    }
    return ends;
}

// One wide character is one character.
Character WideCharacterAt(const std::wstring& text, std::size_t at) {
    return {1, static_cast<char32_t>(text[at])};
}

// The first `most` characters of a text, cut where a character as seen ends.
template <typename Char, typename CharacterReader>
std::basic_string<Char> CutToCharacters(std::basic_string<Char> text, std::size_t most, CharacterReader characterAt) {
    const std::vector<std::size_t> ends = SeenEnds(text, most, characterAt);
    text.resize(ends.empty() ? 0 : ends.back());
    return text;
}

std::string CutToCharacters(std::string text, std::size_t most) {
    return CutToCharacters(std::move(text), most, CharacterAt);
}

// The name on one line within MaxNameLength() characters, "…" ending one that was longer.
template <typename Char, typename CharacterReader>
std::basic_string<Char> ShownNameOf(std::basic_string<Char> name, const std::basic_string<Char>& ellipsis,
                                    CharacterReader characterAt) {
    name = OneLineOf(std::move(name));
    const std::size_t most = MaxNameLength();
    const std::size_t length = name.size();
    std::basic_string<Char> whole = CutToCharacters(name, most, characterAt);
    if (whole.size() == length) {
        return whole;
    }
    return CutToCharacters(std::move(name), most - 1, characterAt) + ellipsis;
}

}  // namespace

std::size_t MaxNameLength() {
    return static_cast<std::size_t>(Settings::number(kMaxNameLengthSetting, kDefaultMaxNameLength, kMostNameLength));
}

std::wstring ShownName(std::wstring name) {
    return ShownNameOf(std::move(name), std::wstring(L"\u2026"), WideCharacterAt);
}

std::string ShownName(std::string name) {
    return ShownNameOf(std::move(name), std::string("\u2026"), CharacterAt);
}

std::size_t MaxMessageLength() {
    return static_cast<std::size_t>(
        Settings::number(kMaxMessageLengthSetting, kDefaultMaxMessageLength, kMostMessageLength));
}

std::string ShownMessage(std::string words) {
    return SpacedControls(CutToCharacters(std::move(words), MaxMessageLength()), kMostMessageLines);
}

std::string SpacedControls(std::string text, std::size_t lines) {
    return SpacedControlsOf(std::move(text), lines);
}

std::string OneLine(std::string text) {
    return OneLineOf(std::move(text));
}

std::vector<std::size_t> SeenCharacterEnds(std::string_view text, std::size_t most) {
    return SeenEnds(text, most, CharacterAt);
}

std::string CutShort(std::string_view text) {
    return text.size() > kShownShort ? std::string(text.substr(0, Utf8StartWithin(text, kShownShort))) + "..."
                                     : std::string(text);
}

std::size_t Utf8StartWithin(std::string_view text, std::size_t bytes) {
    if (bytes >= text.size()) {
        return text.size();
    }
    // A character of UTF-8 takes at most four bytes: past three continuations, a stray one stands alone.
    constexpr std::size_t kMostContinuations = 3;
    std::size_t end = bytes;
    while (end > 0 && bytes - end < kMostContinuations && IsContinuation(text[end])) {
        --end;
    }
    return IsContinuation(text[end]) ? bytes : end;
}

}  // namespace morva
