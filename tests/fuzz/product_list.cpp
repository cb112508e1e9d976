// Any answer of the product-list service is a list or a failure.
#include <tuple>

#include "Tavrin/money/ProductList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ignore = Tavrin::ReadProductList(Tavrin::kStorePrizeKind, {reinterpret_cast<const char*>(data), size});
    return 0;
}
