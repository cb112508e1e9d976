/*
 * Supplies the ways to disturb a lock file, each with the inode that it leaves at the path, and
 * then waits for the holder's answer by comparing inodes.
 */
#include "tests/support/LockFileChanges.h"

#include <filesystem>

#include <sys/stat.h>

#include "tests/support/Wait.h"

namespace test {

ino_t InodeAt(const std::string& path) {
    struct stat standing {};
    return ::stat(path.c_str(), &standing) == 0 ? standing.st_ino : ino_t{0};
}

std::vector<LockFileChange> LockFileChanges(const TempFolder& folder) {
    return {
        {"removed",
         [](const std::string& path) {
             std::filesystem::remove(path);
             return ino_t{0};
         }},
        {"replaced",
         [&folder](const std::string& path) {
             // The folder is held by reference and must outlive the returned changes. The inode is
             // read before the rename, which keeps it.
             const std::string replacement = folder.Write("replacement", "");
             const ino_t put = InodeAt(replacement);
             std::filesystem::rename(replacement, path);
             return put;
         }},
    };
}

bool PutsItsOwnBack(const std::string& path, ino_t held, ino_t put) {
    return WaitUntil([&] {
        const ino_t standing = InodeAt(path);
        // With 11 held and 12 put, finding 11, 12 or nothing keeps the wait going, and a regular
        // file with inode 13 ends it.
        return standing != 0 && standing != held && standing != put && std::filesystem::is_regular_file(path);
    });
}

}  // namespace test
