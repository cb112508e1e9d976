#include "platform/engine/FileLock.h"

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>

#include "platform/engine/Descriptor.h"
#include "platform/engine/Log.h"
#include "platform/engine/SetAside.h"

namespace morva {
namespace lockfile {

// The marks of a held lock file, made by a thread of the holder's own, and the descriptor that holds its flock.
struct Marker {
    std::string path;
    int descriptor = -1;  // written by its thread, under the markers' mutex
    std::mutex mutex;
    std::condition_variable wake;
    bool isLetGo = false;  // under `mutex`
    std::thread thread;
    // In a child forked while it was held: no thread marks it, and its descriptor is closed. Under the markers' mutex.
    bool isForked = false;
    // Of its thread: so that a cause is told once, and again only once it has been mended.
    bool isMarkFailing = false;
    bool isPutBackFailing = false;
    bool isTakenElsewhere = false;
};

}  // namespace lockfile

namespace {

using Clock = std::chrono::steady_clock;
using lockfile::Marker;

constexpr auto kPollInterval = std::chrono::milliseconds(10);
// How often a lock file is opened again that other programs replace or remove while it is taken.
constexpr int kLooks = 8;

void afterForkInChild();

// Every lock file that this process holds. A fork waits while one is taken or let go, so that a child finds them
// whole; in the child each becomes one that it does not hold.
struct Markers {
    std::mutex mutex;
    std::set<Marker*> held;
};

Markers& markers() {
    static Markers* const all = [] {
        auto* made = new Markers;  // never destroyed: a lock may be let go while the program exits
        ::pthread_atfork([] { markers().mutex.lock(); }, [] { markers().mutex.unlock(); }, afterForkInChild);
        return made;
    }();
    return *all;
}

// Runs in a child with no other thread, so that it only closes descriptors and sets flags. A forked marker stays in the
// list, where it is reached, for its thread is the parent's and its lock the parent's to let go.
void afterForkInChild() {
    Markers& all = markers();
    for (Marker* each : all.held) {
        if (each->descriptor >= 0) {
            ::close(each->descriptor);
            each->descriptor = -1;
        }
        each->isForked = true;
    }
    all.mutex.unlock();
}

std::string causeOf(int error) {
    return std::strerror(error);
}

// How long ago the file's modification time was set: the most a duration holds when that time lies ahead, as a clock
// set back would show it, so that such a mark never lengthens a wait.
Clock::duration sinceMark(int descriptor) {
    struct stat status {};
    struct timespec now {};
    if (::fstat(descriptor, &status) != 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0) {
        return Clock::duration::max();
    }
    const auto age = std::chrono::seconds(now.tv_sec - status.st_mtim.tv_sec) +
                     std::chrono::nanoseconds(now.tv_nsec - status.st_mtim.tv_nsec);
    return age < Clock::duration::zero() ? Clock::duration::max() : std::chrono::duration_cast<Clock::duration>(age);
}

// Moves what stands at the path, which is no regular file, out of the lock's way with a line, under a flock of its
// folder, so that of two programs that find it only one moves it, and neither a lock file that another made since.
// Nothing while another program moves it.
void setAsideNoFile(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path();
    const Descriptor locked(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!locked.isOpen()) {
        throw LockFailure("cannot open the folder " + folder, causeOf(errno));
    }
    while (::flock(locked.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            std::this_thread::sleep_for(kPollInterval);
            return;
        }
        if (errno != EINTR) {
            throw LockFailure("cannot lock the folder " + folder, causeOf(errno));
        }
    }
    struct stat standing {};
    if (::lstat(path.c_str(), &standing) != 0 || S_ISREG(standing.st_mode)) {
        return;  // moved, or made, since it was looked at
    }
    const std::string aside = setAsideName(path);
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        throw LockFailure("cannot set aside " + path + ", which is no regular file", causeOf(errno));
    }
    log("%s is no regular file, as a lock file must be; it is set aside as %s", path.c_str(), aside.c_str());
}

// The lock file, open for reading, which is all that its flock and its marks need, or a throw with the cause. What
// stands in its place that is no regular file (a folder, a symbolic link, a FIFO) is set aside first.
int openLockFile(const std::string& path, const FileLock::BeforeOpen& beforeOpen) {
    for (int look = 0; look < kLooks; ++look) {
        if (const std::error_code error = beforeOpen ? beforeOpen() : std::error_code()) {
            throw LockFailure("cannot open " + path, error.message());
        }
        // Not blocking, so that a FIFO in its place is not waited on.
        const int file = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        struct stat status {};
        if (file < 0) {
            const int error = errno;
            if (::lstat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) {
                throw LockFailure("cannot open " + path, causeOf(error));
            }
        } else if (::fstat(file, &status) != 0) {
            const std::string cause = causeOf(errno);
            ::close(file);
            throw LockFailure("cannot look at " + path, cause);
        } else if (S_ISREG(status.st_mode)) {
            return file;
        } else {
            ::close(file);
        }
        setAsideNoFile(path);
    }
    throw LockFailure("cannot open " + path,
                      "other programs put what is no regular file in its place " + std::to_string(kLooks) + " times");
}

// False while another holds it. A failure closes the file and throws.
bool isLockedAtOnce(int file, const std::string& path) {
    while (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            return false;
        }
        if (errno != EINTR) {
            const std::string cause = causeOf(errno);
            ::close(file);
            throw LockFailure("cannot lock " + path, cause);
        }
    }
    return true;
}

// Whether the path still names the open file, which no other program has replaced or removed since it was opened.
bool stillNames(const std::string& path, int file) {
    struct stat held {};
    struct stat named {};
    return ::fstat(file, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Marks the file as its holder's work goes on: its modification time, now. Its owner may, or one that may write it.
std::error_code mark(int descriptor) {
    return ::futimens(descriptor, nullptr) == 0 ? std::error_code() : std::error_code(errno, std::generic_category());
}

LockFailure replacedTooOften(const std::string& path) {
    return LockFailure("cannot lock " + path,
                       "other programs replaced it " + std::to_string(kLooks) + " times while it was taken");
}

// Puts a new file of the holder's own at the path, held and marked, for the cause: unless another holder holds what
// stands there now.
void putBack(Marker& marker, const std::string& cause);

void markUntilLetGo(Marker& marker) {
    std::unique_lock lock(marker.mutex);
    while (!marker.wake.wait_for(lock, kLockMarkInterval, [&] { return marker.isLetGo; })) {
        if (const std::error_code error = mark(marker.descriptor)) {
            if (!std::exchange(marker.isMarkFailing, true)) {
                log("cannot mark %s as held: %s; it is made again, so that other programs see that this one lives",
                    marker.path.c_str(), error.message().c_str());
            }
            putBack(marker, "it cannot be marked");
        } else if (!stillNames(marker.path, marker.descriptor)) {
            putBack(marker, "another program removed it or put another file in its place");
        } else {
            marker.isMarkFailing = false;
        }
    }
}

// Whether a holder holds what the path names now, in another program or another lock of this one.
bool isHeldByAnother(const std::string& path) {
    const Descriptor standing(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat status {};
    if (!standing.isOpen() || ::fstat(standing.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    return ::flock(standing.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// A new file of its own, held and marked, renamed to the path, so that a taker meets a held lock there again; or the
// cause, and the old file is held still.
std::optional<std::string> madeAgain(Marker& marker) {
    std::string temporary = marker.path + ".XXXXXX";
    const int made = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (made < 0) {
        return "cannot make " + temporary + ": " + causeOf(errno);
    }
    std::string failure;
    if (::flock(made, LOCK_EX | LOCK_NB) != 0) {
        failure = "cannot lock " + temporary + ": " + causeOf(errno);
    } else if (const std::error_code error = mark(made)) {
        failure = "cannot mark " + temporary + ": " + error.message();
    } else if (::rename(temporary.c_str(), marker.path.c_str()) != 0) {
        failure = "cannot rename " + temporary + " to " + marker.path + ": " + causeOf(errno);
    } else {
        ::close(marker.descriptor);  // which lets go the file that no longer stands there
        marker.descriptor = made;
        return std::nullopt;
    }
    ::unlink(temporary.c_str());
    ::close(made);
    return failure;
}

void putBack(Marker& marker, const std::string& cause) {
    // Not while a lock is taken or let go, or a fork waits: the next round.
    const std::unique_lock all(markers().mutex, std::try_to_lock);
    if (!all.owns_lock()) {
        return;
    }
    if (!stillNames(marker.path, marker.descriptor) && isHeldByAnother(marker.path)) {
        if (!std::exchange(marker.isTakenElsewhere, true)) {
            log("%s, which this program holds, is held by another program as well: %s, and it took what stands "
                "there now",
                marker.path.c_str(), cause.c_str());
        }
        return;
    }
    marker.isTakenElsewhere = false;
    std::optional<std::string> failure;
    try {
        // A folder in its place would refuse the new file, and a taker would set it aside and take the lock.
        if (struct stat standing{}; ::lstat(marker.path.c_str(), &standing) == 0 && !S_ISREG(standing.st_mode)) {
            setAsideNoFile(marker.path);
        }
        failure = madeAgain(marker);
    } catch (const LockFailure& setAside) {
        failure = setAside.what();
    }
    if (failure) {
        if (!std::exchange(marker.isPutBackFailing, true)) {
            log("%s, which this program holds, cannot be put back: %s; %s", marker.path.c_str(), cause.c_str(),
                failure->c_str());
        }
        return;
    }
    marker.isPutBackFailing = false;
    log("%s, which this program holds, is put back, held: %s", marker.path.c_str(), cause.c_str());
}

}  // namespace

LockVerdict lockVerdict(Clock::duration waited, Clock::duration sinceMark, const LockWaits& waits) {
    if (waited < waits.sinceMark) {
        return LockVerdict::Wait;
    }
    if (sinceMark >= waits.sinceMark) {
        return LockVerdict::Unmarked;
    }
    return waited >= waits.most ? LockVerdict::PastTheMost : LockVerdict::Wait;
}

LockHeldElsewhere::LockHeldElsewhere(LockVerdict verdict, const LockWaits& waits)
    : std::runtime_error(verdict == LockVerdict::PastTheMost
                             ? "another program holds it, and did not let it go within " +
                                   std::to_string(waits.most.count()) + " ms, however it marked its work"
                             : "another program holds it, and did not let it go within " +
                                   std::to_string(waits.sinceMark.count()) + " ms of its last sign of work") {}

FileLock::Try FileLock::tryToTake(const std::string& path, const BeforeOpen& beforeOpen) {
    for (int look = 0; look < kLooks; ++look) {
        const int file = openLockFile(path, beforeOpen);
        if (!isLockedAtOnce(file, path)) {
            const Clock::duration since = sinceMark(file);
            ::close(file);
            return {.lock = std::nullopt, .sinceMark = since};
        }
        if (stillNames(path, file)) {
            return {.lock = marked(file, path), .sinceMark = Clock::duration::zero()};
        }
        ::close(file);  // another program replaced it meanwhile, or removed it: what the path names now is the lock
    }
    throw replacedTooOften(path);
}

FileLock FileLock::take(const std::string& path, const LockWaits& waits, Clock::time_point firstTry,
                        const BeforeOpen& beforeOpen) {
    for (int look = 0; look < kLooks; ++look) {
        // Waited on as it was opened: should another program replace it meanwhile, the check below finds that.
        const int file = openLockFile(path, beforeOpen);
        while (!isLockedAtOnce(file, path)) {
            if (const LockVerdict verdict = lockVerdict(Clock::now() - firstTry, sinceMark(file), waits);
                verdict != LockVerdict::Wait) {
                ::close(file);
                throw LockHeldElsewhere(verdict, waits);
            }
            std::this_thread::sleep_for(kPollInterval);
        }
        if (stillNames(path, file)) {
            return marked(file, path);
        }
        ::close(file);
    }
    throw replacedTooOften(path);
}

FileLock FileLock::marked(int descriptor, const std::string& path) {
    // At once, for the mark of an earlier holder may be old; a file that it may not mark is no lock that it takes, for
    // a waiter would take its holder for stopped.
    if (const std::error_code error = mark(descriptor)) {
        ::close(descriptor);
        throw LockFailure("cannot mark " + path + " as held", error.message());
    }
    auto* marker = new Marker;
    marker->path = path;
    marker->descriptor = descriptor;
    Markers& all = markers();
    const std::lock_guard lock(all.mutex);
    try {
        marker->thread = std::thread(markUntilLetGo, std::ref(*marker));
    } catch (const std::system_error& error) {
        ::close(descriptor);
        delete marker;
        throw LockFailure("cannot mark " + path + " as held", error.what());
    }
    all.held.insert(marker);
    return FileLock(marker);
}

FileLock::FileLock(FileLock&& other) noexcept : m_marker(std::exchange(other.m_marker, nullptr)) {}

FileLock::~FileLock() {
    if (!m_marker) {
        return;
    }
    Markers& all = markers();
    const std::lock_guard lock(all.mutex);
    if (m_marker->isForked) {
        return;
    }
    {
        const std::lock_guard own(m_marker->mutex);
        m_marker->isLetGo = true;
    }
    m_marker->wake.notify_one();
    m_marker->thread.join();
    ::close(m_marker->descriptor);  // which lets the flock go
    all.held.erase(m_marker);
    delete m_marker;
}

void FileLock::withDescriptor(const std::function<void(int descriptor)>& use) const {
    const std::lock_guard lock(markers().mutex);
    use(m_marker ? m_marker->descriptor : -1);
}

}  // namespace morva
