/*
 * Looks up a user's currencies by code or type with a linear scan whose first match wins. A
 * missing code makes Find throw, so call Contains first when unsure, while GetBalance gives 0 for
 * a missing type.
 */
#include "Brel2/Types/UserTypes.h"

#include <algorithm>

#include "Brelvan2/Common/Misuse.h"

namespace Brel2 {

bool UserCurrenciesCredit::Contains(std::string_view code) const {
    return std::ranges::find(currencies, code, &Currency::code) != currencies.end();
}

Currency UserCurrenciesCredit::Find(std::string_view code) const {
    const auto found = std::ranges::find(currencies, code, &Currency::code);
    if (found == currencies.end()) {
        ThrowMisuse("Find", "CurrencyType does not exist", Kelmar::Exception::kInvalidArgument,
                    {Kelmar::Sprintf("  PrizeCode: %d", code)});
    }
    return *found;
}

std::int32_t UserCurrenciesCredit::GetBalance(CurrencyType type) const {
    const auto found = std::ranges::find(currencies, type, &Currency::type);
    return found == currencies.end() ? 0 : found->balance;
}

}  // namespace Brel2
