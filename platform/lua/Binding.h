// Offers functions and classes to scripts, as a list:
//
//     lua::Table("Tavrin")
//         .Function("GetCounter", &FindComp<Counter>)
//         .Class<Counter>("Counter")
//         .Constructor<>()
//         .Method("Add", &Counter::Add);
//
// Stack.h says which types can cross. Binding a name again replaces it.
#pragma once

#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/lua/Function.h"
#include "platform/lua/Ref.h"

namespace lua {

// The class table of T: its methods and static functions.
template <typename T>
class ClassTable {
public:
    explicit ClassTable(Ref table) : m_table(std::move(table)) {}

    // A member function, also an inherited one, or a callable whose first parameter is the object.
    template <typename Callable>
    ClassTable& Method(std::string_view name, Callable callable) {
        if constexpr (std::is_member_function_pointer_v<Callable>) {
            return Function(name, detail::WithSelf<T>(callable));
        } else {
            return Function(name, std::move(callable));
        }
    }

    template <typename Callable>
    ClassTable& Function(std::string_view name, Callable callable) {
        m_table.Set(name, MakeFunction(std::move(callable)));
        return *this;
    }

    // Calling the class table makes an object that Lua owns.
    template <typename... Parameters>
    ClassTable& Constructor() {
        return Factory(
            [](const Ref&, Parameters... arguments) { return std::make_shared<T>(std::move(arguments)...); });
    }

    // Calling the class table calls this, with the class table as its first argument.
    template <typename Callable>
    ClassTable& Factory(Callable callable) {
        lua_State* state = Engine::Get().State();
        const StackGuard guard(state);
        m_table.Push(state);
        lua_getmetatable(state, -1);
        Ref(state, -1).Set("__call", MakeFunction(std::move(callable)));
        return *this;
    }

private:
    Ref m_table;
};

// A table that is being filled. It is created if it does not exist.
class Table {
public:
    // The table of globals itself.
    Table() : m_table(Globals()) {}
    explicit Table(std::string_view globalName) : Table(Table().Nested(globalName)) {}

    [[nodiscard]] Table Nested(std::string_view name) const;

    template <typename Callable>
    Table& Function(std::string_view name, Callable callable) {
        return Constant(name, MakeFunction(std::move(callable)));
    }

    template <typename T>
    Table& Constant(std::string_view name, const T& value) {
        m_table.Set(name, value);
        return *this;
    }

    // A Base must have been bound before. The name must be a literal.
    template <typename T, typename Base = void>
    ClassTable<T> Class(const char* name) {
        detail::ClassInfo& type = detail::g_class<T>;
        type.name = name;
        if constexpr (!std::is_void_v<Base>) {
            type.base = &detail::g_class<Base>;
            type.toBase = [](void* object) -> void* { return static_cast<Base*>(static_cast<T*>(object)); };
        }
        return ClassTable<T>(AddClass(type, typeid(T)));
    }

private:
    explicit Table(Ref table) : m_table(std::move(table)) {}

    Ref AddClass(const detail::ClassInfo& type, const std::type_info& identity);

    Ref m_table;
};

}  // namespace lua
