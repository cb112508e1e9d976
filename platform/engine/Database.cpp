#include "platform/engine/Database.h"

#include <sqlite3.h>

namespace morva {

int openDatabase(const char* path, sqlite3** handle) {
    const int code = sqlite3_open(path, handle);
    return code == SQLITE_OK ? sqlite3_busy_timeout(*handle, static_cast<int>(kDatabaseLockWait.count())) : code;
}

}  // namespace morva
