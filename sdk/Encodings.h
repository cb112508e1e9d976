// The encodings of stored values.
#pragma once

#include <string>
#include <string_view>

namespace orbeksdk31 {

[[nodiscard]] std::string_view UpToNul(std::string_view text);

[[nodiscard]] std::string base64_encode(std::string_view bytes);
// Reads up to the first character outside the alphabet, needs no padding, and never fails.
[[nodiscard]] std::string base64_decode(std::string_view text);

// XXTEA of a text, as Base64. Texts and keys end at their first NUL; morva::xxteaEncrypt takes any bytes.
[[nodiscard]] std::string orbek_xxtea_encrypt(std::string_view text, std::string_view key);
// Empty when the cipher was not made with this key.
[[nodiscard]] std::string orbek_xxtea_decrypt(std::string_view cipher, std::string_view key);

}  // namespace orbeksdk31
