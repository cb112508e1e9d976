/*
 * Keeps string pairs in one SQLite table, with one connection behind one lock. Each read or write
 * goes through run, which prepares a statement, binds the texts, steps it once and logs a failure.
 * The open method uses run too, to make the table, so it counts as succeeded only when that
 * worked.
 */
#include "platform/engine/LocalStorage.h"

#include <sqlite3.h>

#include "platform/engine/Database.h"
#include "platform/engine/Log.h"

namespace morva {

void LocalStorage::Closer::operator()(sqlite3* database) const {
    sqlite3_close(database);
}

bool LocalStorage::open(const std::string& path) {
    // The mutex is recursive because run and close lock it again while open still holds it.
    const std::lock_guard lock(m_mutex);
    sqlite3* database = nullptr;
    const int result = openDatabase(path.c_str(), &database);
    // Taken over before the result is checked, since SQLite can hand out a handle even when
    // opening fails, and that must be closed too. The previous database closes here either way.
    m_database.reset(database);
    m_path = path;
    if (result != SQLITE_OK) {
        log("cannot open local storage %s: %s", path.c_str(), failureOf(database, result).c_str());
    } else if (run("open", "CREATE TABLE IF NOT EXISTS data (key TEXT PRIMARY KEY, value TEXT)", {}).succeeded) {
        return true;
    }
    close();
    return false;
}

void LocalStorage::close() {
    const std::lock_guard lock(m_mutex);
    m_database.reset();
}

bool LocalStorage::setItem(std::string_view key, std::string_view value) {
    return run("write to", "REPLACE INTO data (key, value) VALUES (?, ?)", {key, value}).succeeded;
}

bool LocalStorage::removeItem(std::string_view key) {
    return run("remove from", "DELETE FROM data WHERE key = ?", {key}).succeeded;
}

// A missing key gives nullopt without a log line, as the step then ends with SQLITE_DONE.
std::optional<std::string> LocalStorage::getItem(std::string_view key) {
    return run("read from", "SELECT value FROM data WHERE key = ?", {key}).firstValue;
}

LocalStorage::Outcome LocalStorage::run(const char* operation, const char* sql,
                                        std::initializer_list<std::string_view> parameters) {
    const std::lock_guard lock(m_mutex);
    if (!m_database) {
        log("cannot %s local storage: it is not open", operation);
        return {};
    }
    sqlite3_stmt* prepared = nullptr;
    int result = sqlite3_prepare_v2(m_database.get(), sql, -1, &prepared, nullptr);
    // Declared after the lock, so the statement is finalized before another thread can close the
    // database. Finalizing null does nothing.
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(prepared, &sqlite3_finalize);
    int position = 0;
    for (const std::string_view text : parameters) {
        if (result == SQLITE_OK) {
            // An empty view may have no address, which would be bound as NULL.
            result = sqlite3_bind_text64(prepared, ++position, text.empty() ? "" : text.data(), text.size(),
                                         SQLITE_STATIC, SQLITE_UTF8);
        }
    }
    if (result == SQLITE_OK) {
        result = sqlite3_step(prepared);
    }
    if (result == SQLITE_ROW) {
        // An empty value may give a null pointer with 0 bytes, which makes an empty string, not
        // nullopt.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(prepared, 0));
        return {true, std::string(bytes, bytes + sqlite3_column_bytes(prepared, 0))};
    }
    if (result != SQLITE_DONE) {
        log("cannot %s local storage %s: %s", operation, m_path.c_str(), failureOf(m_database.get(), result).c_str());
    }
    return {result == SQLITE_DONE};
}

}  // namespace morva
