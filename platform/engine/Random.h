#pragma once

#include <cstdint>
#include <optional>
#include <random>

namespace morva {

// The engine's shared generator. Main thread only.
[[nodiscard]] std::mt19937& randomEngine();

// Makes a run repeatable: seeds the shared generator, and every generator that is created later.
void setRandomSeed(std::uint32_t seed);

// The seed of a repeatable run. A generator that would seed itself from the time asks here first. Any thread.
[[nodiscard]] std::optional<std::uint32_t> fixedRandomSeed();

}  // namespace morva
