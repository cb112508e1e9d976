// A lock that programs share through a file of its own, and the wait for another program that holds it.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace morva {

namespace lockfile {
struct Marker;
}

// How long another program's hold of a lock file is waited for. Its holder marks the file's modification time from a
// thread of its own every kLockMarkInterval for as long as it holds it, whatever step its work is at, and the marks
// stop when the holder is stopped: a waiter gives up once `sinceMark` has passed both since its own first try and
// since the last mark, and, however the file is marked (anything that may write its time can), once `most` has passed
// since its first try.
struct LockWaits {
    std::chrono::milliseconds sinceMark;
    std::chrono::milliseconds most;
};
inline constexpr std::chrono::milliseconds kLockMarkInterval{200};

enum class LockVerdict { Wait, Unmarked, PastTheMost };
// Of a waiter that has waited `waited` since its first try, while the holder last marked the file `sinceMark` ago.
[[nodiscard]] LockVerdict lockVerdict(std::chrono::steady_clock::duration waited,
                                      std::chrono::steady_clock::duration sinceMark, const LockWaits& waits);

// Another program holds it, and the wait is over, as the verdict says: "another program holds it, and did not let it
// go within N ms of its last sign of work", or "... within N ms, however it marked its work".
class LockHeldElsewhere : public std::runtime_error {
public:
    LockHeldElsewhere(LockVerdict verdict, const LockWaits& waits);
};

// It cannot be taken for a cause other than a holder: "cannot open PATH: CAUSE", and the like.
class LockFailure : public std::runtime_error {
public:
    LockFailure(const std::string& what, const std::string& cause)
        : std::runtime_error(what + ": " + cause), m_cause(cause) {}
    [[nodiscard]] const std::string& cause() const { return m_cause; }

private:
    std::string m_cause;
};

// An exclusive flock of a lock file, made (0600) when it is missing, held while this lives, and marked meanwhile as
// LockWaits says. It is held only once the path still names the file whose flock was taken, after it: a file that
// another program replaced or removed meanwhile is let go, and what the path names then is taken. A holder whose file
// another program removes or replaces puts a new one of its own back at the path, held, within a round of its marks;
// a file that it may not mark (neither its owner nor one who may write it) is no lock that it takes. A process forked
// meanwhile holds none of it: its copy of the descriptor closes, and no thread of its marks. Any thread.
class FileLock {
public:
    // For tests: runs before each open of the file; an error that it answers stands for the open's failure.
    using BeforeOpen = std::function<std::error_code()>;

    // Waits as `waits` say, counted from `firstTry`. Throws LockHeldElsewhere, or LockFailure.
    [[nodiscard]] static FileLock take(const std::string& path, const LockWaits& waits,
                                       std::chrono::steady_clock::time_point firstTry,
                                       const BeforeOpen& beforeOpen = {});
    // One try, without a wait: the lock, or how long ago its holder last marked it (the most a duration holds when it
    // has not, or its mark lies ahead of the clock). Throws LockFailure.
    struct Try;
    [[nodiscard]] static Try tryToTake(const std::string& path, const BeforeOpen& beforeOpen = {});

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&&) = delete;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // Stops the marks, and then lets the flock go.
    ~FileLock();

    // Runs `use` with the descriptor of the file held now, which the marks do not replace until it returns: -1 in a
    // process forked while it was held.
    void withDescriptor(const std::function<void(int descriptor)>& use) const;

private:
    explicit FileLock(lockfile::Marker* marker) : m_marker(marker) {}
    // Of the open file, whose flock is taken: its marks begin.
    [[nodiscard]] static FileLock marked(int descriptor, const std::string& path);

    lockfile::Marker* m_marker;  // none once moved from
};

struct FileLock::Try {
    std::optional<FileLock> lock;
    std::chrono::steady_clock::duration sinceMark{};
};

}  // namespace morva
