// The opening of an SQLite file that other programs of the same folder may use at once.
#pragma once

#include <chrono>
#include <string>

struct sqlite3;

namespace morva {

// How long a statement waits for another program's lock of its database, after which it fails with "database is
// locked". Programs started at once on one folder each open its databases and write to them as they start.
inline constexpr std::chrono::milliseconds kDatabaseLockWait{5000};

// As sqlite3_open, and each statement of the connection waits for another program's lock up to kDatabaseLockWait. A
// failed open has a handle to close too. A file that SQLite could open only for reading though nothing forbids writing
// it, as a disk that fails to open it for writing leaves it, is said with a line; it is read, and each write fails.
int openDatabase(const char* path, sqlite3** handle);

// The errno of the last read or write of the database's own file that failed on the connection, or 0. SQLite reports
// a read that fails with EIO as a spoiled file ("database disk image is malformed").
[[nodiscard]] int diskErrorOf(sqlite3* handle);

// Why an open or a statement of the connection failed with that code, in words: the system's cause when the disk
// failed, SQLite's otherwise.
[[nodiscard]] std::string failureOf(sqlite3* handle, int code);

}  // namespace morva
