/*
 * Carries out the unpack's renames, links, removals, syncs and writes, and reports how each went
 * as an error code, which check() turns into an exception. Renames, links, removals, syncs and
 * whole-file reads first ask the disk hook through injected(); an error from it is returned in
 * place of the system call, so the disk stays untouched. The two hooks are shared by the whole
 * process and set through the setters at the end.
 */
#include "platform/engine/zip/DiskChanges.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/engine/Descriptor.h"
#include "platform/engine/FullDisk.h"

namespace morva::unzip {
namespace {

namespace fs = std::filesystem;

ExtractionHook& hook() {
    static ExtractionHook each;
    return each;
}

DiskHook& diskHook() {
    static DiskHook each;
    return each;
}

// Through the hook, as a sync of the path.
std::error_code syncedBy(int (*sync)(int descriptor), const fs::path& path) {
    // The hook sees the same Sync change for a single path and for a whole disk.
    if (const std::error_code error = injected(DiskChange::Sync, path)) {
        return error;
    }
    // Opening read-only is enough to sync and works for a folder as well as a file.
    const Descriptor opened(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!opened.isOpen()) {
        return lastError();
    }
    return sync(opened.get()) == 0 ? std::error_code() : lastError();
}

}  // namespace

bool cannotExist(int error) {
    return error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG;
}

void reachStep(std::size_t step) {
    if (hook()) {
        hook()(step);
    }
}

// Reads errno, so call it straight after the failed call, before another one can overwrite it.
std::error_code lastError() {
    return {errno, std::generic_category()};
}

void fail(const std::string& what, std::error_code error) {
    throw std::runtime_error(what + ": " + error.message());
}

void check(std::error_code error, const std::string& what) {
    if (error) {
        fail(what, error);
    }
}

// Without a hook the result is an empty error, which lets the change go ahead.
std::error_code injected(DiskChange change, const fs::path& path, const fs::path& to) {
    return diskHook() ? diskHook()(change, path, to) : std::error_code();
}

std::error_code renamed(const fs::path& from, const fs::path& to) {
    if (const std::error_code error = injected(DiskChange::Rename, from, to)) {
        return error;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : lastError();
}

// Unlike a rename, a link fails with EEXIST when something already stands at `to`.
std::error_code linked(const fs::path& from, const fs::path& to) {
    if (const std::error_code error = injected(DiskChange::Link, from, to)) {
        return error;
    }
    return ::link(from.c_str(), to.c_str()) == 0 ? std::error_code() : lastError();
}

// A path that is already missing counts as removed, so a repeated removal succeeds.
std::error_code removed(const fs::path& path) {
    if (const std::error_code error = injected(DiskChange::Remove, path)) {
        return error;
    }
    return ::unlink(path.c_str()) == 0 || errno == ENOENT ? std::error_code() : lastError();
}

std::error_code synced(const fs::path& path) {
    return syncedBy(::fsync, path);
}

std::error_code syncedDisk(const fs::path& path) {
    return syncedBy(::syncfs, path);
}

// Does not ask the hook itself: callers ask for DiskChange::Write before they open the file.
std::error_code writeAll(int descriptor, const char* bytes, std::size_t size, const fs::path& file) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0 && errno != EINTR) {
            const std::error_code error = lastError();
            noteWriteFailure(error, file);
            return error;
        }
        // An interrupted write returns -1, taken here as 0 bytes, so the same bytes are tried
        // again. After a short write, say 4,000 of 10,000 bytes, the loop goes on with the
        // remaining 6,000.
        bytes += std::max<ssize_t>(written, 0);
        size -= static_cast<std::size_t>(std::max<ssize_t>(written, 0));
    }
    noteWriteSuccess(file);
    return {};
}

std::optional<bool> isPresent(const fs::path& path, std::error_code& cause) {
    struct stat status {};
    // As lstat looks at the link itself, a link that leads nowhere still counts as present.
    if (::lstat(path.c_str(), &status) == 0) {
        return true;
    }
    if (cannotExist(errno)) {
        return false;
    }
    cause = lastError();
    return std::nullopt;
}

OwnFile readWhole(const fs::path& path, std::uint64_t bound) {
    if (const std::error_code error = injected(DiskChange::Read, path)) {
        return {OwnFileState::Failed, {}, error.message()};
    }
    return readOwnFile(path.string(), bound, Links::Refuse);
}

}  // namespace morva::unzip

namespace morva {

void setExtractionHook(ExtractionHook each) {
    unzip::hook() = std::move(each);
}

void setDiskHook(DiskHook each) {
    unzip::diskHook() = std::move(each);
}

}  // namespace morva
