#include "desktop/servers/platform/StoreFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/engine/Descriptor.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/SetAside.h"
#include "platform/engine/Settings.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kOwnerOnly = 0600;
constexpr mode_t kModeBits = 07777;
constexpr char kLockSuffix[] = ".lock";
// Beside the file: what FileUtils names its temporaries, and what earlier versions named theirs.
constexpr const char* kTemporaryMarks[] = {".tmp-", ".new-"};
constexpr std::size_t kTemporaryLetters = 6;
constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

std::mutex g_faultMutex;
StoreFile::Fault g_fault;

// The errno that a test makes the step fail with; 0 for none.
int InjectedFault(StoreFile::Step step) {
    const std::lock_guard lock(g_faultMutex);
    return g_fault ? g_fault(step) : 0;
}

// Runs the call unless a test makes the step fail, which then sets errno and answers -1.
template <typename Call>
int Run(StoreFile::Step step, Call call) {
    if (const int fault = InjectedFault(step)) {
        errno = fault;
        return -1;
    }
    return call();
}

std::string Cause() {
    return std::strerror(errno);
}

[[noreturn]] void Fail(const std::string& operation, const std::string& file, const std::string& cause) {
    throw StoreError("cannot " + operation + " " + file + ": " + cause);
}

StoreFile::Identity IdentityOf(const struct stat& status) {
    return {
        .device = status.st_dev,
        .inode = status.st_ino,
        .size = status.st_size,
        .changed = std::int64_t{status.st_ctim.tv_sec} * kNanosecondsPerSecond + status.st_ctim.tv_nsec,
    };
}

// False, with errno, when the file cannot be read whole.
bool ReadAll(int descriptor, std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t read =
            Run(StoreFile::Step::Read, [&] { return ::read(descriptor, bytes.data() + done, bytes.size() - done); });
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read <= 0) {
            if (read == 0) {
                errno = ENODATA;  // shorter than it was a moment ago
            }
            return false;
        }
        done += static_cast<std::size_t>(read);
    }
    return true;
}

// A failure here leaves the change in the file, which a power cut may yet take back.
void SyncFolder(const std::string& folder, const std::string& file) {
    const morva::Descriptor descriptor(
        Run(StoreFile::Step::SyncFolder, [&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
    if (descriptor.get() < 0 || Run(StoreFile::Step::SyncFolder, [&] { return ::fsync(descriptor.get()); }) != 0) {
        morva::log("the change is in %s, but its folder %s cannot be synced: %s; a power cut may take it back",
                   file.c_str(), folder.c_str(), Cause().c_str());
    }
}

// Whether the name is one of a temporary beside `file`.
bool IsTemporaryOf(const std::string& name, const std::string& file) {
    for (const char* mark : kTemporaryMarks) {
        const std::string prefix = file + mark;
        if (name.size() == prefix.size() + kTemporaryLetters && name.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

}  // namespace

StoreFile::StoreFile(std::string path, std::int64_t maxBytes) : m_path(std::move(path)), m_maxBytes(maxBytes) {}

void StoreFile::SetFaultForTests(Fault fault) {
    const std::lock_guard lock(g_faultMutex);
    g_fault = std::move(fault);
}

StoreFile::Lock StoreFile::Hold() const {
    const std::string lockFile = m_path + kLockSuffix;
    const morva::LockWaits waits{
        .sinceMark = std::chrono::milliseconds(
            morva::Settings::number(kLockWaitSetting, kLockWaitMilliseconds, morva::Settings::kLongestMilliseconds)),
        .most = std::chrono::milliseconds(morva::Settings::number(kLockMostWaitSetting, kLockMostWaitMilliseconds,
                                                                  morva::Settings::kLongestMilliseconds)),
    };
    std::optional<morva::FileLock> held;
    try {
        held.emplace(morva::FileLock::take(lockFile, waits, std::chrono::steady_clock::now(), [] {
            return std::error_code(InjectedFault(Step::Lock), std::generic_category());
        }));
    } catch (const morva::LockFailure& failure) {
        Fail("lock the store with", lockFile, failure.cause());
    } catch (const morva::LockHeldElsewhere& elsewhere) {
        throw StoreHeldElsewhere("cannot lock the store with " + lockFile + ": " + elsewhere.what());
    }
    // Earlier versions let anyone open it, and so hold every change up.
    bool isOwnersAlone = false;
    held->withDescriptor([&](int file) {
        struct stat status {};
        isOwnersAlone = ::fstat(file, &status) == 0 &&
                        ((status.st_mode & kModeBits) == kOwnerOnly || ::fchmod(file, kOwnerOnly) == 0);
    });
    if (!isOwnersAlone) {
        Fail("make the lock its owner's alone:", lockFile, Cause());
    }
    return Lock(std::move(*held));
}

std::optional<StoreFile::Identity> StoreFile::Look() const {
    struct stat status {};
    if (::stat(m_path.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        Fail("look at the store", m_path, Cause());
    }
    return IdentityOf(status);
}

std::optional<StoreFile::Contents> StoreFile::Read() const {
    // Not blocking, so that a pipe in its place is not waited on.
    const morva::Descriptor file(
        Run(Step::Open, [&] { return ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }));
    if (file.get() < 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        Fail("read the store", m_path, Cause());
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        Fail("read the store", m_path, Cause());
    }
    Contents contents{.identity = IdentityOf(status)};
    if (!S_ISREG(status.st_mode)) {
        contents.refusal = "it is no file";
        return contents;
    }
    if (status.st_size > m_maxBytes) {
        contents.refusal = morva::formatText("it is longer than %lld bytes, the most that a store holds",
                                             static_cast<long long>(m_maxBytes));
        return contents;
    }
    contents.bytes.resize(static_cast<std::size_t>(status.st_size));
    if (!ReadAll(file.get(), contents.bytes)) {
        Fail("read the store", m_path, Cause());
    }
    return contents;
}

void StoreFile::SetAside(const std::string& cause) const {
    if (!morva::setAside(m_path, cause)) {
        Fail("set aside the store", m_path, "it cannot be moved (the line before says why)");
    }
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

std::optional<StoreFile::Identity> StoreFile::Replace(std::string_view bytes) const {
    // What the next read would take for no store, and set aside with every account in it.
    if (static_cast<std::int64_t>(bytes.size()) > m_maxBytes) {
        Fail("write the store", m_path,
             morva::formatText("it would be %zu bytes, longer than the %lld that a store holds", bytes.size(),
                               static_cast<long long>(m_maxBytes)));
    }
    const std::string target = Target();
    std::error_code error;
    std::optional<std::string> temporary;
    if (const int fault = InjectedFault(Step::Write)) {
        error.assign(fault, std::generic_category());
    } else {
        // Made by mkostemp, so its owner's alone.
        temporary = morva::FileUtils::getInstance()->writeTemporaryFile(target, bytes, error);
    }
    if (!temporary) {
        Fail("write the store", m_path, error.message());
    }
    const int renamed = Run(Step::Rename, [&] { return ::rename(temporary->c_str(), target.c_str()); });
    const std::string cause = Cause();
    if (renamed != 0) {
        ::unlink(temporary->c_str());
    }
    morva::FileUtils::getInstance()->letGo(*temporary);
    if (renamed != 0) {
        Fail("write the store", m_path, cause);
    }
    SyncFolder(fs::path(target).parent_path().string(), m_path);
    struct stat status {};
    return ::stat(target.c_str(), &status) == 0 ? std::optional(IdentityOf(status)) : std::nullopt;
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
