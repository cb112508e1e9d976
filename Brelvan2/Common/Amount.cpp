/*
 * Tells in words why an amount can't be a balance, or gives nullopt for one from 0 to kMostAmount
 * inclusive.
 */
#include "Brel2/Types/Amount.h"

#include "Kelmar/Sprintf.h"

namespace Brel2 {

std::optional<std::string> AmountFault(std::int64_t amount) {
    if (amount < 0) {
        return Kelmar::Sprintf("%d is below 0", amount);
    }
    if (amount > kMostAmount) {
        return Kelmar::Sprintf("%d is past the most that a balance holds, %d", amount, kMostAmount);
    }
    return std::nullopt;
}

}  // namespace Brel2
