/*
 * Keeps running totals of the bytes and source samples of decoded sounds, and tells whether one
 * more fits the limits from Settings. A caller asks refusalOf(), adds the cost with take() when
 * nothing is refused, and later hands the same cost to give(). Asking reserves nothing, so the
 * totals change only with the latter two.
 */
#include "platform/engine/audio/SoundBudget.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace morva {
namespace {

// Each term is within 0 and `most`, so the difference cannot overflow where a sum might.
bool fitsWithin(std::int64_t held, std::int64_t more, std::int64_t most) {
    // When more is held than the limit allows, as 300 of 200, min() makes the room 0 instead of
    // -100, so a cost of 0 still fits.
    return more >= 0 && held >= 0 && more <= most - std::min(held, most);
}

}  // namespace

SoundBudget& SoundBudget::shared() {
    static SoundBudget budget;
    return budget;
}

std::int64_t SoundBudget::maxHeldBytes() {
    return Settings::number(kMaxHeldBytesSetting, kDefaultMaxHeldBytes, Settings::kMostHeldBytes);
}

std::int64_t SoundBudget::maxHeldSourceSamples() {
    return Settings::number(kMaxHeldSourceSamplesSetting, kDefaultMaxHeldSourceSamples, kMostHeldSourceSamples);
}

std::optional<std::string> SoundBudget::refusalOf(std::int64_t held, std::int64_t bytes, std::int64_t most) {
    if (!fitsWithin(held, bytes, most)) {
        return formatText(
            "it comes to %lld bytes once decoded, and the sounds held already take %lld of the %lld "
            "bytes of %s",
            static_cast<long long>(bytes), static_cast<long long>(held), static_cast<long long>(most),
            kMaxHeldBytesSetting);
    }
    return std::nullopt;
}

std::optional<std::string> SoundBudget::refusalOf(const SoundCost& cost) const {
    // Bytes come first, so a sound over both limits is refused with the bytes as its reason.
    if (auto refused = refusalOf(m_held.bytes, cost.bytes, maxHeldBytes())) {
        return refused;
    }
    if (const std::int64_t most = maxHeldSourceSamples(); !fitsWithin(m_held.sourceSamples, cost.sourceSamples, most)) {
        return formatText(
            "it claims %lld samples to decode, and the sounds held already took %lld of the %lld samples of %s",
            static_cast<long long>(cost.sourceSamples), static_cast<long long>(m_held.sourceSamples),
            static_cast<long long>(most), kMaxHeldSourceSamplesSetting);
    }
    return std::nullopt;
}

void SoundBudget::take(const SoundCost& cost) {
    m_held.bytes += cost.bytes;
    m_held.sourceSamples += cost.sourceSamples;
}

void SoundBudget::give(const SoundCost& cost) {
    // Stops at 0, because fitsWithin() turns down everything once the held total is negative.
    m_held.bytes = std::max<std::int64_t>(m_held.bytes - cost.bytes, 0);
    m_held.sourceSamples = std::max<std::int64_t>(m_held.sourceSamples - cost.sourceSamples, 0);
}

}  // namespace morva
