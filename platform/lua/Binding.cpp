#include "platform/lua/Binding.h"

namespace lua {

Table Table::Nested(std::string_view name) const {
    if (!m_table[name].IsTable()) {
        m_table.Set(name, NewTable());
    }
    return Table(m_table[name]);
}

Ref Table::AddClass(const detail::ClassInfo& type, const std::type_info& identity) {
    lua_State* state = Engine::Get().State();
    const StackGuard guard(state);
    detail::PushClassTable(state, type, identity);
    Ref classTable(state, -1);
    m_table.Set(type.name, classTable);
    return classTable;
}

}  // namespace lua
