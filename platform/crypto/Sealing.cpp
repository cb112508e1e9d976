#include "platform/crypto/Sealing.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include <cryptopp/aes.h>
#include <cryptopp/gcm.h>
#include <cryptopp/osrng.h>
#include <unistd.h>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Digest.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/SetAside.h"

namespace morva {
namespace {

constexpr char kKeyFile[] = "install.key";
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

using Cipher = CryptoPP::GCM<CryptoPP::AES>;

std::mutex g_keyMutex;

CryptoPP::byte* bytesOf(std::string& text) {
    return reinterpret_cast<CryptoPP::byte*>(text.data());
}

const CryptoPP::byte* bytesOf(std::string_view text) {
    return reinterpret_cast<const CryptoPP::byte*>(text.empty() ? "" : text.data());
}

// From the system, never from the engine's generator, which can be seeded.
std::string randomBytes(std::size_t size) {
    std::string bytes(size, '\0');
    CryptoPP::OS_GenerateRandomBlock(false, bytesOf(bytes), size);
    return bytes;
}

std::string keyPath() {
    return FileUtils::getInstance()->getWritablePath() + kKeyFile;
}

std::optional<std::string> readKey() {
    const std::optional<std::string> key = FileUtils::getInstance()->readFile(keyPath());
    return key && key->size() == kKeySize ? key : std::nullopt;
}

// mkstemp makes a file that is its owner's alone from the start, and the key appears whole or not at all. A link,
// unlike a rename, replaces nothing: of two programs that make the key of one folder at once, one keeps its key and
// the other takes that one, so that each can open what the other seals.
std::optional<std::string> makeKey() {
    const std::string key = randomBytes(kKeySize);
    const std::string path = keyPath();
    std::string draft = path + ".tmp-XXXXXX";  // the next start removes it, as it does other temporaries
    const int file = ::mkstemp(draft.data());
    std::optional<std::string> made;
    if (file >= 0 && ::write(file, key.data(), kKeySize) == ssize_t{kKeySize} && ::fsync(file) == 0) {
        if (::link(draft.c_str(), path.c_str()) == 0) {
            made = key;
        } else if (errno == EEXIST) {
            // Another program's, made since the size was looked at; a damaged one opens nothing, so it is replaced.
            made = readKey();
            if (!made && ::rename(draft.c_str(), path.c_str()) == 0) {
                made = key;
            }
        }
    }
    if (!made) {
        log("cannot make the installation key %s: %s", path.c_str(), std::strerror(errno));
    }
    if (file >= 0) {
        ::close(file);
        ::unlink(draft.c_str());
    }
    return made;
}

std::optional<std::string> keyForSealing() {
    const std::lock_guard lock(g_keyMutex);
    // A whole key that cannot be read just now is not replaced: that would lose what it has sealed.
    std::error_code absent;
    if (std::filesystem::file_size(keyPath(), absent) == kKeySize) {
        return readKey();
    }
    // A file of another size may still hold all that opens what the key sealed, so it is kept.
    std::error_code error;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(keyPath(), error)) &&
        !setAside(keyPath(), formatText("it is no key of %zu bytes", kKeySize))) {
        return std::nullopt;
    }
    return makeKey();
}

}  // namespace

// The nonce, the cipher text, the tag.
std::optional<std::string> sealSecret(std::string_view secret, std::string_view purpose) {
    std::optional<std::string> key = keyForSealing();
    if (!key) {
        return std::nullopt;
    }
    std::string sealed = randomBytes(kNonceSize);
    sealed.resize(kNonceSize + secret.size() + kTagSize);
    CryptoPP::byte* const nonce = bytesOf(sealed);
    CryptoPP::byte* const body = nonce + kNonceSize;
    Cipher::Encryption cipher;
    cipher.SetKeyWithIV(bytesOf(*key), kKeySize, nonce, kNonceSize);
    cipher.EncryptAndAuthenticate(body, body + secret.size(), kTagSize, nonce, kNonceSize, bytesOf(purpose),
                                  purpose.size(), bytesOf(secret), secret.size());
    return base64Encode(sealed);
}

std::optional<std::string> unsealSecret(std::string_view sealed, std::string_view purpose) {
    std::optional<std::string> bytes = base64Decode(sealed);
    std::optional<std::string> key = readKey();
    if (!bytes || !key || bytes->size() < kNonceSize + kTagSize) {
        return std::nullopt;
    }
    std::string secret(bytes->size() - kNonceSize - kTagSize, '\0');
    const CryptoPP::byte* const nonce = bytesOf(*bytes);
    const CryptoPP::byte* const body = nonce + kNonceSize;
    Cipher::Decryption cipher;
    cipher.SetKeyWithIV(bytesOf(*key), kKeySize, nonce, kNonceSize);
    const bool authentic = cipher.DecryptAndVerify(bytesOf(secret), body + secret.size(), kTagSize, nonce, kNonceSize,
                                                   bytesOf(purpose), purpose.size(), body, secret.size());
    return authentic ? std::optional(secret) : std::nullopt;
}

std::optional<std::string> installationMac(std::string_view bytes, std::string_view purpose) {
    const std::optional<std::string> key = keyForSealing();
    if (!key) {
        return std::nullopt;
    }
    // A key of its own for each purpose, so that no MAC is ever one of the cipher's or of another purpose.
    return hmacSha256(bytes, hmacSha256(std::string("mac for ").append(purpose), *key));
}

}  // namespace morva
