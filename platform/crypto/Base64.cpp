/*
 * Converts between bytes and Base64 text through 24-bit groups, each holding three bytes or four
 * characters of six bits. Encoding fills a group from the top and pads a short last one; decoding
 * looks characters up in a table built from the same alphabet and empties the group after every
 * fourth.
 */
#include "platform/crypto/Base64.h"

#include <array>
#include <cstdint>

namespace morva {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kNotInAlphabet = 0xFF;

constexpr auto kValues = [] {
    std::array<std::uint8_t, 256> values{};
    values.fill(kNotInAlphabet);
    for (std::size_t value = 0; value < kAlphabet.size(); ++value) {
        values[static_cast<std::uint8_t>(kAlphabet[value])] = static_cast<std::uint8_t>(value);
    }
    return values;
}();

// Appends the leading bytes of a 24-bit group.
void appendBytes(std::string& bytes, std::uint32_t group, int count) {
    for (int index = 0; index < count; ++index) {
        bytes += static_cast<char>(group >> (16 - 8 * index));
    }
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::string text;
    // Rounded up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::string_view taken = bytes.substr(at, 3);
        std::uint32_t group = 0;
        for (std::size_t index = 0; index < taken.size(); ++index) {
            // Without the cast to unsigned, a byte from 0x80 up could spread its sign over the
            // rest of the group.
            group |= static_cast<std::uint8_t>(taken[index]) << (16 - 8 * index);
        }
        for (std::size_t index = 0; index < 4; ++index) {
            // n bytes need n + 1 characters: one byte gives two characters and two "=".
            text += index <= taken.size() ? kAlphabet[(group >> (18 - 6 * index)) & 0x3F] : '=';
        }
    }
    return text;
}

std::optional<std::string> base64Decode(std::string_view text) {
    const std::size_t padding = text.find('=');
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 2);
    std::uint32_t group = 0;
    int characters = 0;
    for (const char c : text.substr(0, padding)) {
        const std::uint32_t value = kValues[static_cast<std::uint8_t>(c)];
        if (value == kNotInAlphabet) {
            continue;
        }
        group |= value << (18 - 6 * characters);
        if (++characters == 4) {
            appendBytes(bytes, group, 3);
            group = characters = 0;
        }
    }
    if (padding != std::string_view::npos) {
        if (characters == 1) {
            return std::nullopt;
        }
        // Two characters hold one byte and three hold two. With none pending the count is -1, and
        // nothing is appended.
        appendBytes(bytes, group, characters - 1);
    }
    return bytes;
}

}  // namespace morva
