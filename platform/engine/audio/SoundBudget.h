#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace morva {

// What decoded sounds hold together, within sound.maxHeldBytes. Counted in 64 bits, and every count is checked before
// it is added, so no sum overflows.
class SoundBudget {
public:
    static constexpr char kMaxHeldBytesSetting[] = "sound.maxHeldBytes";
    static constexpr std::int64_t kDefaultMaxHeldBytes = 256LL << 20;

    // The one that the engine's effects and the games' mixers hold their sounds within together. Main thread only.
    [[nodiscard]] static SoundBudget& shared();

    [[nodiscard]] static std::int64_t maxHeldBytes();
    // Why `bytes` more cannot join the `held` within `most`; nothing when they can.
    [[nodiscard]] static std::optional<std::string> refusalOf(std::int64_t held, std::int64_t bytes, std::int64_t most);

    // Against the setting.
    [[nodiscard]] std::optional<std::string> refusalOf(std::int64_t bytes) const;
    // Only what refusalOf() let through.
    void take(std::int64_t bytes);
    void give(std::int64_t bytes);
    [[nodiscard]] std::int64_t held() const { return m_held; }

private:
    std::int64_t m_held = 0;
};

}  // namespace morva
