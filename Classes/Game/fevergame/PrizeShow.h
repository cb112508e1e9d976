// The script of a multiplier game, and the apparitions that it sends across the screen.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>

#include "Classes/Game/fevergame/FeverGameType.h"
#include "Classes/Game/fevergame/Picture.h"
#include "Classes/Game/fish/FishTypes.h"

namespace morva {
class SkeletonAnimation;
}

namespace GAME_VARIANT {

struct Apparition {
    int tick;
    ActionVector at;
    float angle;
    const char* animation;
    float scale = 1;
};

// A king's show differs from the dragon's: its apparitions are pictures rather than skeletons, each strike flashes,
// its own sound drowns the music until the results are finished, and it ends with a bomb rather than with thunder.
struct KingShow {
    int flashPriority;
};

struct PrizeShow {
    FeverGameType type;
    const char* name;  // in reports
    enumFishKind boss;
    bool takesAnyCarrier = false;
    const char* title;
    int firstWait;
    std::span<const Apparition> timeline;  // in order of ticks
    int apparitionTicks;
    // At each of these ticks the next multiplier is revealed. A strike always takes it; a raise only if it is higher.
    std::array<int, 4> strikeTicks;
    std::array<int, 4> raiseTicks;
    int lastTick;
    std::optional<KingShow> king;
};

extern const PrizeShow kThunderDragonShow;

// The apparitions of one show that are on screen.
class ApparitionStage {
public:
    ApparitionStage() = default;
    ApparitionStage(const ApparitionStage&) = delete;
    ApparitionStage& operator=(const ApparitionStage&) = delete;
    ~ApparitionStage() { Clear(); }

    // Nothing is shown when all slots are taken.
    void Show(const PrizeShow& show, const Apparition& apparition);
    // One tick.
    void Age();
    void Clear();

private:
    struct Slot {
        Picture picture;
        std::shared_ptr<morva::SkeletonAnimation> skeleton;
        int ticksLeft = 0;  // 0 while the slot is free

        void Free();
    };

    std::array<Slot, 20> m_slots;
};

}  // namespace GAME_VARIANT
