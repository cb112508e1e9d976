#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include "platform/engine/Descriptor.h"
#include "platform/engine/FileLock.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Zip.h"
#include "platform/engine/zip/DiskChanges.h"
#include "platform/engine/zip/Names.h"
#include "platform/engine/zip/Staging.h"

// The lock of a place's unpacks: a FileLock of its lock file across programs, and a count of the holding thread's
// takes within this one, since a second flock of the same file in one program waits for the first.
namespace morva::unzip {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr char kWaitSetting[] = "unpack.lockWaitMilliseconds";
constexpr std::int64_t kDefaultWaitMilliseconds = 5'000;
// However long a holder marks its work: anything that may write the file's time can mark it.
constexpr char kMostWaitSetting[] = "unpack.lockMostWaitMilliseconds";
constexpr std::int64_t kDefaultMostWaitMilliseconds = 60'000;

// Of one place, in this program.
struct Holding {
    std::thread::id owner;
    std::size_t takes = 0;
    std::optional<FileLock> file;  // none while it is being taken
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

LockWaits waitsFromSettings() {
    return {
        .sinceMark = std::chrono::milliseconds(
            Settings::number(kWaitSetting, kDefaultWaitMilliseconds, Settings::kLongestMilliseconds)),
        .most = std::chrono::milliseconds(
            Settings::number(kMostWaitSetting, kDefaultMostWaitMilliseconds, Settings::kLongestMilliseconds)),
    };
}

// Another holder has it now, which a try answers as no lock while its wait lasts: its holder last marked it so long
// ago. One in this program lives, as this program does. Or another program's unpack lives in `staging`, which it
// began under a lock file that was removed or replaced since, and which shows no marks: it is waited for up to the most
// wait.
struct HeldNow {
    Clock::duration sinceMark;
    fs::path staging;
};

std::string stillUnpacking(const fs::path& staging, const LockWaits& waits) {
    return "another program is unpacking in " + staging.string() +
           ", which it began under a lock file that was removed or replaced since, and it did not end within " +
           std::to_string(waits.most.count()) + " ms";
}

// Once the lock file is held: the wait for a living unpack that it did not keep out, at once for a try.
void waitForLivingUnpacks(const fs::path& place, const LockWaits& waits, Clock::time_point firstTry, bool isTry) {
    constexpr auto kPollInterval = std::chrono::milliseconds(10);
    while (const std::optional<fs::path> staging = livingUnpackIn(place)) {
        if (isTry) {
            throw HeldNow{.sinceMark = Clock::duration::zero(), .staging = *staging};
        }
        if (Clock::now() - firstTry >= waits.most) {
            throw std::runtime_error(stillUnpacking(*staging, waits));
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

// The lock file, taken: at once for a try, which throws HeldNow while another holds it.
FileLock lockedFile(const fs::path& place, const LockWaits& waits, Clock::time_point firstTry, bool isTry) {
    const std::string path = place / kUnpackLockFile;
    const FileLock::BeforeOpen beforeOpen = [&] { return injected(DiskChange::Lock, path); };
    if (!isTry) {
        return FileLock::take(path, waits, firstTry, beforeOpen);
    }
    FileLock::Try tried = FileLock::tryToTake(path, beforeOpen);
    if (!tried.lock) {
        throw HeldNow{.sinceMark = tried.sinceMark, .staging = {}};
    }
    return std::move(*tried.lock);
}

}  // namespace

std::string lockTakenElsewhere(const fs::path& place) {
    Holdings& all = holdings();
    const std::lock_guard lock(all.mutex);
    const auto held = all.byPlace.find(place);
    if (held == all.byPlace.end() || !held->second.file) {
        return {};
    }
    const std::string path = place / kUnpackLockFile;
    bool namesOwn = false;
    held->second.file->withDescriptor([&](int own) {
        struct stat ownStatus {};
        struct stat named {};
        namesOwn = ::fstat(own, &ownStatus) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                   ownStatus.st_dev == named.st_dev && ownStatus.st_ino == named.st_ino;
    });
    if (namesOwn) {
        return {};
    }
    // What stands there now, which its marks put back in a round unless another holds it.
    const Descriptor standing(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!standing.isOpen() || ::flock(standing.get(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
        return {};
    }
    return refusal(place,
                   "another program took its lock file after the one that this program held was removed or "
                   "replaced, and no unpack of this program begins there until it lets go");
}

}  // namespace morva::unzip

namespace morva {

UnpackLock::UnpackLock(const std::filesystem::path& place)
    : UnpackLock(place, std::chrono::steady_clock::now(), false) {}

std::optional<UnpackLock> UnpackLock::tryToTake(const std::filesystem::path& place, std::chrono::milliseconds waited) {
    const LockWaits waits = unzip::waitsFromSettings();
    try {
        return UnpackLock(place, std::chrono::steady_clock::now() - waited, true);
    } catch (const unzip::HeldNow& held) {
        if (!held.staging.empty()) {
            if (waited < waits.most) {
                return std::nullopt;
            }
            throw std::runtime_error(
                unzip::refusal(unzip::folderPath(place), unzip::stillUnpacking(held.staging, waits)));
        }
        const LockVerdict verdict = lockVerdict(waited, held.sinceMark, waits);
        if (verdict == LockVerdict::Wait) {
            return std::nullopt;
        }
        throw std::runtime_error(unzip::refusal(unzip::folderPath(place), LockHeldElsewhere(verdict, waits).what()));
    }
}

UnpackLock::UnpackLock(const std::filesystem::path& place, std::chrono::steady_clock::time_point firstTry, bool isTry)
    : m_place(unzip::folderPath(place)) {
    using namespace unzip;
    const LockWaits waits = waitsFromSettings();
    Holdings& all = holdings();
    std::unique_lock lock(all.mutex);
    Holding& held = all.byPlace[m_place];
    const std::thread::id self = std::this_thread::get_id();
    if (held.takes > 0 && held.owner == self) {
        ++held.takes;
        return;
    }
    // Another thread of this program holds it, or is taking it: it lives, and is waited for up to the most wait.
    const Clock::time_point most = firstTry + waits.most;
    while (held.takes > 0) {
        if (isTry) {
            throw HeldNow{.sinceMark = Clock::duration::zero(), .staging = {}};
        }
        if (Clock::now() >= most) {
            throw std::runtime_error(refusal(m_place, LockHeldElsewhere(LockVerdict::PastTheMost, waits).what()));
        }
        all.letGo.wait_until(lock, most);
    }
    held.owner = self;
    held.takes = 1;
    lock.unlock();
    std::optional<FileLock> file;
    try {
        file.emplace(lockedFile(m_place, waits, firstTry, isTry));
        waitForLivingUnpacks(m_place, waits, firstTry, isTry);
    } catch (const std::runtime_error& error) {
        lock.lock();
        held.takes = 0;
        all.letGo.notify_all();
        throw std::runtime_error(refusal(m_place, error.what()));
    } catch (...) {
        lock.lock();
        held.takes = 0;
        all.letGo.notify_all();
        throw;
    }
    lock.lock();
    held.file.emplace(std::move(*file));
}

void UnpackLock::passToThisThread() {
    unzip::Holdings& all = unzip::holdings();
    const std::lock_guard lock(all.mutex);
    unzip::Holding& held = all.byPlace.at(m_place);
    if (held.takes != 1) {
        throw std::logic_error("cannot pass the lock of the unpacks in " + m_place.string() +
                               " to another thread: it has " + std::to_string(held.takes) + " takes");
    }
    held.owner = std::this_thread::get_id();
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
        held.file.reset();  // which stops its marks and lets the flock go
        all.letGo.notify_all();
    }
}

}  // namespace morva
