/*
 * Keeps one generator, seeded from std::random_device at first use, and a fixed seed readable from
 * any thread.
 */
#include "platform/engine/Random.h"

#include <atomic>

namespace morva {
namespace {

// Below every 32-bit seed, so 0 and 4294967295 can both be fixed.
constexpr std::int64_t kNoSeed = -1;
constinit std::atomic<std::int64_t> g_fixedSeed = kNoSeed;

}  // namespace

std::mt19937& randomEngine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

void setRandomSeed(std::uint32_t seed) {
    g_fixedSeed = seed;
    randomEngine().seed(seed);
}

std::optional<std::uint32_t> fixedRandomSeed() {
    const std::int64_t seed = g_fixedSeed;
    return seed == kNoSeed ? std::nullopt : std::optional(static_cast<std::uint32_t>(seed));
}

}  // namespace morva
