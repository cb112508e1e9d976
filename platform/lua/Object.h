// Native objects as Lua values. Only the binding layer includes this.
#pragma once

#include <memory>
#include <typeinfo>

struct lua_State;

namespace lua::detail {

// Where an object is, and who keeps it alive: Lua (`owned`), someone else (`watched`), or, with neither, the process.
struct Handle {
    void* pointer = nullptr;
    std::shared_ptr<void> owned;
    std::weak_ptr<void> watched;
    bool isWatched = false;
};

// One per bound C++ class, filled when the class is bound.
struct ClassInfo {
    const char* name = "native object";
    const ClassInfo* base = nullptr;
    void* (*toBase)(void*) = nullptr;
};

template <typename T>
inline ClassInfo g_class;

// An object while a native function works on it. `keepAlive` is set when its owner could otherwise end it meanwhile.
struct Pinned {
    void* pointer;
    std::shared_ptr<void> keepAlive;
};

// Pushes the table of the class's methods, making it and the objects' metatable on first use.
void PushClassTable(lua_State* state, const ClassInfo& type, const std::type_info& identity);

// Null when the class is not bound in this state.
[[nodiscard]] const ClassInfo* FindClass(lua_State* state, const std::type_info& identity);

void PushObject(lua_State* state, const ClassInfo& type, Handle handle);

// These throw Error when the value is not a live object of that class or of one derived from it.
[[nodiscard]] Pinned PinObject(lua_State* state, int index, const ClassInfo& type);
[[nodiscard]] std::shared_ptr<void> ShareObject(lua_State* state, int index, const ClassInfo& type);

[[noreturn]] void ThrowWrongType(lua_State* state, int index, const char* expected);

}  // namespace lua::detail
