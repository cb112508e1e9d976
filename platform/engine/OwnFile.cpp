/*
 * Reads a file into memory under a byte limit and answers with a state and, where something is
 * wrong, a cause. readOwnFile opens the path, judges what the descriptor leads to, and leaves a
 * plain file to readBounded; readOwnRecord builds on that and sets spoiled files aside. At the
 * open, the measuring and each read, injectedReadFault may supply an errno, which then takes the
 * same way out as a real failure. That fault is shared by all threads, under g_faultMutex.
 */
#include "platform/engine/OwnFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/engine/Descriptor.h"
#include "platform/engine/Log.h"
#include "platform/engine/SetAside.h"
#include "platform/engine/Settings.h"

namespace morva {
namespace {

constexpr char kUserValuesLimit[] = "files.maxUserValuesBytes";
constexpr std::int64_t kDefaultUserValuesLimit = 16 * 1024 * 1024;
constexpr char kRecordListLimit[] = "files.maxRecordListBytes";
constexpr std::int64_t kDefaultRecordListLimit = 64 * 1024 * 1024;

std::mutex g_faultMutex;
ReadFault g_fault;

}  // namespace

int injectedReadFault(const std::string& path, ReadStep step) {
    std::unique_lock lock(g_faultMutex);
    if (!g_fault) {
        return 0;
    }
    const ReadFault fault = g_fault;  // called without the lock, which a test's own may follow
    lock.unlock();
    return fault(path, step);
}

namespace {

OwnFile failed(int error) {
    return {OwnFileState::Failed, {}, std::strerror(error)};
}

OwnFile tooLarge(std::uint64_t size, std::uint64_t limit) {
    return {OwnFileState::TooLarge,
            {},
            formatText("it is %llu bytes, more than the limit of %llu", static_cast<unsigned long long>(size),
                       static_cast<unsigned long long>(limit)),
            size};
}

// lstat looks at the link itself, where stat would follow it, so a link whose target is gone still
// counts.
bool isLink(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// -1 with errno set when the step is made to fail.
int failedStep(int fault) {
    errno = fault;
    return -1;
}

// Up to one byte past the limit, so that a file that grew since it was measured is still found too large. Read straight
// into the text, which starts at the measured size and a byte more.
OwnFile readBounded(const std::string& path, int descriptor, std::uint64_t size, std::uint64_t limit) {
    // With a size of 10 and a limit of 100 the text starts at 11 bytes: one read takes 10, and the
    // next finds the end in the spare byte without growing the text.
    OwnFile file{OwnFileState::Whole, std::string(static_cast<std::size_t>(std::min(size, limit) + 1), '\0'), {}};
    std::size_t got = 0;
    for (;;) {
        if (got == file.bytes.size()) {
            // The text never grows past limit + 1, so a full one means either too much or room to
            // double. With a limit of 100, a file measured at 10 that keeps growing goes through
            // 11, 22, 44, 88 and 101; at 101 bytes read it is too large, while exactly 100 still
            // passes.
            if (got > limit) {
                return tooLarge(got, limit);
            }
            file.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(got * 2, limit + 1)));
        }
        const int fault = injectedReadFault(path, ReadStep::Read);
        const ssize_t count =
            fault != 0 ? failedStep(fault) : ::read(descriptor, file.bytes.data() + got, file.bytes.size() - got);
        // A signal came before any byte was read, so nothing is lost by trying again.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return failed(errno);
        }
        // The growth above leaves at least one byte of room, so 0 can only mean the end of the
        // file, not a read of no length.
        if (count == 0) {
            file.bytes.resize(got);
            return file;
        }
        got += static_cast<std::size_t>(count);
    }
}

}  // namespace

OwnFile readOwnFile(const std::string& path, std::uint64_t limit, Links links) {
    // Without waiting, should a pipe stand in its place.
    int fault = injectedReadFault(path, ReadStep::Open);
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const Descriptor descriptor(fault != 0 ? failedStep(fault) : ::open(path.c_str(), flags));
    // Opening a link whose target is missing also gives ENOENT, so the path is looked at again to
    // tell that from an empty place.
    if (descriptor.get() < 0 && errno == ENOENT) {
        return isLink(path) ? OwnFile{OwnFileState::NotAFile, {}, "a link to nothing stands in its place"} : OwnFile{};
    }
    // ELOOP also comes from links that run in a circle among the folders of the path, so the last
    // step must itself be a link.
    if (descriptor.get() < 0 && errno == ELOOP && links == Links::Refuse && isLink(path)) {
        return {OwnFileState::NotAFile, {}, "a symbolic link stands in its place"};
    }
    if (descriptor.get() < 0) {
        return failed(errno);
    }
    struct stat status {};
    fault = injectedReadFault(path, ReadStep::Measure);
    // Measured through the descriptor, so the kind and size belong to the file that will be read,
    // even if another takes its path meanwhile.
    if (fault != 0 || ::fstat(descriptor.get(), &status) != 0) {
        return failed(fault != 0 ? fault : errno);
    }
    if (S_ISDIR(status.st_mode)) {
        return {OwnFileState::NotAFile, {}, "a folder stands in its place"};
    }
    if (!S_ISREG(status.st_mode)) {
        return {OwnFileState::NotAFile, {}, "it is no plain file"};
    }
    if (static_cast<std::uint64_t>(status.st_size) > limit) {
        return tooLarge(static_cast<std::uint64_t>(status.st_size), limit);
    }
    return readBounded(path, descriptor.get(), static_cast<std::uint64_t>(status.st_size), limit);
}

std::optional<std::string> readOwnRecord(const std::string& path, std::uint64_t limit) {
    OwnFile file = readOwnFile(path, limit);
    // A missing file falls through both branches and gives nothing, without a line in the log.
    if (isSpoiled(file.state)) {
        setAside(path, file.cause);
    } else if (file.state == OwnFileState::Failed) {
        log("cannot read %s: %s; it stays where it is", path.c_str(), file.cause.c_str());
    }
    return file.state == OwnFileState::Whole ? std::optional(std::move(file.bytes)) : std::nullopt;
}

// Failed is left out, so that a passing error such as EMFILE does not get a good file set aside.
bool isSpoiled(OwnFileState state) {
    return state == OwnFileState::NotAFile || state == OwnFileState::TooLarge;
}

std::uint64_t userValuesLimit() {
    return static_cast<std::uint64_t>(Settings::number(kUserValuesLimit, kDefaultUserValuesLimit));
}

std::uint64_t recordListLimit() {
    return static_cast<std::uint64_t>(Settings::number(kRecordListLimit, kDefaultRecordListLimit));
}

void setReadFault(ReadFault fault) {
    const std::lock_guard lock(g_faultMutex);
    g_fault = std::move(fault);
}

}  // namespace morva
