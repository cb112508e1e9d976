#include <algorithm>
#include <exception>

#include <sqlite3.h>

#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/SqliteComp.h"
#include "platform/lua/Binding.h"

namespace Tavrin {
namespace {

// A query's request table, and what went wrong in reading it while sqlite ran the query.
struct RowReader {
    const lua::Ref& request;
    std::exception_ptr failure;
};

// Hands one row to the request table's methods. Nothing may be thrown through sqlite: a failure ends the query, and
// ExecuteForLua throws it again.
int HandleData(void* context, int columnCount, char** values, char** names) {
    auto& reader = *static_cast<RowReader*>(context);
    try {
        const lua::Ref& request = reader.request;
        const int wanted = std::min(request["m_columnLen"].Or(0), columnCount);
        request.CallMethod("HandleColumnBegin");
        for (int column = 0; column < wanted; ++column) {
            request.CallMethod("HandleColumn", column, std::string_view(names[column]),
                               std::string_view(values[column] ? values[column] : "NULL"));
        }
        request.CallMethod("HandleColumnEnd");
    } catch (...) {
        reader.failure = std::current_exception();
        return SQLITE_ABORT;
    }
    return SQLITE_OK;
}

template <SqliteComp::RowCallback kOnRow>
lua::Ref ExecuteForLua(SqliteComp& databases, const lua::Ref& request) {
    RowReader reader{request};
    const SqliteComp::Result result =
        databases.Execute(request["m_dbName"].As<std::string>(), request["m_cmd"].As<std::string>(), &reader, kOnRow);
    if (reader.failure) {
        std::rethrow_exception(reader.failure);
    }
    lua::Ref table = lua::NewTable();
    table.Set("result", result.code);
    if (!result.message.empty()) {
        table.Set("msg", result.message);
    }
    return table;
}

}  // namespace

void SqliteComp::RegisterLua() {
    lua::Table("Tavrin")
        .Function("GetSQLiteComp", &FindComp<SqliteComp>)
        .Class<SqliteComp>("SqliteComp")
        .Method("IsDBOpened", &SqliteComp::IsDBOpened)
        .Method("OpenDB", &SqliteComp::OpenDB)
        .Method("CloseDB", &SqliteComp::CloseDB)
        .Method("CloseAllDB", &SqliteComp::CloseAllDB)
        .Method("ExecuteNonQuery", &ExecuteForLua<nullptr>)
        .Method("Execute", &ExecuteForLua<HandleData>);
}

}  // namespace Tavrin
