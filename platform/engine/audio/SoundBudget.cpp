#include "platform/engine/audio/SoundBudget.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace morva {

SoundBudget& SoundBudget::shared() {
    static SoundBudget budget;
    return budget;
}

std::int64_t SoundBudget::maxHeldBytes() {
    return Settings::number(kMaxHeldBytesSetting, kDefaultMaxHeldBytes, Settings::kMostHeldBytes);
}

std::optional<std::string> SoundBudget::refusalOf(std::int64_t held, std::int64_t bytes, std::int64_t most) {
    // Each term is within 0 and `most`, so the difference cannot overflow where a sum might.
    if (bytes < 0 || held < 0 || bytes > most - std::min(held, most)) {
        return formatText(
            "it comes to %lld bytes once decoded, and the sounds held already take %lld of the %lld "
            "bytes of %s",
            static_cast<long long>(bytes), static_cast<long long>(held), static_cast<long long>(most),
            kMaxHeldBytesSetting);
    }
    return std::nullopt;
}

std::optional<std::string> SoundBudget::refusalOf(std::int64_t bytes) const {
    return refusalOf(m_held, bytes, maxHeldBytes());
}

void SoundBudget::take(std::int64_t bytes) {
    m_held += bytes;
}

void SoundBudget::give(std::int64_t bytes) {
    m_held = std::max<std::int64_t>(m_held - bytes, 0);
}

}  // namespace morva
