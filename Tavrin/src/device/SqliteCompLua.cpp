#include <algorithm>

#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/SqliteComp.h"
#include "platform/lua/Binding.h"

namespace Tavrin {
namespace {

// Hands one row to the request table's methods.
int HandleData(void* context, int columnCount, char** values, char** names) {
    const auto& request = *static_cast<const lua::Ref*>(context);
    const int wanted = std::min(request["m_columnLen"].Or(0), columnCount);
    request.CallMethod("HandleColumnBegin");
    for (int column = 0; column < wanted; ++column) {
        request.CallMethod("HandleColumn", column, std::string_view(names[column]),
                           std::string_view(values[column] ? values[column] : "NULL"));
    }
    request.CallMethod("HandleColumnEnd");
    return 0;
}

template <SqliteComp::RowCallback kOnRow>
lua::Ref ExecuteForLua(SqliteComp& databases, lua::Ref request) {
    const SqliteComp::Result result =
        databases.Execute(request["m_dbName"].As<std::string>(), request["m_cmd"].As<std::string>(), &request, kOnRow);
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
