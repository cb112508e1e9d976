/*
 * Computes digests and keyed digests with Crypto++ and gives them as hexadecimal text or raw
 * bytes. Most of the functions set up a hash object and let finish add the last bytes, close the
 * digest and turn it into text. The file digest feeds its object piece by piece first, so finish
 * has nothing more to add.
 */
#include "platform/crypto/Digest.h"

#include <algorithm>
#include <array>
#include <fstream>

// Must stand before the include of md5.h, which expects it from code that uses the Weak namespace.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1  // MD5 is the patch server's format
#include <cryptopp/hmac.h>
#include <cryptopp/md5.h>
#include <cryptopp/misc.h>
#include <cryptopp/sha.h>

namespace morva {
namespace {

const CryptoPP::byte* asBytes(std::string_view text) {
    // An empty view may hold a null pointer, so a valid address is given in its place.
    return reinterpret_cast<const CryptoPP::byte*>(text.empty() ? "" : text.data());
}

std::string finish(CryptoPP::HashTransformation& hash, std::string_view lastBytes = {}) {
    std::string digest(hash.DigestSize(), '\0');
    hash.CalculateDigest(reinterpret_cast<CryptoPP::byte*>(digest.data()), asBytes(lastBytes), lastBytes.size());
    return toHex(digest);
}

}  // namespace

std::string md5Hex(std::string_view bytes) {
    CryptoPP::Weak::MD5 hash;
    return finish(hash, bytes);
}

std::string sha256Hex(std::string_view bytes) {
    CryptoPP::SHA256 hash;
    return finish(hash, bytes);
}

bool isMd5Hex(std::string_view text) {
    constexpr std::size_t kDigits = 32;
    return text.size() == kDigits && std::ranges::all_of(text, [](char digit) {
               return (digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f');
           });
}

std::optional<std::string> md5HexOfFile(const std::string& path) {
    CryptoPP::Weak::MD5 hash;
    std::ifstream file(path, std::ios::binary);
    std::array<char, 64 * 1024> chunk;
    while (file) {
        // The last read usually comes up short and fails the stream, but gcount still tells how
        // many bytes arrived, and they are hashed before the loop ends.
        const auto size = static_cast<std::size_t>(file.read(chunk.data(), chunk.size()).gcount());
        hash.Update(asBytes({chunk.data(), size}), size);
    }
    // A file that never opened has failed without reaching its end, so it gives nothing rather
    // than the digest of no bytes.
    return file.eof() ? std::optional(finish(hash)) : std::nullopt;
}

std::string hmacSha1Hex(std::string_view bytes, std::string_view key) {
    CryptoPP::HMAC<CryptoPP::SHA1> hash(asBytes(key), key.size());
    return finish(hash, bytes);
}

std::string hmacSha256(std::string_view bytes, std::string_view key) {
    CryptoPP::HMAC<CryptoPP::SHA256> hash(asBytes(key), key.size());
    std::string digest(hash.DigestSize(), '\0');
    hash.CalculateDigest(reinterpret_cast<CryptoPP::byte*>(digest.data()), asBytes(bytes), bytes.size());
    return digest;
}

bool equalInConstantTime(std::string_view first, std::string_view second) {
    // The sizes are compared first because VerifyBufsEqual takes a single length for both buffers.
    return first.size() == second.size() && CryptoPP::VerifyBufsEqual(asBytes(first), asBytes(second), first.size());
}

std::string toHex(std::string_view bytes, LetterCase letters) {
    const std::string_view digits = letters == LetterCase::Lower ? "0123456789abcdef" : "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    // Unsigned, so that the shift gives an index from 0 to 15: the byte 0xAF becomes "af".
    for (const unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

}  // namespace morva
