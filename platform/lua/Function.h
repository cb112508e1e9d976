// Turns a C++ callable into a Lua function. This is the one place where exceptions become Lua errors, and where a
// script's error that a bound function met in reading a value goes back to that script as it was raised.
#pragma once

#include <exception>
#include <functional>
#include <new>
#include <tuple>
#include <utility>

#include "platform/lua/Ref.h"

namespace lua {
namespace detail {

template <typename T>
inline constexpr bool kIsTuple = false;
template <typename... T>
inline constexpr bool kIsTuple<std::tuple<T...>> = true;

// A tuple is several results.
template <typename T>
int PushResults(lua_State* state, const T& result) {
    if constexpr (kIsTuple<T>) {
        std::apply([state](const auto&... each) { (Push(state, each), ...); }, result);
        return std::tuple_size_v<T>;
    } else {
        Push(state, result);
        return 1;
    }
}

// Pushes the text of the error, led by the script's position, the function's name and the argument's number, if any.
void PushErrorText(lua_State* state, int argument, const char* cause);

template <typename Callable, typename Signature>
struct Trampoline;

template <typename Callable, typename Result, typename... Parameters>
struct Trampoline<Callable, std::function<Result(Parameters...)>> {
    static int Enter(lua_State* state) {
        int argument = 0;
        try {
            const Engine::BoundCall running;
            return Run(state, argument);
        } catch (const RaisedError& error) {
            error.Value().Push(state);
        } catch (const std::exception& error) {
            PushErrorText(state, argument, error.what());
        }
        return lua_error(state);  // only now that every C++ object of the call is gone
    }

    static int Run(lua_State* state, int& argument) {
        auto& callable = *static_cast<Callable*>(lua_touserdata(state, lua_upvalueindex(1)));
        std::tuple<decltype(Stack<std::remove_cvref_t<Parameters>>::Read(state, 0))...> arguments{
            Stack<std::remove_cvref_t<Parameters>>::Read(state, ++argument)...};
        argument = 0;
        if constexpr (std::is_void_v<Result>) {
            std::apply(callable, std::move(arguments));
            return 0;
        } else {
            return PushResults<std::remove_cvref_t<Result>>(state, std::apply(callable, std::move(arguments)));
        }
    }
};

// Makes the userdata on top of the stack run `destroy` when it is collected.
void SetFinalizer(lua_State* state, lua_CFunction destroy);

template <typename Self, typename Owner, typename Result, bool kNoThrow, typename... Parameters>
auto WithSelf(Result (Owner::*method)(Parameters...) noexcept(kNoThrow)) {
    return [method](Self& self, Parameters... arguments) -> Result {
        return (self.*method)(std::forward<Parameters>(arguments)...);
    };
}

template <typename Self, typename Owner, typename Result, bool kNoThrow, typename... Parameters>
auto WithSelf(Result (Owner::*method)(Parameters...) const noexcept(kNoThrow)) {
    return [method](Self& self, Parameters... arguments) -> Result {
        return (self.*method)(std::forward<Parameters>(arguments)...);
    };
}

}  // namespace detail

// From a function pointer or a lambda whose parameter types Stack.h lists. A lua_CFunction is taken as it is.
template <typename Callable>
[[nodiscard]] Ref MakeFunction(Callable callable) {
    lua_State* state = Engine::Get().State();
    const StackGuard guard(state);
    if constexpr (std::is_convertible_v<Callable, lua_CFunction>) {
        lua_pushcfunction(state, callable);
    } else {
        new (lua_newuserdata(state, sizeof(Callable))) Callable(std::move(callable));
        if constexpr (!std::is_trivially_destructible_v<Callable>) {
            detail::SetFinalizer(state, [](lua_State* collector) {
                std::destroy_at(static_cast<Callable*>(lua_touserdata(collector, 1)));
                return 0;
            });
        }
        using Signature = decltype(std::function(std::declval<Callable>()));
        lua_pushcclosure(state, (&detail::Trampoline<Callable, Signature>::Enter), 1);
    }
    return {state, -1};
}

}  // namespace lua
