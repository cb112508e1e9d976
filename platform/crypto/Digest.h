#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace morva {

// Digests are answered as lower-case hexadecimal text.
[[nodiscard]] std::string md5Hex(std::string_view bytes);
// Whether the text is an MD5 digest as md5Hex answers it: 32 lower-case hexadecimal digits.
[[nodiscard]] bool isMd5Hex(std::string_view text);
// Of the file at exactly this path, read in pieces. Empty when it cannot be read.
[[nodiscard]] std::optional<std::string> md5HexOfFile(const std::string& path);
[[nodiscard]] std::string sha256Hex(std::string_view bytes);
[[nodiscard]] std::string hmacSha1Hex(std::string_view bytes, std::string_view key);
inline constexpr std::size_t kHmacSha256Bytes = 32;
// Its bytes, not as text.
[[nodiscard]] std::string hmacSha256(std::string_view bytes, std::string_view key);

// For secrets: the time that it takes depends on the sizes alone, never on where the texts differ.
[[nodiscard]] bool equalInConstantTime(std::string_view first, std::string_view second);

enum class LetterCase { Lower, Upper };
[[nodiscard]] std::string toHex(std::string_view bytes, LetterCase letters = LetterCase::Lower);

}  // namespace morva
