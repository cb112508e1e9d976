#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace morva {

// What a decoded sound is held for: the bytes that it holds, and the samples that were decoded for it (its frames
// times its channels, before they were converted), which tell the work of decoding it.
struct SoundCost {
    std::int64_t bytes = 0;
    std::int64_t sourceSamples = 0;
};

// What decoded sounds hold together, within sound.maxHeldBytes, and the work that decoding them took together, within
// sound.maxHeldSourceSamples. Counted in 64 bits, and every count is checked before it is added, so no sum overflows.
class SoundBudget {
public:
    static constexpr char kMaxHeldBytesSetting[] = "sound.maxHeldBytes";
    static constexpr std::int64_t kDefaultMaxHeldBytes = 256LL << 20;
    // As many as sound.maxHeldBytes holds of the mixer's 16-bit samples, so that sounds at the mixer's rate and
    // channels, or below them, within the one are within the other.
    static constexpr char kMaxHeldSourceSamplesSetting[] = "sound.maxHeldSourceSamples";
    static constexpr std::int64_t kDefaultMaxHeldSourceSamples = kDefaultMaxHeldBytes / 2;
    static constexpr std::int64_t kMostHeldSourceSamples = 4LL << 30;

    // The one that the engine's effects and the games' mixers hold their sounds within together. Main thread only.
    [[nodiscard]] static SoundBudget& shared();

    [[nodiscard]] static std::int64_t maxHeldBytes();
    [[nodiscard]] static std::int64_t maxHeldSourceSamples();
    // Why `bytes` more cannot join the `held` within `most`; nothing when they can.
    [[nodiscard]] static std::optional<std::string> refusalOf(std::int64_t held, std::int64_t bytes, std::int64_t most);

    // Against the settings.
    [[nodiscard]] std::optional<std::string> refusalOf(const SoundCost& cost) const;
    // Only what refusalOf() let through.
    void take(const SoundCost& cost);
    void give(const SoundCost& cost);
    [[nodiscard]] std::int64_t held() const { return m_held.bytes; }
    [[nodiscard]] const SoundCost& holding() const { return m_held; }

private:
    SoundCost m_held;
};

}  // namespace morva
