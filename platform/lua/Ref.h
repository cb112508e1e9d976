#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/lua/Stack.h"

namespace lua {

// A Lua value held from native code. No operation lets a Lua error through: it goes to the error hook, and the result
// is nil. The one exception is a read of a member of an argument, or of what was read from one, while the bound
// function that it was handed to runs: that read is the calling script's own, and its error is thrown as RaisedError,
// which the binding raises in the script. A value kept from an earlier call is the native side's own. Copies share one
// registry slot, so copying is safe anywhere; using one, or dropping the last, is for the main thread.
class Ref {
public:
    Ref() = default;  // nil
    Ref(lua_State* state, int index);

    template <typename T>
    [[nodiscard]] static Ref Of(const T& value) {
        lua_State* state = Engine::Get().State();
        const StackGuard guard(state);
        lua::Push(state, value);
        return {state, -1};
    }

    // One of the LUA_T... numbers.
    [[nodiscard]] int Type() const;
    [[nodiscard]] bool IsNil() const { return Type() == LUA_TNIL; }
    [[nodiscard]] bool IsBool() const { return Type() == LUA_TBOOLEAN; }
    [[nodiscard]] bool IsNumber() const { return Type() == LUA_TNUMBER; }
    [[nodiscard]] bool IsString() const { return Type() == LUA_TSTRING; }
    [[nodiscard]] bool IsTable() const { return Type() == LUA_TTABLE; }
    [[nodiscard]] bool IsFunction() const { return Type() == LUA_TFUNCTION; }
    // The very same value, as rawequal has it.
    [[nodiscard]] bool operator==(const Ref& other) const;

    // Throws lua::Error when the value is no T.
    template <typename T>
    [[nodiscard]] T As() const {
        lua_State* state = Engine::Get().State();
        const StackGuard guard(state);
        Push(state);
        return Stack<T>::Read(state, -1);
    }

    template <typename T>
    [[nodiscard]] T Or(T fallback) const {
        try {
            return IsNil() ? fallback : As<T>();
        } catch (const Error&) {
            return fallback;
        }
    }

    // A member, also an inherited one. Nil when this is no table or object.
    template <typename Key>
    [[nodiscard]] Ref operator[](const Key& key) const {
        return IsNil() ? Ref() : Member(Of(key));
    }

    // These two throw lua::Error when this is no table.
    template <typename Key, typename T>
    const Ref& Set(const Key& key, const T& value) const {
        SetMember(Of(key), Of(value));
        return *this;
    }

    template <typename T>
    const Ref& Append(const T& value) const {
        return Set(Length() + 1, value);
    }

    // Of a table; 0 and empty for anything else.
    [[nodiscard]] int Length() const;
    [[nodiscard]] std::vector<std::pair<Ref, Ref>> Pairs() const;

    // Answers the first result. Calling what is no function is an error like any other.
    template <typename... Arguments>
    Ref operator()(const Arguments&... arguments) const {
        lua_State* state = Engine::Get().State();
        const StackGuard guard(state);
        lua_checkstack(state, sizeof...(arguments) + LUA_MINSTACK);
        Push(state);
        (lua::Push(state, arguments), ...);
        Engine::Get().ProtectedCall(sizeof...(arguments));
        return {state, -1};
    }

    template <typename... Arguments>
    Ref CallIfFunction(const Arguments&... arguments) const {
        return IsFunction() ? (*this)(arguments...) : Ref();
    }

    // this:name(arguments), with the function looked up now.
    template <typename... Arguments>
    Ref CallMethod(std::string_view name, const Arguments&... arguments) const {
        return (*this)[name](*this, arguments...);
    }

    template <typename... Arguments>
    Ref CallMethodIfPresent(std::string_view name, const Arguments&... arguments) const {
        return (*this)[name].CallIfFunction(*this, arguments...);
    }

    void Push(lua_State* state) const;

private:
    struct Slot;

    friend struct Stack<Ref>;

    [[nodiscard]] Ref Member(const Ref& key) const;
    void SetMember(const Ref& key, const Ref& value) const;

    std::shared_ptr<const Slot> m_slot;  // null for nil
    std::uint64_t m_boundCall = 0;       // that it was read for, as Engine::CurrentBoundCall() numbers them
};

// A Lua error that a bound function hands back to the script that called it. The binding raises the very value again.
class RaisedError : public std::exception {
public:
    explicit RaisedError(Ref value);
    [[nodiscard]] const Ref& Value() const { return m_value; }
    [[nodiscard]] const char* what() const noexcept override { return m_text.c_str(); }

private:
    Ref m_value;
    std::string m_text;
};

template <>
struct Stack<Ref> {
    static void Push(lua_State* state, const Ref& value) { value.Push(state); }
    static Ref Read(lua_State* state, int index) {
        Ref value(state, index);
        value.m_boundCall = Engine::CurrentBoundCall();
        return value;
    }
};

// Whether what a script answered the callback has the Lua type (one of the LUA_T... numbers) that the native side
// reads. An answer of another type is the script's mistake: it goes to the error hook once, as "IsReadyToStop answered
// a string; expected a table", and the caller goes on with the answer that lets its flow go on. Nil is no exception.
[[nodiscard]] bool IsAnswerOf(std::string_view callback, const Ref& answer, int type);

// A yes-or-no answer: nil is no, a boolean is itself, and an answer of another type is reported as by IsAnswerOf and
// read as yes, which is the answer that lets each caller's flow go on.
[[nodiscard]] bool IsYes(std::string_view callback, const Ref& answer);

[[nodiscard]] Ref NewTable();
[[nodiscard]] Ref Globals();
[[nodiscard]] Ref Global(std::string_view name);

}  // namespace lua
