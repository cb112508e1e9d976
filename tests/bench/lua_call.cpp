// A call of a bound method from Lua, beside its floor: the same method bound by hand.

#include <benchmark/benchmark.h>

#include "platform/lua/Binding.h"

namespace {

constexpr int kCallsPerRun = 10'000;

struct Purse {
    int Add(int amount) { return coins = (coins + amount) & 0xFFFF; }
    int coins = 0;
};

void CallAdd(benchmark::State& state, const lua::Ref& purse) {
    lua::Engine::Get().ExecuteString("function Loop(purse, count) for i = 1, count do purse:Add(i) end end");
    const lua::Ref loop = lua::Global("Loop");
    for (auto _ : state) {
        loop(purse, kCallsPerRun);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}

void HandWritten(benchmark::State& state) {
    lua_State* interpreter = lua::Engine::Get().State();
    const lua::StackGuard guard(interpreter);
    new (lua_newuserdata(interpreter, sizeof(Purse))) Purse;
    luaL_newmetatable(interpreter, "Purse");
    const lua::Ref add = lua::MakeFunction([](lua_State* caller) {
        auto* purse = static_cast<Purse*>(luaL_checkudata(caller, 1, "Purse"));
        lua_pushinteger(caller, purse->Add(static_cast<int>(luaL_checkinteger(caller, 2))));
        return 1;
    });
    lua::Ref(interpreter, -1).Set("__index", lua::NewTable().Set("Add", add));
    lua_setmetatable(interpreter, -2);
    CallAdd(state, {interpreter, -1});
}

// Lua owns the object.
void BoundOwned(benchmark::State& state) {
    lua::Table().Class<Purse>("Purse").Method("Add", &Purse::Add);
    CallAdd(state, lua::Ref::Of(std::make_shared<Purse>()));
}

// Someone else owns it, as with a component, so every call checks that it is alive and pins it.
void BoundWatched(benchmark::State& state) {
    lua::Table().Class<Purse>("Purse").Method("Add", &Purse::Add);
    const auto purse = std::make_shared<Purse>();
    CallAdd(state, lua::Ref::Of(std::weak_ptr(purse)));
}

BENCHMARK(HandWritten);
BENCHMARK(BoundOwned);
BENCHMARK(BoundWatched);

}  // namespace
