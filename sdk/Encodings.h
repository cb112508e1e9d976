// The encodings of stored values.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orbeksdk31 {

[[nodiscard]] std::string_view UpToNul(std::string_view text);

[[nodiscard]] std::string base64_encode(std::string_view bytes);
// Reads up to the first character outside the alphabet, needs no padding, and never fails.
[[nodiscard]] std::string base64_decode(std::string_view text);

// XXTEA of a text, as Base64. Texts and keys end at their first NUL.
[[nodiscard]] std::string orbek_xxtea_encrypt(std::string_view text, std::string_view key);
// Empty when the cipher was not made with this key.
[[nodiscard]] std::string orbek_xxtea_decrypt(std::string_view cipher, std::string_view key);

// XXTEA of any bytes, without Base64. The key is cut or zero-filled to a whole one.
[[nodiscard]] std::string orbek_xxtea_encrypt(const char* bytes, std::size_t size, const char* key,
                                              std::size_t keySize);
[[nodiscard]] std::optional<std::string> orbek_xxtea_decrypt(const char* cipher, std::size_t size, const char* key,
                                                             std::size_t keySize);

using XxteaKey = std::array<char, 16>;
[[nodiscard]] std::string orbek_xxtea_encrypt_helper(std::string_view bytes, const XxteaKey& key);
[[nodiscard]] std::optional<std::string> orbek_xxtea_decrypt_helper(std::string_view cipher, const XxteaKey& key);

}  // namespace orbeksdk31
