/*
 * Publishes the finance component to Lua, where scripts fetch it with GetFinanceComp and set one
 * function to receive the currency, amount and text of attained money.
 */
#include "Tavrin/core/FindComp.h"
#include "Tavrin/money/FinanceComp.h"
#include "platform/lua/Binding.h"

namespace Tavrin {
namespace {

void SetLuaCallback(FinanceComp& finance, const lua::Ref& function) {
    finance.SetCallback(function);
}

}  // namespace

void FinanceComp::RegisterLua() {
    lua::Table("Tavrin")
        .Function("GetFinanceComp", &FindComp<FinanceComp>)
        .Class<FinanceComp>("FinanceComp")
        .Method("SetAutoGetPrizeCallback", &SetLuaCallback)
        .Method("ClearCallback", &FinanceComp::ClearCallback);
}

}  // namespace Tavrin
