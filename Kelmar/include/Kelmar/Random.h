#pragma once

#include <cstdint>
#include <memory>

namespace Kelmar {

struct RandomImpl;

// A 32-bit Mersenne Twister. Copies draw from the same sequence, from any thread.
class Random {
public:
    Random();
    explicit Random(std::uint32_t seed);

    std::uint32_t Next();
    // Both ends included. Throws Kelmar::Exception when min is above max.
    std::uint32_t NextUint(std::uint32_t min, std::uint32_t max);
    // From 0 up to, but not including, 1.
    float NextFloat();
    bool NextBool(float probability);

private:
    std::shared_ptr<RandomImpl> m_impl;
};

// From the process-wide generator.
std::uint32_t GenRandomUint(std::uint32_t min, std::uint32_t max);
bool GenRandomBool(float probability);

// Differs between calls, threads and processes, unless the run is a repeatable one.
std::uint32_t AutoRandomSeed();

}  // namespace Kelmar
