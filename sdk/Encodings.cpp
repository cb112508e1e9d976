#include "sdk/Encodings.h"

#include "platform/crypto/Base64.h"
#include "platform/crypto/Xxtea.h"

namespace orbeksdk31 {
namespace {

XxteaKey WholeKey(std::string_view key) {
    XxteaKey whole{};
    key.copy(whole.data(), whole.size());
    return whole;
}

}  // namespace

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
    return base64_encode(orbek_xxtea_encrypt_helper(UpToNul(text), WholeKey(UpToNul(key))));
}

std::string orbek_xxtea_decrypt(std::string_view cipher, std::string_view key) {
    return std::string(UpToNul(orbek_xxtea_decrypt_helper(base64_decode(cipher), WholeKey(UpToNul(key))).value_or("")));
}

std::string orbek_xxtea_encrypt(const char* bytes, std::size_t size, const char* key, std::size_t keySize) {
    return orbek_xxtea_encrypt_helper({bytes, size}, WholeKey({key, keySize}));
}

std::optional<std::string> orbek_xxtea_decrypt(const char* cipher, std::size_t size, const char* key,
                                               std::size_t keySize) {
    return orbek_xxtea_decrypt_helper({cipher, size}, WholeKey({key, keySize}));
}

std::string orbek_xxtea_encrypt_helper(std::string_view bytes, const XxteaKey& key) {
    return morva::xxteaEncrypt(bytes, {key.data(), key.size()});
}

std::optional<std::string> orbek_xxtea_decrypt_helper(std::string_view cipher, const XxteaKey& key) {
    return morva::xxteaDecrypt(cipher, {key.data(), key.size()});
}

}  // namespace orbeksdk31
