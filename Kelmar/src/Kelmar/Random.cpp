/*
 * Draws random numbers from Mersenne Twister engines, each behind its own mutex. A process-wide
 * generator is seeded with the fixed seed if there is one, else with the time. It serves the free
 * functions and also supplies AutoRandomSeed, which seeds generators made without a seed.
 */
#include "Kelmar/Random.h"

#include <limits>

#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int_distribution.hpp>
#include <unistd.h>

#include "Kelmar/Concurrent/Mutex.h"
#include "Kelmar/Exception.h"
#include "Kelmar/Singleton.h"
#include "Kelmar/TickCount.h"
#include "platform/engine/Random.h"

namespace Kelmar {
namespace {

// One more than the highest output of the engine, so a quotient lies between 0 and 1.
constexpr float kOutputRange = 0x1p32F;
constexpr std::uint64_t kGoldenRatio = 0x9E3779B9;

std::uint32_t SecondsNow() {
    return static_cast<std::uint32_t>(std::chrono::system_clock::to_time_t(morva::Clock::wall()));
}

struct RandomManager : Singleton<RandomManager, Order::kRandom> {
    // Must be given a seed: the default constructor calls AutoRandomSeed, which needs this very
    // manager.
    Random generator{morva::fixedRandomSeed().value_or(SecondsNow())};
};

}  // namespace

struct RandomImpl {
    explicit RandomImpl(std::uint32_t seed) : engine(seed) {}

    boost::random::mt19937 engine;
    Mutex mutex;
};

Random::Random() : Random(AutoRandomSeed()) {}

Random::Random(std::uint32_t seed) : m_impl(std::make_shared<RandomImpl>(seed)) {}

std::uint32_t Random::Next() {
    const std::lock_guard lock(m_impl->mutex);
    return m_impl->engine();
}

std::uint32_t Random::NextUint(std::uint32_t min, std::uint32_t max) {
    if (min > max) {
        throw Exception("NextUint", Exception::kInvalidArgument);
    }
    const std::lock_guard lock(m_impl->mutex);
    // Both bounds can be drawn, and equal ones give that value.
    return boost::random::uniform_int_distribution(min, max)(m_impl->engine);
}

float Random::NextFloat() {
    // The highest outputs round up to 1.
    for (;;) {
        // A float has 24 significant bits, so outputs from 4294967168 up become 2^32 and the
        // quotient 1. Those are drawn again.
        if (const float fraction = static_cast<float>(Next()) / kOutputRange; fraction < 1) {
            return fraction;
        }
    }
}

bool Random::NextBool(float probability) {
    // Zero is tested apart because a draw of 0 would pass the comparison; it also takes no number
    // from the engine. At 0.25, draws up to about 1073741824 give true, and at 1 all do.
    return probability != 0 && probability * kOutputRange >= static_cast<float>(Next());
}

std::uint32_t GenRandomUint(std::uint32_t min, std::uint32_t max) {
    return RandomManager::Instance()->generator.NextUint(min, max);
}

bool GenRandomBool(float probability) {
    return RandomManager::Instance()->generator.NextBool(probability);
}

std::uint32_t AutoRandomSeed() {
    std::uint64_t hash = GenRandomUint(0, std::numeric_limits<std::uint32_t>::max());
    // With a fixed seed nothing that varies between runs is mixed in, so the same order of draws
    // gives the same seeds.
    if (!morva::fixedRandomSeed()) {
        for (const std::uint32_t value :
             {static_cast<std::uint32_t>(::getpid()), static_cast<std::uint32_t>(::gettid()), SecondsNow(),
              static_cast<std::uint32_t>(GetTickCount())}) {
            // The shifted hash makes the result depend on the order of the values. It is kept in
            // 64 bits, and the low 32 are returned.
            hash ^= value + kGoldenRatio + (hash << 6) + (hash >> 2);
        }
    }
    return static_cast<std::uint32_t>(hash);
}

}  // namespace Kelmar
