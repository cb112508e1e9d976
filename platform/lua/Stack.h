// How C++ values cross the Lua stack. A failed read throws lua::Error; it never raises a Lua error through C++ frames.
//
//   bool                    any value, by Lua's truth
//   integer, enum, float    a number or a numeric string; integers are truncated
//   std::string             a string or a number; every byte is kept
//   std::optional           nil for empty
//   std::vector, std::map   a table, copied
//   lua::Ref                any value
//   a bound class T         T and std::shared_ptr<T> give Lua a share in the object; std::weak_ptr<T> does not, and
//   using
//                           the object after its end is a Lua error. T* is like std::weak_ptr<T> for a class that has
//                           weak_from_this(), and otherwise is for objects that outlive the scripts. Null is nil.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <lua.hpp>

#include "platform/lua/Engine.h"
#include "platform/lua/Object.h"

namespace lua {

template <typename T>
struct Stack;

template <typename T>
void Push(lua_State* state, const T& value) {
    if constexpr (std::is_convertible_v<T, std::string_view>) {
        const std::string_view text = value;
        lua_pushlstring(state, text.data(), text.size());
    } else {
        Stack<T>::Push(state, value);
    }
}

// Puts the stack back as it was, also when an exception passes.
class StackGuard {
public:
    explicit StackGuard(lua_State* state) : m_state(state), m_top(lua_gettop(state)) {}
    ~StackGuard() { lua_settop(m_state, m_top); }
    StackGuard(const StackGuard&) = delete;

private:
    lua_State* m_state;
    int m_top;
};

namespace detail {

inline double ReadNumber(lua_State* state, int index) {
    int isNumber = 0;
    const double number = lua_tonumberx(state, index, &isNumber);
    if (!isNumber) {
        ThrowWrongType(state, index, "number");
    }
    return number;
}

// Pushes the object as its most derived class when that is bound, and else as a T.
template <typename T>
void PushAs(lua_State* state, T* object, Handle handle) {
    if (!object) {
        return lua_pushnil(state);
    }
    auto* target = const_cast<std::remove_const_t<T>*>(object);
    const ClassInfo* type = &g_class<std::remove_const_t<T>>;
    handle.pointer = target;
    if constexpr (std::is_polymorphic_v<T>) {
        if (const ClassInfo* derived = FindClass(state, typeid(*object))) {
            type = derived;
            handle.pointer = dynamic_cast<void*>(target);
        }
    }
    PushObject(state, *type, std::move(handle));
}

// Stands for a T& argument, and keeps the object alive during the call.
template <typename T>
struct Borrowed {
    Pinned pinned;

    operator T&() const { return *static_cast<T*>(pinned.pointer); }
    operator T*() const { return static_cast<T*>(pinned.pointer); }
};

}  // namespace detail

// A bound class.
template <typename T>
struct Stack {
    static_assert(std::is_class_v<T>, "this type cannot cross to Lua");

    static void Push(lua_State* state, const T& value) { lua::Push(state, std::make_shared<T>(value)); }
    static detail::Borrowed<T> Read(lua_State* state, int index) {
        return {detail::PinObject(state, index, detail::g_class<T>)};
    }
};

template <typename T>
struct Stack<T*> {
    using Class = std::remove_const_t<T>;

    static void Push(lua_State* state, T* object) {
        if constexpr (requires { object->weak_from_this(); }) {
            const auto owner = object ? const_cast<Class*>(object)->weak_from_this().lock() : nullptr;
            detail::PushAs(state, object, {.watched = owner, .isWatched = owner != nullptr});
        } else {
            detail::PushAs(state, object, {});
        }
    }
    static detail::Borrowed<Class> Read(lua_State* state, int index) {
        return lua_isnoneornil(state, index) ? detail::Borrowed<Class>{} : Stack<Class>::Read(state, index);
    }
};

template <typename T>
struct Stack<std::shared_ptr<T>> {
    static void Push(lua_State* state, const std::shared_ptr<T>& object) {
        detail::PushAs(state, object.get(), {.owned = object});
    }
    static std::shared_ptr<T> Read(lua_State* state, int index) {
        return std::static_pointer_cast<T>(detail::ShareObject(state, index, detail::g_class<T>));
    }
};

template <typename T>
struct Stack<std::weak_ptr<T>> {
    static void Push(lua_State* state, const std::weak_ptr<T>& object) {
        detail::PushAs(state, object.lock().get(), {.watched = object, .isWatched = true});
    }
};

template <>
struct Stack<bool> {
    static void Push(lua_State* state, bool value) { lua_pushboolean(state, value); }
    static bool Read(lua_State* state, int index) { return lua_toboolean(state, index) != 0; }
};

template <std::floating_point T>
struct Stack<T> {
    static void Push(lua_State* state, T value) { lua_pushnumber(state, value); }
    static T Read(lua_State* state, int index) { return static_cast<T>(detail::ReadNumber(state, index)); }
};

template <std::integral T>
struct Stack<T> {
    static void Push(lua_State* state, T value) { lua_pushnumber(state, static_cast<double>(value)); }
    static T Read(lua_State* state, int index) {
        const double number = detail::ReadNumber(state, index);
        if (!(std::abs(number) < 0x1p63)) {
            throw Error("the number does not fit an integer");
        }
        return static_cast<T>(static_cast<std::int64_t>(number));
    }
};

template <typename T>
    requires std::is_enum_v<T>
struct Stack<T> {
    using Number = std::underlying_type_t<T>;

    static void Push(lua_State* state, T value) { lua::Push(state, static_cast<Number>(value)); }
    static T Read(lua_State* state, int index) { return static_cast<T>(Stack<Number>::Read(state, index)); }
};

template <>
struct Stack<std::string> {
    static std::string Read(lua_State* state, int index) {
        std::size_t size = 0;
        const char* text = lua_tolstring(state, index, &size);
        if (!text) {
            detail::ThrowWrongType(state, index, "string");
        }
        return {text, size};
    }
};

template <>
struct Stack<std::string_view> : Stack<std::string> {};

template <typename T>
struct Stack<std::optional<T>> {
    static void Push(lua_State* state, const std::optional<T>& value) {
        value ? lua::Push(state, *value) : lua_pushnil(state);
    }
    static std::optional<T> Read(lua_State* state, int index) {
        return lua_isnoneornil(state, index) ? std::nullopt : std::optional<T>(Stack<T>::Read(state, index));
    }
};

template <typename T>
struct Stack<std::vector<T>> {
    static void Push(lua_State* state, const std::vector<T>& values) {
        lua_createtable(state, static_cast<int>(values.size()), 0);
        for (int position = 0; const T& value : values) {
            lua::Push(state, value);
            lua_rawseti(state, -2, ++position);
        }
    }
    static std::vector<T> Read(lua_State* state, int index) {
        if (!lua_istable(state, index)) {
            detail::ThrowWrongType(state, index, "table");
        }
        std::vector<T> values;
        for (int position = 1; position <= static_cast<int>(lua_objlen(state, index)); ++position) {
            const StackGuard guard(state);
            lua_rawgeti(state, index, position);
            values.push_back(Stack<T>::Read(state, -1));
        }
        return values;
    }
};

template <typename Key, typename T>
struct Stack<std::map<Key, T>> {
    static void Push(lua_State* state, const std::map<Key, T>& values) {
        lua_createtable(state, 0, static_cast<int>(values.size()));
        for (const auto& [key, value] : values) {
            lua::Push(state, key);
            lua::Push(state, value);
            lua_rawset(state, -3);
        }
    }
};

}  // namespace lua
