#include "platform/engine/Database.h"

#include <system_error>

#include <sqlite3.h>
#include <unistd.h>

#include "platform/engine/Log.h"

namespace morva {
namespace {

// SQLite falls back to reading only when the file does not open for writing. Another open of the file, to learn why,
// would end this process's locks of it when it closed; whether the rights let it be written is asked instead.
bool opensOnlyForReading(sqlite3* handle, const char* path) {
    return sqlite3_db_readonly(handle, "main") == 1 && ::access(path, W_OK) == 0;
}

constexpr char kOnlyForReading[] = "it opened only for reading just now, though nothing forbids writing it";

// What SQLite says of a disk that failed, and of a read that failed with EIO.
bool mayBeDiskFailure(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_IOERR || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ||
           primary == SQLITE_CANTOPEN;
}

}  // namespace

int openDatabase(const char* path, sqlite3** handle) {
    const int code = sqlite3_open(path, handle);
    if (code == SQLITE_OK && opensOnlyForReading(*handle, path)) {
        log("cannot open the database %s for writing: %s; it is read, and each write fails", path, kOnlyForReading);
    }
    return code == SQLITE_OK ? sqlite3_busy_timeout(*handle, static_cast<int>(kDatabaseLockWait.count())) : code;
}

int diskErrorOf(sqlite3* handle) {
    int error = 0;
    if (handle == nullptr || sqlite3_file_control(handle, "main", SQLITE_FCNTL_LAST_ERRNO, &error) != SQLITE_OK) {
        error = 0;
    }
    return error != 0 ? error : (handle != nullptr ? sqlite3_system_errno(handle) : 0);
}

std::string failureOf(sqlite3* handle, int code) {
    if (const int error = mayBeDiskFailure(code) ? diskErrorOf(handle) : 0; error != 0) {
        return std::generic_category().message(error);
    }
    if (const char* path = handle != nullptr ? sqlite3_db_filename(handle, "main") : nullptr;
        (code & 0xFF) == SQLITE_READONLY && path != nullptr && opensOnlyForReading(handle, path)) {
        return kOnlyForReading;
    }
    return handle != nullptr && sqlite3_errcode(handle) == code ? sqlite3_errmsg(handle) : sqlite3_errstr(code);
}

}  // namespace morva
