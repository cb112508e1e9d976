/*
 * Converts text to and from percent-encoding byte by byte, so a multi-byte character becomes
 * several escapes.
 */
#include "platform/engine/net/Url.h"

#include <charconv>

#include "platform/engine/Log.h"

namespace morva {
namespace {

bool isUnreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("-._~").find(c) != std::string_view::npos;
}

}  // namespace

std::string percentEncode(std::string_view text) {
    std::string encoded;
    for (const char c : text) {
        // The cast keeps a byte above 0x7F from becoming a negative number, which would print as
        // more than two digits.
        encoded += isUnreserved(c) ? std::string(1, c) : formatText("%%%02X", static_cast<unsigned char>(c));
    }
    return encoded;
}

std::string percentDecode(std::string_view text) {
    std::string decoded;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::string_view digits = text.substr(at + 1, 2);
        unsigned char byte = 0;
        // In "%4G" the number ends after one digit, so the count of 2 fails; "%41" gives "A".
        if (text[at] == '%' && std::from_chars(digits.begin(), digits.end(), byte, 16).ptr - digits.begin() == 2) {
            decoded += static_cast<char>(byte);
            at += 2;
        } else {
            decoded += text[at] == '+' ? ' ' : text[at];
        }
    }
    return decoded;
}

}  // namespace morva
