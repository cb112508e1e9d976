#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/FileLock.h"

namespace desktop {

// Why a store cannot be locked, read or written: names the operation, the file and the cause.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The lock is held by another program, which did not let it go within the wait.
class StoreHeldElsewhere : public StoreError {
public:
    using StoreError::StoreError;
};

// The file of a store that several programs share, which each replaces whole under a lock of the file's own (the
// file's name with ".lock", a morva::FileLock). The file, its lock and its temporaries are their owner's alone. Safe on
// any thread; a lock belongs to the thread that took it.
class StoreFile {
public:
    // Of the settings: how long another program's hold of the lock is waited for (morva::LockWaits), from the later of
    // the first try and its holder's last mark, and in all.
    static constexpr char kLockWaitSetting[] = "platform.lockWaitMilliseconds";
    static constexpr std::int64_t kLockWaitMilliseconds = 5'000;
    static constexpr char kLockMostWaitSetting[] = "platform.lockMostWaitMilliseconds";
    static constexpr std::int64_t kLockMostWaitMilliseconds = 60'000;

    // Which file stands under the path, and as of when: another program's write gives another.
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t changed = 0;  // in nanoseconds, of the file's last change
        bool operator==(const Identity&) const = default;
    };

    // What a read found.
    struct Contents {
        std::string bytes;
        Identity identity;
        std::string refusal;  // not empty: read whole, it is no store, for this reason, and `bytes` is empty
    };

    // The steps of the file's operations, where a test can make the system fail.
    enum class Step { Lock, Open, Read, Write, Rename, SyncFolder };
    // Answers the errno that the step fails with, or 0 to let it run.
    using Fault = std::function<int(Step)>;

    // Holds the store for this program while it lives.
    class Lock {
    public:
        Lock(Lock&& other) noexcept = default;
        Lock& operator=(Lock&&) = delete;
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        friend class StoreFile;
        explicit Lock(morva::FileLock file) : m_file(std::move(file)) {}
        morva::FileLock m_file;
    };

    // A file past `maxBytes` is no store that this program wrote.
    StoreFile(std::string path, std::int64_t maxBytes);

    [[nodiscard]] const std::string& Path() const { return m_path; }

    // Waits for another program that holds the lock as long as the settings say: for one that lives, which marks it,
    // and not for one that is stopped, or that marks nothing. Throws StoreError, naming the cause, when it cannot be
    // taken: another holder (StoreHeldElsewhere), or a lock file that cannot be opened or locked.
    [[nodiscard]] Lock Hold() const;

    // Of the file as it is now; empty when there is none. Throws StoreError when it cannot be looked at.
    [[nodiscard]] std::optional<Identity> Look() const;
    // The whole file, with the identity of what was read; empty when there is none. A file that is not a file, or that
    // is past the limit, is read as no store. Throws StoreError, naming the cause, when it cannot be read whole.
    [[nodiscard]] std::optional<Contents> Read() const;

    // Moves the file out of the way, with a line that names it, the cause and where it went. Throws StoreError when it
    // has to stay. Under the lock.
    void SetAside(const std::string& cause) const;

    // Writes the bytes to a temporary beside the file, synced, renames it over the file and syncs the folder, so that a
    // crash leaves the old file or the new one. Through a symbolic link, the file that it names is replaced. Throws
    // StoreError, leaving the file as it was, when the bytes are past the limit or the rename has not been done; once
    // it has, the change is in the file and a failure to sync the folder is only logged. Gives the identity of the new
    // file, empty when it cannot be told. Under the lock.
    std::optional<Identity> Replace(std::string_view bytes) const;

    // Removes the temporaries that a write which did not finish left beside the file, with a line each. Under the lock.
    void RemoveTemporaries() const;

    // For tests: makes the steps that `fault` names fail, in every store of the process. Empty: none.
    static void SetFaultForTests(Fault fault);

private:
    // The file that a write replaces: the path, or where its symbolic links lead.
    [[nodiscard]] std::string Target() const;

    std::string m_path;
    std::int64_t m_maxBytes;
};

}  // namespace desktop
