#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Brel2/Types/FinanceTypes.h"

namespace Tavrin {

// The kind of the lobby's own products.
inline constexpr Brel2::PrizeKind kStorePrizeKind = 9;

// One answer of the product-list service. The capitalised fields bear the names of their elements.
struct ProductListInfo {
    std::int32_t GameServerGroupNo = 0;
    std::int32_t PlatformNo = 0;
    std::int32_t TransOptionNo = 0;
    std::int32_t VIPLevel = 0;
    std::string GroupID;
    std::string AppID;
    std::vector<Brel2::ProductInfo> products;
    Brel2::PrizeKind prizeKind = kStorePrizeKind;
};

// Which products a store sells. A test applies only to a product that has the element.
struct ProductRules {
    bool readsPrizeId = true;
    std::function<bool(const std::string&)> acceptsShortName = [](const std::string&) { return true; };
    std::function<bool(std::int32_t)> acceptsAmount = [](std::int32_t) { return true; };
};

// Empty, with a line in the log, when the text is no XML, a number in it is no whole 32-bit number, or a product's
// Amount or Point lies below 0.
[[nodiscard]] std::optional<ProductListInfo> ReadProductList(Brel2::PrizeKind kind, std::string_view xml,
                                                             const ProductRules& rules = {});

}  // namespace Tavrin
