// What another program may do to a lock file that a program holds, and how the holder answers it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "tests/support/TempFolder.h"

namespace test {

// The inode of what stands at the path, or 0 for nothing.
[[nodiscard]] ino_t InodeAt(const std::string& path);

// Each answers the inode of what it put at the path, 0 for nothing.
struct LockFileChange {
    const char* name;
    std::function<ino_t(const std::string& path)> change;
};
// It removes the file, or renames another file of the folder over it.
[[nodiscard]] std::vector<LockFileChange> LockFileChanges(const TempFolder& folder);

// Whether the holder puts a new file of its own back at the path, in place of the file that it held and of what the
// change put there.
[[nodiscard]] bool PutsItsOwnBack(const std::string& path, ino_t held, ino_t put);

}  // namespace test
