#pragma once

#include <cstdint>

namespace desktop {

// Coins that a seat at a table took from an account, until the seat gives them back with its result.
struct CoinHold {
    std::uint64_t id = 0;
    std::int32_t coins = 0;
};

}  // namespace desktop
