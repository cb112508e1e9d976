#include "platform/engine/ShownName.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "platform/engine/Settings.h"
#include "platform/engine/TextBreaks.h"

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

// Unicode's stream-safe text has no more than 30 marks after a letter. What is seen as one character keeps no more
// code points than a letter and those, so that a text's length in characters bounds its size.
constexpr std::size_t kMostCodePointsOfACharacter = 31;

// The end of the first `count` code points of the text from `start` to `end`.
std::size_t CodePointsEnd(const std::string& text, std::size_t start, std::size_t end, std::size_t count) {
    auto at = static_cast<std::int32_t>(start);
    for (std::size_t each = 0; each < count && at < static_cast<std::int32_t>(end); ++each) {
        U8_FWD_1(text.data(), at, static_cast<std::int32_t>(end));
    }
    return static_cast<std::size_t>(at);
}

std::size_t CodePointsEnd(const std::wstring& /*text*/, std::size_t start, std::size_t end, std::size_t count) {
    return std::min(end, start + count);
}

// The first `most` characters as seen of a text, whose ends are given, each within kMostCodePointsOfACharacter.
template <typename Char>
std::basic_string<Char> KeptCharacters(const std::basic_string<Char>& text, const std::vector<std::size_t>& ends,
                                       std::size_t most) {
    std::basic_string<Char> kept;
    std::size_t start = 0;
    for (std::size_t index = 0; index < std::min(most, ends.size()); ++index) {
        kept.append(text, start, CodePointsEnd(text, start, ends[index], kMostCodePointsOfACharacter) - start);
        start = ends[index];
    }
    return kept;
}

// A wide name's characters as seen, in its own characters. ICU reads it as UTF-16, in which a code that is no character
// of Unicode stands as the replacement character.
std::vector<std::size_t> SeenEnds(const std::wstring& text, std::size_t most) {
    constexpr UChar32 kReplacement = 0xFFFD;
    std::u16string utf16;
    std::vector<std::size_t> wideAt;  // of each unit of UTF-16, and of the end
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto code = static_cast<std::uint32_t>(text[at]);
        const UChar32 character =
            code <= UCHAR_MAX_VALUE && !U_IS_SURROGATE(code) ? static_cast<UChar32>(code) : kReplacement;
        std::array<char16_t, U16_MAX_LENGTH> units{};
        std::size_t length = 0;
        U16_APPEND_UNSAFE(units.data(), length, character);
        utf16.append(units.data(), length);
        wideAt.insert(wideAt.end(), length, at);
    }
    wideAt.push_back(text.size());
    std::vector<std::size_t> ends = textBreaks(utf16, TextBreak::Character, most);
    for (std::size_t& end : ends) {
        end = wideAt[end];
    }
    return ends;
}

std::vector<std::size_t> SeenEnds(const std::string& text, std::size_t most) {
    return textBreaks(text, TextBreak::Character, most);
}

// The name on one line within MaxNameLength() characters as seen, "…" ending one that was longer.
template <typename Char>
std::basic_string<Char> ShownNameOf(std::basic_string<Char> name, const std::basic_string<Char>& ellipsis) {
    name = OneLineOf(std::move(name));
    const std::size_t most = MaxNameLength();
    const std::vector<std::size_t> ends = SeenEnds(name, most + 1);
    if (ends.size() <= most) {
        return KeptCharacters(name, ends, most);
    }
    return KeptCharacters(name, ends, most - 1) + ellipsis;
}

}  // namespace

std::size_t MaxNameLength() {
    return static_cast<std::size_t>(Settings::number(kMaxNameLengthSetting, kDefaultMaxNameLength, kMostNameLength));
}

std::wstring ShownName(std::wstring name) {
    return ShownNameOf(std::move(name), std::wstring(L"\u2026"));
}

std::string ShownName(std::string name) {
    return ShownNameOf(std::move(name), std::string("\u2026"));
}

std::size_t MaxMessageLength() {
    return static_cast<std::size_t>(
        Settings::number(kMaxMessageLengthSetting, kDefaultMaxMessageLength, kMostMessageLength));
}

std::string ShownMessage(std::string words) {
    const std::size_t most = MaxMessageLength();
    return SpacedControls(KeptCharacters(words, SeenEnds(words, most), most), kMostMessageLines);
}

std::string SpacedControls(std::string text, std::size_t lines) {
    return SpacedControlsOf(std::move(text), lines);
}

std::string OneLine(std::string text) {
    return OneLineOf(std::move(text));
}

std::vector<std::size_t> SeenCharacterEnds(std::string_view text, std::size_t most) {
    return textBreaks(text, TextBreak::Character, most);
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
