#include "Tavrin/device/SqliteComp.h"

#include <sqlite3.h>

#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/FileManager.h"
#include "platform/engine/FileUtils.h"

namespace Tavrin {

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
    const int code = sqlite3_open((m_folder + name + ".db").c_str(), &handle);
    // A failed open has a handle to release too.
    std::shared_ptr<sqlite3> database(handle, sqlite3_close);
    if (code == SQLITE_OK) {
        m_databases[name] = std::move(database);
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
    return {code, message ? message : ""};
}

}  // namespace Tavrin
