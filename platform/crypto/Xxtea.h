#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morva {

// XXTEA over little-endian words, with the plain length as a last word. The key is cut or zero-filled to 16 bytes.
[[nodiscard]] std::string xxteaEncrypt(std::string_view plain, std::string_view key);

// Empty when the length word does not fit, which is how a wrong key nearly always shows.
[[nodiscard]] std::optional<std::string> xxteaDecrypt(std::string_view cipher, std::string_view key);

}  // namespace morva
