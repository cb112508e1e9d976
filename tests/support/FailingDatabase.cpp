/*
 * Makes SQLite see disk errors on one file by replacing two entries in the system call table of
 * its default VFS. The replacements fail the calls that match the stored path, step and offset,
 * and hand the others to the saved originals. Path, step and originals are globals, because SQLite
 * calls plain functions that carry no state.
 */
#include "tests/support/FailingDatabase.h"

#include <array>
#include <filesystem>
#include <string_view>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace test {
namespace {

// One at a time; set and cleared on the test's thread while no statement runs.
std::string g_path;
FailingDatabase::Step g_step = FailingDatabase::Step::Read;
int g_error = 0;
off_t g_from = 0;

using Pread = ssize_t (*)(int, void*, std::size_t, off_t);
using Open = int (*)(const char*, int, int);
Pread g_pread = nullptr;
Open g_open = nullptr;

// Without the initialization there may be no default VFS to find yet.
sqlite3_vfs* UnixFiles() {
    sqlite3_initialize();
    return sqlite3_vfs_find(nullptr);
}

std::string Normal(const std::string& path) {
    return std::filesystem::absolute(path).lexically_normal();
}

// A read knows only its descriptor, so the path comes from the link in /proc. `readlink` writes no
// terminator, hence the view over exactly `size` characters.
bool IsFailing(int descriptor) {
    std::array<char, 4096> target{};
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t size = ::readlink(link.c_str(), target.data(), target.size() - 1);
    return size > 0 && std::string_view(target.data(), static_cast<std::size_t>(size)) == g_path;
}

ssize_t FailingPread(int descriptor, void* bytes, std::size_t size, off_t offset) {
    // Fails a read that touches any byte from `g_from` on: with 4096, a read of bytes 0 to 4095
    // passes and one of 100 bytes at 4090 fails.
    if (g_step == FailingDatabase::Step::Read && offset + static_cast<off_t>(size) > g_from && IsFailing(descriptor)) {
        errno = g_error;
        return -1;
    }
    return g_pread(descriptor, bytes, size, offset);
}

int FailingOpen(const char* path, int flags, int mode) {
    if (g_step == FailingDatabase::Step::Open && (flags & O_ACCMODE) != O_RDONLY && Normal(path) == g_path) {
        errno = g_error;
        return -1;
    }
    return g_open(path, flags, mode);
}

}  // namespace

FailingDatabase::FailingDatabase(const std::string& path, Step step, int error, off_t from) {
    g_path = Normal(path);
    g_step = step;
    g_error = error;
    g_from = from;
    sqlite3_vfs* files = UnixFiles();
    // The originals must be fetched before they are replaced, or the failing functions would end
    // up calling themselves.
    g_pread = reinterpret_cast<Pread>(files->xGetSystemCall(files, "pread64"));
    g_open = reinterpret_cast<Open>(files->xGetSystemCall(files, "open"));
    files->xSetSystemCall(files, "pread64", reinterpret_cast<sqlite3_syscall_ptr>(&FailingPread));
    files->xSetSystemCall(files, "open", reinterpret_cast<sqlite3_syscall_ptr>(&FailingOpen));
}

FailingDatabase::~FailingDatabase() {
    sqlite3_vfs* files = UnixFiles();
    // A null pointer puts SQLite's own default call back.
    files->xSetSystemCall(files, "pread64", nullptr);
    files->xSetSystemCall(files, "open", nullptr);
}

}  // namespace test
