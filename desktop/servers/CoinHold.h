#pragma once

#include <cstdint>
#include <stdexcept>

namespace desktop {

// Coins that a seat at a table took from an account, until the seat gives them back with its result.
struct CoinHold {
    std::uint64_t id = 0;
    std::int32_t coins = 0;
};

// Refuses a seat whose account has all its coins held by seats elsewhere: it would play none of them.
class CoinsInPlay : public std::runtime_error {
public:
    CoinsInPlay() : std::runtime_error("the account's coins are in play at another table") {}
};

}  // namespace desktop
