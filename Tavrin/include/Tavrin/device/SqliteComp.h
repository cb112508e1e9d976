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
        std::string cause;    // for a line: the same, or the system's cause when the disk failed
    };

    // A value is null for an SQL null. Answers 0 to go on. It may run statements, and even close the database.
    using RowCallback = int (*)(void* context, int columnCount, char** values, char** names);

    [[nodiscard]] bool IsDBOpened(const std::string& name) const { return m_databases.contains(name); }
    int OpenDB(const std::string& name);
    int CloseDB(const std::string& name);
    void CloseAllDB() { m_databases.clear(); }

    // The text may hold several statements. A failure is logged too.
    Result ExecuteNonQuery(const std::string& name, const std::string& sql);
    Result Execute(const std::string& name, const std::string& sql, void* context, RowCallback onRow);

    enum class TableState { Read, MadeAnew, Unusable };
    // Opens one of the client's own databases, makes its table if it is missing, and reads its rows. A file that is no
    // SQLite database, or holds another table of that name, is set aside with its journals and the database made anew;
    // the rows read before that are then no longer its own. Unusable, after an error line, when it cannot be opened or
    // read for another cause, such as a lock, a lack of rights or a disk that fails just now (which SQLite reports as a
    // spoiled file), and then the file stays as it is.
    TableState OpenOwnTable(const std::string& name, const std::string& create, const std::string& read, void* context,
                            RowCallback onRow);

    bool IsReadyToStart() override;
    void OnStart() override;
    void OnEntry() override {}
    void OnStop() override { CloseAllDB(); }
    void RegisterLua() override;

private:
    [[nodiscard]] std::string PathOf(const std::string& name) const { return m_folder + name + ".db"; }
    // Closes the database and moves its files out of the way.
    void SetAside(const std::string& name, const std::string& cause);

    std::string m_folder;
    std::map<std::string, std::shared_ptr<sqlite3>> m_databases;
};

}  // namespace Tavrin
