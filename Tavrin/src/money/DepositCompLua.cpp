/*
 * Publishes the deposit component to Lua and turns its C++ callbacks into method calls on a table
 * that the script supplies. Product lists cross over as Lua tables, with amounts rounded to cents
 * on the way.
 */
#include <cmath>

#include "Tavrin/core/FindComp.h"
#include "Tavrin/money/DepositComp.h"
#include "platform/lua/Binding.h"

namespace Tavrin {
namespace {

double RoundToCents(float amount) {
    constexpr float kCentsPerUnit = 100;
    constexpr double kCent = 0.01;
    // Widening 4.99F directly would show scripts about 4.98999977. Rounding its hundredfold gives
    // 499, and multiplying that by 0.01 in double gives 4.99 to double precision.
    return static_cast<double>(std::round(amount * kCentsPerUnit)) * kCent;
}

lua::Ref ToTable(const std::vector<Brel2::ProductInfo>& products) {
    lua::Ref list = lua::NewTable();
    // The order is kept, because BuyProductWithIndex takes a product's place in this same list,
    // counted from 1.
    for (const Brel2::ProductInfo& product : products) {
        list.Append(lua::NewTable()
                        .Set("prizeKind", product.prizeKind)
                        .Set("reserved", product.reserved)
                        .Set("productName", product.productName)
                        .Set("description", product.description)
                        .Set("bonusDesc", product.bonusDescription)
                        .Set("amount", RoundToCents(product.amount))
                        .Set("point", product.point)
                        .Set("currencyId", product.currencyId)
                        .Set("prizeId", product.prizeId));
    }
    return list;
}

void SetLuaCallback(DepositComp& deposit, const lua::Ref& table) {
    // Every callback captures its own copy of the table reference, so none depends on the argument
    // after this returns. Scripts have to define the methods exactly as they are spelled here.
    deposit.SetCallback({
        .onProductList = [table](bool succeeded,
                                 const auto& list) { table.CallMethod("OnProductList", succeeded, ToTable(list)); },
        .onPurchaseResult = [table](const auto&... result) { table.CallMethod("OnPurchaseResult", result...); },
        .onTransactionInfo = [table](const auto&... info) { table.CallMethod("OnPuchaseTransationInfo", info...); },
    });
}

}  // namespace

void DepositComp::RegisterLua() {
    // SetCallback is bound to the free function above, because the C++ one takes a struct of
    // functions that a script cannot build.
    lua::Table("Tavrin")
        .Function("GetDepositComp", &FindComp<DepositComp>)
        .Class<DepositComp>("DepositComp")
        .Method("SetCallback", &SetLuaCallback)
        .Method("ClearCallback", &DepositComp::ClearCallback)
        .Method("RequestProductList", &DepositComp::RequestProductList)
        .Method("BuyProductWithIndex", &DepositComp::BuyProductWithIndex)
        .Method("SetUserVerified", &DepositComp::SetUserVerified)
        .Method("BuyProductV2", &DepositComp::BuyProductV2)
        .Method("CheckPurchase", &DepositComp::CheckPurchase)
        .Method("ConsumeItem", &DepositComp::ConsumeItem)
        .Method("GetHasConsumeItem", &DepositComp::GetHasConsumeItem);
}

}  // namespace Tavrin
