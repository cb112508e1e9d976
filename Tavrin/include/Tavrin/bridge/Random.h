#pragma once

#include <cstdint>
#include <memory>

#include "Kelmar/Random.h"

namespace Tavrin {

// A generator for the scripts. It lives until the end of the frame that made it, and beyond that while it is retained.
// Main thread only.
class Random final : public Kelmar::Random, public std::enable_shared_from_this<Random> {
public:
    using Kelmar::Random::Random;

    [[nodiscard]] static std::weak_ptr<Random> Create();
    [[nodiscard]] static std::weak_ptr<Random> CreateWithSeed(std::uint32_t seed);

    std::uint32_t Generate() { return Next(); }

    void retain();
    // Throws std::logic_error when no retain is left to match.
    void release();
};

}  // namespace Tavrin
