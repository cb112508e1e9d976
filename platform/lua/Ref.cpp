#include "platform/lua/Ref.h"

#include <string>
#include <utility>

namespace lua {
namespace {

int Index(lua_State* state) {
    lua_gettable(state, 1);
    return 1;
}

// "nil", "a string", "a table"...
std::string Described(int type) {
    const std::string name = lua_typename(Engine::Get().State(), type);
    return type == LUA_TNIL ? name : "a " + name;
}

}  // namespace

struct Ref::Slot {
    Slot(lua_State* state, int index) : type(lua_type(state, index)) {
        lua_pushvalue(state, index);
        number = luaL_ref(state, LUA_REGISTRYINDEX);
    }

    ~Slot() {
        if (const auto state = owner.lock()) {
            luaL_unref(state.get(), LUA_REGISTRYINDEX, number);
        }
    }

    Slot(const Slot&) = delete;

    std::weak_ptr<lua_State> owner = Engine::Get().Lifetime();
    int type;
    int number;
};

Ref::Ref(lua_State* state, int index) {
    if (!lua_isnoneornil(state, index)) {
        m_slot = std::make_shared<Slot>(state, index);
    }
}

int Ref::Type() const {
    return m_slot && !m_slot->owner.expired() ? m_slot->type : LUA_TNIL;
}

bool Ref::operator==(const Ref& other) const {
    lua_State* state = Engine::Get().State();
    const StackGuard guard(state);
    Push(state);
    other.Push(state);
    return lua_rawequal(state, -1, -2) != 0;
}

void Ref::Push(lua_State* state) const {
    IsNil() ? lua_pushnil(state) : lua_rawgeti(state, LUA_REGISTRYINDEX, m_slot->number);
}

Ref Ref::Member(const Ref& key) const {
    if (!IsTable() && Type() != LUA_TUSERDATA) {
        return {};
    }
    // Protected, because an __index function is a script's own code.
    lua_State* state = Engine::Get().State();
    const StackGuard guard(state);
    lua_pushcfunction(state, &Index);
    Push(state);
    key.Push(state);
    if (m_boundCall == 0 || m_boundCall != Engine::CurrentBoundCall()) {
        Engine::Get().ProtectedCall(2);
    } else if (Engine::Get().UnreportedCall(2) != LUA_OK) {
        throw RaisedError({state, -1});
    }
    Ref member(state, -1);
    member.m_boundCall = m_boundCall;
    return member;
}

void Ref::SetMember(const Ref& key, const Ref& value) const {
    lua_State* state = Engine::Get().State();
    const StackGuard guard(state);
    Push(state);
    if (!IsTable()) {
        detail::ThrowWrongType(state, -1, "table");
    }
    if (key.IsNil()) {
        throw Error("a table key cannot be nil");
    }
    key.Push(state);
    value.Push(state);
    lua_rawset(state, -3);
}

int Ref::Length() const {
    if (!IsTable()) {
        return 0;
    }
    lua_State* state = Engine::Get().State();
    const StackGuard guard(state);
    Push(state);
    return static_cast<int>(lua_objlen(state, -1));
}

std::vector<std::pair<Ref, Ref>> Ref::Pairs() const {
    std::vector<std::pair<Ref, Ref>> pairs;
    if (IsTable()) {
        lua_State* state = Engine::Get().State();
        const StackGuard guard(state);
        Push(state);
        for (lua_pushnil(state); lua_next(state, -2); lua_pop(state, 1)) {
            pairs.emplace_back(Ref(state, -2), Ref(state, -1));
        }
    }
    return pairs;
}

RaisedError::RaisedError(Ref value) : m_value(std::move(value)) {
    lua_State* state = Engine::Get().State();
    const StackGuard guard(state);
    m_value.Push(state);
    m_text = Engine::ErrorText(state, -1);
}

bool IsAnswerOf(std::string_view callback, const Ref& answer, int type) {
    if (answer.Type() == type) {
        return true;
    }
    Engine::Get().ReportOnce(std::string(callback) + " answered " + Described(answer.Type()) + "; expected " +
                             Described(type));
    return false;
}

bool IsYes(std::string_view callback, const Ref& answer) {
    return !answer.IsNil() && (!IsAnswerOf(callback, answer, LUA_TBOOLEAN) || answer.As<bool>());
}

Ref NewTable() {
    lua_State* state = Engine::Get().State();
    const StackGuard guard(state);
    lua_newtable(state);
    return {state, -1};
}

Ref Globals() {
    return {Engine::Get().State(), LUA_GLOBALSINDEX};
}

Ref Global(std::string_view name) {
    return Globals()[name];
}

}  // namespace lua
