// The opening of an SQLite file that other programs of the same folder may use at once.
#pragma once

#include <chrono>

struct sqlite3;

namespace morva {

// How long a statement waits for another program's lock of its database, after which it fails with "database is
// locked". Programs started at once on one folder each open its databases and write to them as they start.
inline constexpr std::chrono::milliseconds kDatabaseLockWait{5000};

// As sqlite3_open, and each statement of the connection waits for another program's lock up to kDatabaseLockWait. A
// failed open has a handle to close too.
int openDatabase(const char* path, sqlite3** handle);

}  // namespace morva
