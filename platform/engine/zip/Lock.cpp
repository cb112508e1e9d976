#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/engine/Settings.h"
#include "platform/engine/Zip.h"
#include "platform/engine/zip/DiskChanges.h"
#include "platform/engine/zip/Names.h"

// The lock of a place's unpacks: a flock of its lock file across programs, and a count of the holding thread's takes
// within this one, since a second flock of the same file in one program waits for the first.
namespace morva::unzip {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kWaitSetting[] = "unpack.lockWaitMilliseconds";
constexpr std::int64_t kDefaultWaitMilliseconds = 5'000;
// However long a holder marks its work: anything that may write the file's time can mark it.
constexpr char kMostWaitSetting[] = "unpack.lockMostWaitMilliseconds";
constexpr std::int64_t kDefaultMostWaitMilliseconds = 60'000;
constexpr auto kPollInterval = std::chrono::milliseconds(10);
// How often a holder at work marks the lock file.
constexpr auto kMarkInterval = std::chrono::milliseconds(200);

// Of one place, in this program.
struct Holding {
    std::thread::id owner;
    std::size_t takes = 0;
    int descriptor = -1;
    Clock::time_point marked;  // when it last marked its progress
};

struct Holdings {
    std::mutex mutex;
    std::condition_variable letGo;
    std::map<fs::path, Holding> byPlace;
};

Holdings& holdings() {
    static Holdings* const each = new Holdings;  // never destroyed: a lock may be let go while the program exits
    return *each;
}

std::string refusal(const fs::path& place, const std::string& cause) {
    return "cannot take the lock of the unpacks in " + place.string() + ": " + cause;
}

// Another holder did not let it go in time, which a try without a wait answers as no lock. `sinceMark`: how long ago
// the holder last marked its progress, as far as that can be told.
struct HeldElsewhere : std::runtime_error {
    HeldElsewhere(const fs::path& place, std::chrono::milliseconds waited,
                  Clock::duration sinceMark = Clock::duration::max())
        : std::runtime_error(refusal(place, "another program holds it, and did not let it go within " +
                                                std::to_string(waited.count()) + " ms of its last sign of work")),
          sinceMark(sinceMark) {}
    Clock::duration sinceMark;
};

std::chrono::milliseconds mostWaitFromSettings() {
    return std::chrono::milliseconds(
        Settings::number(kMostWaitSetting, kDefaultMostWaitMilliseconds, Settings::kLongestMilliseconds));
}

std::runtime_error heldPastTheMostWait(const fs::path& place, std::chrono::milliseconds most) {
    return std::runtime_error(refusal(place, "another program holds it, and did not let it go within " +
                                                 std::to_string(most.count()) + " ms, however it marked its work"));
}

// How long ago the holder of the lock file last marked its progress on it; none when its mark lies ahead, as a clock
// set back would show it, so that such a mark never lengthens the wait.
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

// The lock file, open and flocked, or a throw with the cause.
// A try (`isTry`) answers at once, with how long ago the holder marked its work.
int lockedFile(const fs::path& place, Clock::time_point deadline, std::chrono::milliseconds wait, bool isTry) {
    const fs::path path = place / kUnpackLockFile;
    if (const std::error_code error = injected(DiskChange::Lock, path)) {
        throw std::runtime_error(refusal(place, "cannot open " + path.string() + ": " + error.message()));
    }
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (descriptor < 0) {
        throw std::runtime_error(refusal(place, "cannot open " + path.string() + ": " + lastError().message()));
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        const std::string cause = S_ISREG(status.st_mode) ? lastError().message() : "it is no regular file";
        ::close(descriptor);
        throw std::runtime_error(refusal(place, path.string() + " " + cause));
    }
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        // The wait counts from the later of the first try and the holder's last mark.
        const Clock::duration marked = error == EWOULDBLOCK ? sinceMark(descriptor) : Clock::duration::max();
        const Clock::time_point now = Clock::now();
        const std::chrono::milliseconds most = mostWaitFromSettings();
        const bool isPastTheMost = !isTry && now >= deadline - wait + most;
        if (error != EWOULDBLOCK || (now >= deadline && (isTry || marked >= wait || isPastTheMost))) {
            ::close(descriptor);
            if (error == EWOULDBLOCK && isPastTheMost && marked < wait) {
                throw heldPastTheMostWait(place, most);
            }
            if (error == EWOULDBLOCK) {
                throw HeldElsewhere(place, wait, marked);
            }
            throw std::runtime_error(refusal(place, "cannot lock " + path.string() + ": " +
                                                        std::error_code(error, std::generic_category()).message()));
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return descriptor;
}

}  // namespace

void markProgress(const fs::path& place) {
    Holdings& all = holdings();
    const std::lock_guard lock(all.mutex);
    const auto held = all.byPlace.find(place);
    if (held == all.byPlace.end() || held->second.descriptor < 0 || held->second.owner != std::this_thread::get_id()) {
        return;
    }
    if (const Clock::time_point now = Clock::now(); now - held->second.marked >= kMarkInterval) {
        held->second.marked = now;
        ::futimens(held->second.descriptor, nullptr);  // a mark that fails only shortens the others' wait
    }
}

}  // namespace morva::unzip

namespace morva {

UnpackLock::UnpackLock(const std::filesystem::path& place)
    : UnpackLock(place, std::chrono::steady_clock::now() + waitFromSettings(), waitFromSettings(), false) {}

std::chrono::milliseconds UnpackLock::waitFromSettings() {
    return std::chrono::milliseconds(
        Settings::number(unzip::kWaitSetting, unzip::kDefaultWaitMilliseconds, Settings::kLongestMilliseconds));
}

std::optional<UnpackLock> UnpackLock::tryToTake(const std::filesystem::path& place, std::chrono::milliseconds waited) {
    const std::chrono::milliseconds wait = waitFromSettings();
    try {
        return UnpackLock(place, std::chrono::steady_clock::now(), wait, true);
    } catch (const unzip::HeldElsewhere& held) {
        if (const std::chrono::milliseconds most = unzip::mostWaitFromSettings();
            held.sinceMark < wait && waited >= most) {
            throw unzip::heldPastTheMostWait(unzip::folderPath(place), most);
        }
        if (waited < wait || held.sinceMark < wait) {
            return std::nullopt;
        }
        throw;
    }
}

UnpackLock::UnpackLock(const std::filesystem::path& place, std::chrono::steady_clock::time_point deadline,
                       std::chrono::milliseconds wait, bool isTry)
    : m_place(unzip::folderPath(place)) {
    using namespace unzip;
    Holdings& all = holdings();
    std::unique_lock lock(all.mutex);
    Holding& held = all.byPlace[m_place];
    const std::thread::id self = std::this_thread::get_id();
    if (held.takes > 0 && held.owner == self) {
        ++held.takes;
        return;
    }
    // Another thread of this program holds it, or is taking it; waited for while it marks its progress.
    while (held.takes > 0) {
        const Clock::time_point now = Clock::now();
        const Clock::time_point until =
            isTry ? deadline
                  : std::min(std::max(deadline, held.marked + wait), deadline - wait + mostWaitFromSettings());
        if (now >= until) {
            throw HeldElsewhere(m_place, wait, now - held.marked);
        }
        all.letGo.wait_until(lock, until);
    }
    held = {.owner = self, .takes = 1, .descriptor = -1, .marked = {}};
    lock.unlock();
    int descriptor = -1;
    try {
        descriptor = lockedFile(m_place, deadline, wait, isTry);
    } catch (...) {
        lock.lock();
        held = {};
        all.letGo.notify_all();
        throw;
    }
    lock.lock();
    held.descriptor = descriptor;
}

UnpackLock::UnpackLock(UnpackLock&& other) noexcept : m_place(std::exchange(other.m_place, {})) {}

UnpackLock::~UnpackLock() {
    if (m_place.empty()) {
        return;
    }
    unzip::Holdings& all = unzip::holdings();
    const std::lock_guard lock(all.mutex);
    unzip::Holding& held = all.byPlace[m_place];
    if (--held.takes == 0) {
        ::close(held.descriptor);  // which lets the flock go
        held = {};
        all.letGo.notify_all();
    }
}

}  // namespace morva
