// An SQLite file on a failing disk: the system calls of SQLite's own files fail for it, as a disk's I/O errors make
// them.
#pragma once

#include <cerrno>
#include <string>

#include <sys/types.h>

namespace test {

// Until it goes, SQLite's reads of the file from the byte `from` on fail with the errno, or at `Step::Open` its opens
// of the file for writing, after which SQLite would open it only for reading.
class FailingDatabase {
public:
    enum class Step { Open, Read };

    FailingDatabase(const std::string& path, Step step, int error = EIO, off_t from = 0);
    FailingDatabase(const FailingDatabase&) = delete;
    FailingDatabase& operator=(const FailingDatabase&) = delete;
    ~FailingDatabase();
};

}  // namespace test
