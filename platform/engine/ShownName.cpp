#include "platform/engine/ShownName.h"

#include <algorithm>
#include <utility>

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

// The first `most` characters of UTF-8 text, cut at a character's start.
std::string CutToCharacters(std::string name, std::size_t most) {
    // A character of UTF-8 is a leading byte and up to three continuation bytes.
    constexpr int kMostContinuations = 3;
    std::size_t characters = 0;
    int continuations = kMostContinuations;
    for (std::size_t index = 0; index < name.size(); ++index) {
        const bool continues = IsContinuation(name[index]) && continuations < kMostContinuations;
        continuations = continues ? continuations + 1 : IsContinuation(name[index]) ? kMostContinuations : 0;
        if (!continues && ++characters > most) {
            name.resize(index);
            break;
        }
    }
    return name;
}

}  // namespace

std::size_t MaxNameLength() {
    return static_cast<std::size_t>(Settings::number(kMaxNameLengthSetting, kDefaultMaxNameLength, kMostNameLength));
}

std::wstring ShownName(std::wstring name) {
    const std::size_t most = MaxNameLength();
    if (name.size() > most) {
        name.resize(most - 1);
        name += L'\u2026';
    }
    return name;
}

std::string ShownName(std::string name) {
    const std::size_t most = MaxNameLength();
    const std::size_t length = name.size();
    std::string whole = CutToCharacters(name, most);
    if (whole.size() == length) {
        return whole;
    }
    return CutToCharacters(std::move(name), most - 1) + "\u2026";
}

std::size_t MaxMessageLength() {
    return static_cast<std::size_t>(
        Settings::number(kMaxMessageLengthSetting, kDefaultMaxMessageLength, kMostMessageLength));
}

std::string ShownMessage(std::string words) {
    constexpr unsigned char kLastControl = 0x1F;
    constexpr unsigned char kDelete = 0x7F;
    words = CutToCharacters(std::move(words), MaxMessageLength());
    std::size_t lines = 1;
    for (char& byte : words) {
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '\n' && ++lines <= kMostMessageLines) {
            continue;
        }
        if (code <= kLastControl || code == kDelete) {
            byte = ' ';
        }
    }
    return words;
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
