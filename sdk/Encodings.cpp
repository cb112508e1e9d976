#include "sdk/Encodings.h"

#include "platform/crypto/Base64.h"
#include "platform/crypto/Xxtea.h"

namespace orbeksdk31 {

std::string_view UpToNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

std::string base64_encode(std::string_view bytes) {
    return morva::base64Encode(bytes);
}

std::string base64_decode(std::string_view text) {
    constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    constexpr std::size_t kGroupSize = 4;
    std::string digits(text.substr(0, text.find_first_not_of(kAlphabet)));
    if (digits.size() % kGroupSize == 1) {
        digits.pop_back();
    }
    return morva::base64Decode(digits + '=').value_or("");
}

std::string orbek_xxtea_encrypt(std::string_view text, std::string_view key) {
    return base64_encode(morva::xxteaEncrypt(UpToNul(text), UpToNul(key)));
}

std::string orbek_xxtea_decrypt(std::string_view cipher, std::string_view key) {
    return std::string(UpToNul(morva::xxteaDecrypt(base64_decode(cipher), UpToNul(key)).value_or("")));
}

}  // namespace orbeksdk31
