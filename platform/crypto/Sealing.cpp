#include "platform/crypto/Sealing.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <cryptopp/aes.h>
#include <cryptopp/gcm.h>
#include <cryptopp/osrng.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Digest.h"
#include "platform/engine/Descriptor.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/OwnFile.h"
#include "platform/engine/SetAside.h"
#include "platform/engine/Settings.h"

namespace morva {
namespace {

constexpr char kKeyFile[] = "install.key";
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
// How often the key file is looked at again when another program made, replaced or set it aside meanwhile.
constexpr int kKeyLooks = 8;
// How long another program's lock of a key of another size is waited for: it only moves the file aside, and one that
// holds it longer is stopped, or is another kind of program.
constexpr char kLockWaitSetting[] = "installationKey.lockWaitMilliseconds";
constexpr std::int64_t kDefaultLockWaitMilliseconds = 5'000;
constexpr auto kLockPollInterval = std::chrono::milliseconds(10);

using Cipher = CryptoPP::GCM<CryptoPP::AES>;

std::mutex g_keyMutex;

CryptoPP::byte* bytesOf(std::string& text) {
    return reinterpret_cast<CryptoPP::byte*>(text.data());
}

const CryptoPP::byte* bytesOf(std::string_view text) {
    return reinterpret_cast<const CryptoPP::byte*>(text.empty() ? "" : text.data());
}

std::string keyPath() {
    return FileUtils::getInstance()->getWritablePath() + kKeyFile;
}

// Never more than a key's size is held, whatever size the file has.
std::optional<std::string> readKey() {
    OwnFile key = readOwnFile(keyPath(), kKeySize);
    if (key.state == OwnFileState::Failed) {
        log("cannot read the installation key %s: %s", keyPath().c_str(), key.cause.c_str());
    }
    return key.state == OwnFileState::Whole && key.bytes.size() == kKeySize ? std::optional(std::move(key.bytes))
                                                                            : std::nullopt;
}

std::function<void(KeyStep)> g_keyStepHook;  // for tests

void reachKeyStep(KeyStep step) {
    if (g_keyStepHook) {
        g_keyStepHook(step);
    }
}

// The draft is a temporary of the file manager's, which only its owner may read, held as this program's own from its
// making until its name is gone, so that another program's start never takes it meanwhile; the key appears whole or
// not at all. A link, unlike a rename, replaces nothing: of two programs that make the key of one folder at once, one
// keeps its key and the other takes that one, so that each can open what the other seals. False when another
// program's came first.
bool linkNewKey(const std::string& path, const std::string& key) {
    FileUtils& files = *FileUtils::getInstance();
    std::error_code drafting;
    const std::optional<std::string> draft = files.writeTemporaryFile(path, key, drafting);
    if (!draft) {
        throw std::system_error(drafting);
    }
    reachKeyStep(KeyStep::Drafted);
    const int error = ::link(draft->c_str(), path.c_str()) == 0 ? 0 : errno;
    ::unlink(draft->c_str());
    files.letGo(*draft);
    if (error != 0 && error != EEXIST) {
        throw std::system_error(error, std::generic_category());
    }
    return error == 0;
}

// Whether the path still names the open file, which no other program has set aside or replaced since.
bool stillNames(const std::string& path, const struct stat& opened) {
    struct stat now {};
    return ::lstat(path.c_str(), &now) == 0 && now.st_dev == opened.st_dev && now.st_ino == opened.st_ino;
}

// Takes the flock of the open key file, or throws with the cause once `deadline` has passed while another holds it.
void lockBefore(int file, std::chrono::steady_clock::time_point deadline, std::chrono::milliseconds wait) {
    while (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {
            throw std::system_error(errno, std::generic_category());
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            throw std::runtime_error(formatText("another program holds it, and did not let it go within %lld ms",
                                                static_cast<long long>(wait.count())));
        }
        std::this_thread::sleep_for(kLockPollInterval);
    }
}

// What each look at the key file finds is read from one open file, never from the path again, for another program
// may make, replace or set aside the key in between. A file of another size may still hold all that opens what the key
// sealed, so it is set aside, under a lock of its own so that of two programs only one moves it.
std::optional<std::string> keyForSealing() {
    const std::lock_guard lock(g_keyMutex);
    const std::string path = keyPath();
    const std::chrono::milliseconds wait(
        Settings::number(kLockWaitSetting, kDefaultLockWaitMilliseconds, Settings::kLongestMilliseconds));
    const std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + wait;
    try {
        for (int look = 0; look < kKeyLooks; ++look) {
            const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a FIFO does not wait
            const int openError = errno;
            reachKeyStep(KeyStep::Looked);
            if (file < 0) {
                if (openError != ENOENT) {
                    throw std::system_error(openError, std::generic_category());
                }
                if (const std::string key = randomBytes(kKeySize); linkNewKey(path, key)) {
                    return key;
                }
                continue;  // another program's came first
            }
            const Descriptor closing(file);
            struct stat opened {};
            if (::fstat(file, &opened) != 0) {
                throw std::system_error(errno, std::generic_category());
            }
            if (!S_ISREG(opened.st_mode)) {
                throw std::runtime_error("it is no file");
            }
            if (static_cast<std::size_t>(opened.st_size) == kKeySize) {
                // A whole key is never replaced, so the path still names it. One that cannot be read just now is not
                // replaced either: that would lose what it has sealed.
                return readKey();
            }
            lockBefore(file, deadline, wait);
            if (stillNames(path, opened) && !setAside(path, formatText("it is no key of %zu bytes", kKeySize))) {
                return std::nullopt;
            }
        }
        throw std::runtime_error(formatText("other programs changed it %d times while it was looked at", kKeyLooks));
    } catch (const std::exception& failure) {
        log("cannot make the installation key %s: %s", path.c_str(), failure.what());
    }
    return std::nullopt;
}

}  // namespace

std::string randomBytes(std::size_t size) {
    std::string bytes(size, '\0');
    CryptoPP::OS_GenerateRandomBlock(false, bytesOf(bytes), size);
    return bytes;
}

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

void setKeyStepHookForTests(std::function<void(KeyStep)> hook) {
    const std::lock_guard lock(g_keyMutex);
    g_keyStepHook = std::move(hook);
}

}  // namespace morva
