#include "platform/lua/Object.h"

#include <new>
#include <string>

#include <lua.hpp>

#include "platform/engine/Log.h"
#include "platform/lua/Engine.h"

namespace lua::detail {
namespace {

constexpr char kBoxMark = 0;

// The memory of an object's userdata.
struct Box {
    const char* mark = &kBoxMark;  // tells it from other userdata without a look at the metatable
    const ClassInfo* type;
    Handle handle;
};

Box* ToBox(lua_State* state, int index) {
    if (lua_type(state, index) != LUA_TUSERDATA || lua_objlen(state, index) != sizeof(Box)) {
        return nullptr;
    }
    auto* box = static_cast<Box*>(lua_touserdata(state, index));
    return box->mark == &kBoxMark ? box : nullptr;
}

// Leaves a dead object and not a destroyed one, because another finalizer may still see it.
int Collect(lua_State* state) {
    if (Box* box = ToBox(state, 1)) {
        box->handle = {.isWatched = true};
    }
    return 0;
}

int IsSameObject(lua_State* state) {
    const Box* left = ToBox(state, 1);
    const Box* right = ToBox(state, 2);
    lua_pushboolean(state, left && right && left->handle.pointer == right->handle.pointer &&
                               left->handle.watched.expired() == right->handle.watched.expired());
    return 1;
}

void* RegistryKey(const ClassInfo& type) {
    return const_cast<ClassInfo*>(&type);
}

void PushMetatable(lua_State* state, const ClassInfo& type) {
    lua_pushlightuserdata(state, RegistryKey(type));
    lua_rawget(state, LUA_REGISTRYINDEX);
}

// The class table has a metatable of its own, for the inherited methods and the constructor.
void PushNewClassTable(lua_State* state, const ClassInfo& type) {
    lua_newtable(state);
    lua_newtable(state);
    if (type.base) {
        PushMetatable(state, *type.base);
        if (!lua_istable(state, -1)) {
            lua_pop(state, 3);
            throw Error(morva::formatText("cannot bind %s before its base class", type.name));
        }
        lua_getfield(state, -1, "__index");
        lua_setfield(state, -3, "__index");
        lua_pop(state, 1);
    }
    lua_setmetatable(state, -2);
}

void RegisterClass(lua_State* state, const ClassInfo& type, const std::type_info& identity) {
    PushNewClassTable(state, type);
    lua_pushlightuserdata(state, RegistryKey(type));
    lua_newtable(state);
    lua_pushvalue(state, -3);
    lua_setfield(state, -2, "__index");
    lua_pushcfunction(state, &Collect);
    lua_setfield(state, -2, "__gc");
    lua_pushcfunction(state, &IsSameObject);
    lua_setfield(state, -2, "__eq");
    lua_pushstring(state, type.name);
    lua_setfield(state, -2, "__metatable");
    lua_rawset(state, LUA_REGISTRYINDEX);
    lua_pop(state, 1);

    lua_pushlightuserdata(state, RegistryKey(type));
    lua_setfield(state, LUA_REGISTRYINDEX, identity.name());
}

}  // namespace

void PushClassTable(lua_State* state, const ClassInfo& type, const std::type_info& identity) {
    if (!FindClass(state, identity)) {
        RegisterClass(state, type, identity);
    }
    PushMetatable(state, type);
    lua_getfield(state, -1, "__index");
    lua_remove(state, -2);
}

const ClassInfo* FindClass(lua_State* state, const std::type_info& identity) {
    lua_getfield(state, LUA_REGISTRYINDEX, identity.name());
    const auto* type = static_cast<const ClassInfo*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return type;
}

void PushObject(lua_State* state, const ClassInfo& type, Handle handle) {
    PushMetatable(state, type);
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        throw Error(morva::formatText("the class of this %s is not bound", type.name));
    }
    new (lua_newuserdata(state, sizeof(Box))) Box{.type = &type, .handle = std::move(handle)};
    lua_insert(state, -2);
    lua_setmetatable(state, -2);
}

Pinned PinObject(lua_State* state, int index, const ClassInfo& type) {
    const Box* box = ToBox(state, index);
    if (!box) {
        ThrowWrongType(state, index, type.name);
    }
    Pinned pinned{box->handle.pointer, box->handle.watched.lock()};
    if (box->handle.isWatched && !pinned.keepAlive) {
        throw Error(morva::formatText("this %s no longer exists", box->type->name));
    }
    for (const ClassInfo* actual = box->type; actual != &type; actual = actual->base) {
        if (!actual->base) {
            ThrowWrongType(state, index, type.name);
        }
        pinned.pointer = actual->toBase(pinned.pointer);
    }
    return pinned;
}

std::shared_ptr<void> ShareObject(lua_State* state, int index, const ClassInfo& type) {
    const Pinned pinned = PinObject(state, index, type);
    if (pinned.keepAlive) {
        return {pinned.keepAlive, pinned.pointer};
    }
    const Box& box = *ToBox(state, index);  // PinObject has thrown unless there is one
    return {box.handle.owned, pinned.pointer};
}

void ThrowWrongType(lua_State* state, int index, const char* expected) {
    const Box* box = ToBox(state, index);
    throw Error(
        morva::formatText("%s expected, got %s", expected, box ? box->type->name : luaL_typename(state, index)));
}

}  // namespace lua::detail
