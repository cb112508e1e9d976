#include "desktop/servers/platform/StoreFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/engine/Log.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kLockFileMode = 0644;
// A new store holds sealed passwords: only its owner reads it.
constexpr mode_t kNewFileMode = 0600;
constexpr mode_t kModeBits = 07777;
constexpr char kTemporaryMark[] = ".new-";
constexpr char kTemporaryPattern[] = "XXXXXX";
// How often a busy lock is tried again until the patience is over; then it is waited for.
constexpr std::chrono::milliseconds kLockRetry{20};

std::string Cause() {
    return std::strerror(errno);
}

[[noreturn]] void Fail(const std::string& operation, const std::string& file, const std::string& cause) {
    throw StoreError("cannot " + operation + " " + file + ": " + cause);
}

// Every byte, through interruptions and short writes.
bool WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0 || ::fsync(descriptor) != 0) {
        const std::string cause = Cause();
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        Fail("sync the folder", folder, cause);
    }
    ::close(descriptor);
}

// Whether the name is one that Replace gives its temporaries beside `file`.
bool IsTemporaryOf(const std::string& name, const std::string& file) {
    const std::string prefix = file + kTemporaryMark;
    return name.size() == prefix.size() + std::strlen(kTemporaryPattern) && name.starts_with(prefix);
}

}  // namespace

StoreFile::Lock::Lock(Lock&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

StoreFile::Lock::~Lock() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);  // which unlocks it
    }
}

StoreFile::StoreFile(std::string path, std::chrono::milliseconds lockPatience)
    : m_path(std::move(path)), m_lockPatience(lockPatience) {}

StoreFile::Lock StoreFile::Hold() const {
    const std::string lockFile = m_path + ".lock";
    Lock lock(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kLockFileMode));
    if (lock.m_descriptor < 0) {
        Fail("lock the store with", lockFile, Cause());
    }
    const auto start = std::chrono::steady_clock::now();
    while (::flock(lock.m_descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {
            Fail("lock the store with", lockFile, Cause());
        }
        if (std::chrono::steady_clock::now() - start < m_lockPatience) {
            std::this_thread::sleep_for(kLockRetry);
            continue;
        }
        morva::log("waiting for the lock %s, which another program holds", lockFile.c_str());
        int locked = 0;
        do {
            locked = ::flock(lock.m_descriptor, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            Fail("lock the store with", lockFile, Cause());
        }
        morva::log("took the lock %s after %lld ms", lockFile.c_str(),
                   static_cast<long long>(
                       std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                           .count()));
        break;
    }
    return lock;
}

std::string StoreFile::Target() const {
    std::error_code error;
    if (!fs::is_symlink(m_path, error)) {
        return m_path;
    }
    const fs::path target = fs::canonical(m_path, error);
    if (error) {
        Fail("write the store through the link", m_path, error.message());
    }
    return target.string();
}

void StoreFile::Replace(std::string_view bytes) const {
    const std::string target = Target();
    std::string temporary = target + kTemporaryMark + kTemporaryPattern;
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        Fail("write the store", m_path, "cannot make a file beside it: " + Cause());
    }
    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? old.st_mode & kModeBits : kNewFileMode;
    std::string cause;
    if (!WriteAll(descriptor, bytes) || ::fchmod(descriptor, mode) != 0 || ::fsync(descriptor) != 0) {
        cause = Cause();
    }
    if (::close(descriptor) != 0 && cause.empty()) {
        cause = Cause();
    }
    if (cause.empty() && ::rename(temporary.c_str(), target.c_str()) != 0) {
        cause = Cause();
    }
    if (!cause.empty()) {
        ::unlink(temporary.c_str());
        Fail("write the store", m_path, cause);
    }
    SyncFolder(fs::path(target).parent_path().string());
}

void StoreFile::RemoveTemporaries() const {
    const fs::path target(Target());
    const fs::path folder = target.parent_path();
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!IsTemporaryOf(name, target.filename().string())) {
            continue;
        }
        std::error_code removal;
        fs::remove(entry.path(), removal);
        if (removal) {
            morva::log("cannot remove %s, left by a write of the store that did not finish: %s", entry.path().c_str(),
                       removal.message().c_str());
        } else {
            morva::log("removed %s, left by a write of the store that did not finish", entry.path().c_str());
        }
    }
}

}  // namespace desktop
