#include "Tavrin/device/SqliteComp.h"

#include <filesystem>
#include <system_error>

#include <sqlite3.h>

#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/FileManager.h"
#include "platform/engine/Database.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/FullDisk.h"
#include "platform/engine/Log.h"
#include "platform/engine/SetAside.h"

namespace Tavrin {
namespace {

constexpr int kPrimaryCodeMask = 0xFF;  // of an extended result code

// What SQLite says of a file that is no database of its kind, or of a statement that does not fit the tables it holds;
// and of a read that failed with EIO, which is that moment's error and no fault of the file.
bool IsForeign(int code, sqlite3* database) {
    const int primary = code & kPrimaryCodeMask;
    return (primary == SQLITE_ERROR || primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) &&
           morva::diskErrorOf(database) == 0;
}

}  // namespace

bool SqliteComp::IsReadyToStart() {
    return AreStarted({CompId::FileManager});
}

void SqliteComp::OnStart() {
    m_folder = morva::FileUtils::getInstance()->getWritablePath() + "sql/";
    FileManager().createDirectory(m_folder);
}

int SqliteComp::OpenDB(const std::string& name) {
    if (IsDBOpened(name)) {
        return kAlreadyOpen;
    }
    sqlite3* handle = nullptr;
    const int code = morva::openDatabase(PathOf(name).c_str(), &handle);
    // A failed open has a handle to release too.
    std::shared_ptr<sqlite3> database(handle, sqlite3_close);
    if (code == SQLITE_OK) {
        m_databases[name] = std::move(database);
    } else {
        morva::log("cannot open the database %s: %s", PathOf(name).c_str(), morva::failureOf(handle, code).c_str());
    }
    return code;
}

int SqliteComp::CloseDB(const std::string& name) {
    return m_databases.erase(name) == 0 ? kNotOpen : kSuccess;
}

SqliteComp::Result SqliteComp::ExecuteNonQuery(const std::string& name, const std::string& sql) {
    return Execute(name, sql, nullptr, nullptr);
}

SqliteComp::Result SqliteComp::Execute(const std::string& name, const std::string& sql, void* context,
                                       RowCallback onRow) {
    if (!IsDBOpened(name)) {
        return {kNotOpen};
    }
    // This share keeps the connection open should the callback close the database.
    const std::shared_ptr<sqlite3> database = m_databases.at(name);
    char* message = nullptr;
    const int code = sqlite3_exec(database.get(), sql.c_str(), onRow, context, &message);
    const std::unique_ptr<char, void (*)(void*)> owner(message, sqlite3_free);
    const std::string cause = code != SQLITE_OK ? morva::failureOf(database.get(), code) : "";
    if (code != SQLITE_OK) {
        morva::log("cannot run a statement on the database %s: %s", PathOf(name).c_str(), cause.c_str());
    }
    // SQLite says so when a write finds no room, and no more.
    if ((code & kPrimaryCodeMask) == SQLITE_FULL) {
        morva::noteWriteFailure(std::make_error_code(std::errc::no_space_on_device), PathOf(name));
    }
    return {code, message ? message : "", cause};
}

SqliteComp::TableState SqliteComp::OpenOwnTable(const std::string& name, const std::string& create,
                                                const std::string& read, void* context, RowCallback onRow) {
    const int opened = OpenDB(name);
    if (opened != kSuccess && opened != kAlreadyOpen) {
        return TableState::Unusable;
    }
    Result result = ExecuteNonQuery(name, create);
    if (result.code == SQLITE_OK) {
        result = Execute(name, read, context, onRow);
    }
    if (result.code == SQLITE_OK) {
        return TableState::Read;
    }
    if (!IsForeign(result.code, m_databases.contains(name) ? m_databases.at(name).get() : nullptr)) {
        return TableState::Unusable;
    }
    SetAside(name, "it is not this client's database (" + result.message + ")");
    const bool madeAnew = OpenDB(name) == kSuccess && ExecuteNonQuery(name, create).code == SQLITE_OK;
    return madeAnew ? TableState::MadeAnew : TableState::Unusable;
}

void SqliteComp::SetAside(const std::string& name, const std::string& cause) {
    CloseDB(name);
    const std::string path = PathOf(name);
    morva::setAside(path, cause);
    // A journal left beside it would be played into the new database.
    for (const char* journal : {"-journal", "-wal", "-shm"}) {
        if (std::error_code error; std::filesystem::exists(path + journal, error)) {
            morva::setAside(path + journal, "it is the journal of a database that is set aside");
        }
    }
}

}  // namespace Tavrin
