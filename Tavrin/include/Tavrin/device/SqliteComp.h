#pragma once

#include <map>
#include <memory>
#include <string>

#include "Tavrin/core/Component.h"

struct sqlite3;

namespace Tavrin {

// Keeps SQLite databases open by name, each a file in "sql/" of the writable folder. Main thread only.
class SqliteComp final : public IComp, public ILuaBridge {
public:
    static constexpr int kId = CompId::SqliteComp;

    // Any other result code is SQLite's own.
    static constexpr int kSuccess = 0;
    static constexpr int kAlreadyOpen = 200;
    static constexpr int kNotOpen = 201;

    struct Result {
        int code = kSuccess;
        std::string message;  // SQLite's, if it gave one
    };

    // A value is null for an SQL null. Answers 0 to go on. It may run statements, and even close the database.
    using RowCallback = int (*)(void* context, int columnCount, char** values, char** names);

    [[nodiscard]] bool IsDBOpened(const std::string& name) const { return m_databases.contains(name); }
    int OpenDB(const std::string& name);
    int CloseDB(const std::string& name);
    void CloseAllDB() { m_databases.clear(); }

    // The text may hold several statements.
    Result ExecuteNonQuery(const std::string& name, const std::string& sql);
    Result Execute(const std::string& name, const std::string& sql, void* context, RowCallback onRow);

    bool IsReadyToStart() override;
    void OnStart() override;
    void OnEntry() override {}
    void OnStop() override { CloseAllDB(); }
    void RegisterLua() override;

private:
    std::string m_folder;
    std::map<std::string, std::shared_ptr<sqlite3>> m_databases;
};

}  // namespace Tavrin
