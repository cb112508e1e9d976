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
constexpr auto kPollInterval = std::chrono::milliseconds(10);

// Of one place, in this program.
struct Holding {
    std::thread::id owner;
    std::size_t takes = 0;
    int descriptor = -1;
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

// Another holder did not let it go in time, which a try without a wait answers as no lock.
struct HeldElsewhere : std::runtime_error {
    HeldElsewhere(const fs::path& place, std::chrono::milliseconds waited)
        : std::runtime_error(refusal(place, "another program holds it, and did not let it go within " +
                                                std::to_string(waited.count()) + " ms")) {}
};

// The lock file, open and flocked, or a throw with the cause.
int lockedFile(const fs::path& place, Clock::time_point deadline, std::chrono::milliseconds wait) {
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
        if (error != EWOULDBLOCK || Clock::now() >= deadline) {
            ::close(descriptor);
            if (error == EWOULDBLOCK) {
                throw HeldElsewhere(place, wait);
            }
            throw std::runtime_error(refusal(place, "cannot lock " + path.string() + ": " +
                                                        std::error_code(error, std::generic_category()).message()));
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return descriptor;
}

}  // namespace
}  // namespace morva::unzip

namespace morva {

UnpackLock::UnpackLock(const std::filesystem::path& place)
    : UnpackLock(place, std::chrono::steady_clock::now() + waitFromSettings(), waitFromSettings()) {}

std::chrono::milliseconds UnpackLock::waitFromSettings() {
    return std::chrono::milliseconds(
        Settings::number(unzip::kWaitSetting, unzip::kDefaultWaitMilliseconds, Settings::kLongestMilliseconds));
}

std::optional<UnpackLock> UnpackLock::tryToTake(const std::filesystem::path& place, std::chrono::milliseconds waited) {
    const std::chrono::milliseconds wait = waitFromSettings();
    try {
        return UnpackLock(place, std::chrono::steady_clock::now(), wait);
    } catch (const unzip::HeldElsewhere&) {
        if (waited < wait) {
            return std::nullopt;
        }
        throw;
    }
}

UnpackLock::UnpackLock(const std::filesystem::path& place, std::chrono::steady_clock::time_point deadline,
                       std::chrono::milliseconds wait)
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
    // Another thread of this program holds it, or is taking it.
    if (!all.letGo.wait_until(lock, deadline, [&] { return held.takes == 0; })) {
        throw HeldElsewhere(m_place, wait);
    }
    held = {.owner = self, .takes = 1, .descriptor = -1};
    lock.unlock();
    int descriptor = -1;
    try {
        descriptor = lockedFile(m_place, deadline, wait);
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
