/*
 * Encrypts and decrypts text with XXTEA on a vector of 32-bit words. Encryption appends the plain
 * length as a word, mixes all words in place for a number of rounds and returns them as bytes.
 * Decryption runs the same steps backwards and uses the recovered length to check the result and
 * cut the zero filling.
 */
#include "platform/crypto/Xxtea.h"

#include <bit>
#include <cstdint>
#include <vector>

// Crypto++ has this cipher too, but reads its words big-endian; the stored data is little-endian.

namespace morva {
namespace {

// Words are copied to and from bytes as they lie in memory, which gives the stored order only on
// such a machine.
static_assert(std::endian::native == std::endian::little);

using Words = std::vector<std::uint32_t>;

constexpr std::uint32_t kDelta = 0x9E3779B9;
constexpr std::size_t kKeyBytes = 16;

Words toWords(std::string_view bytes) {
    // Rounded up, with zeros in the unused bytes: 5 bytes take 2 words.
    Words words((bytes.size() + 3) / 4);
    bytes.copy(reinterpret_cast<char*>(words.data()), bytes.size());
    return words;
}

std::string toBytes(const Words& words, std::size_t size) {
    return {reinterpret_cast<const char*>(words.data()), size};
}

Words keyWords(std::string_view key) {
    Words words = toWords(key.substr(0, kKeyBytes));
    words.resize(kKeyBytes / 4);
    return words;
}

std::uint32_t roundsFor(const Words& words) {
    // Short data gets more rounds: 2 words take 6 + 52 / 2 = 32, and more than 52 words take 6.
    return words.size() < 2 ? 0 : 6 + 52 / words.size();
}

// What a round adds to the word at `index`, from its two neighbours.
std::uint32_t mix(const Words& words, std::size_t index, std::uint32_t sum, const Words& key) {
    // The words form a ring: the first one's left neighbour is the last, and the last one's right
    // neighbour is the first.
    const std::uint32_t z = words[(index == 0 ? words.size() : index) - 1];
    const std::uint32_t y = words[index + 1 == words.size() ? 0 : index + 1];
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(index ^ (sum >> 2)) & 3] ^ z));
}

}  // namespace

std::string xxteaEncrypt(std::string_view plain, std::string_view key) {
    const Words schedule = keyWords(key);
    Words words = toWords(plain);
    words.push_back(static_cast<std::uint32_t>(plain.size()));
    for (std::uint32_t round = 1; round <= roundsFor(words); ++round) {
        for (std::size_t index = 0; index < words.size(); ++index) {
            words[index] += mix(words, index, round * kDelta, schedule);
        }
    }
    return toBytes(words, words.size() * 4);
}

std::optional<std::string> xxteaDecrypt(std::string_view cipher, std::string_view key) {
    const Words schedule = keyWords(key);
    Words words = toWords(cipher);
    if (words.size() < 2) {
        return std::nullopt;
    }
    for (std::uint32_t round = roundsFor(words); round > 0; --round) {
        // Strictly the reverse of encryption's order, so that each word sees the neighbours it was
        // mixed with.
        for (std::size_t index = words.size(); index-- > 0;) {
            words[index] -= mix(words, index, round * kDelta, schedule);
        }
    }
    const std::size_t size = words.back();
    // Also keeps toBytes within the words: with 3 words, only a size from 5 to 8 passes.
    if ((size + 3) / 4 != words.size() - 1) {
        return std::nullopt;
    }
    return toBytes(words, size);
}

}  // namespace morva
