/*
 * Words the errors of bound calls and attaches finalizers to userdata.
 */
#include "platform/lua/Function.h"

namespace lua::detail {

void PushErrorText(lua_State* state, int argument, const char* cause) {
    lua_Debug call{};
    const bool isNamed = lua_getstack(state, 0, &call) && lua_getinfo(state, "n", &call) && call.name;
    const char* name = isNamed ? call.name : "native function";
    // A colon call passes self first: in node:setName(x), x is argument 2 here but 1 to the
    // script. A bad self gives 0, which prints no number.
    const int numberInScript = argument - (isNamed && std::string_view(call.namewhat) == "method");

    luaL_where(state, 1);
    if (numberInScript > 0) {
        lua_pushfstring(state, "%s: argument %d: %s", name, numberInScript, cause);
    } else {
        lua_pushfstring(state, "%s: %s", name, cause);
    }
    lua_concat(state, 2);
}

void SetFinalizer(lua_State* state, lua_CFunction destroy) {
    lua_createtable(state, 0, 1);
    lua_pushcfunction(state, destroy);
    lua_setfield(state, -2, "__gc");
    lua_setmetatable(state, -2);
}

}  // namespace lua::detail
