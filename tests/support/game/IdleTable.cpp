/*
 * Compares a table after a bonus game with counts taken before it. ExpectAgain checks the seat,
 * tools and fish at once, then plays on until the action slots are back to their old number, and
 * counts the skeleton animations last, when passing effects have had time to end.
 */
#include "tests/support/game/IdleTable.h"

#include <algorithm>
#include <tuple>

#include "Classes/Game/player.h"
#include "Classes/Game/tool.h"
#include "Classes/Game/weapon.h"
#include "platform/engine/skeleton/SkeletonAnimation.h"
#include "tests/support/game/BonusGameTest.h"

namespace GAME_VARIANT {
namespace {

constexpr int kLongestEffectTicks = 400;

int CountSkeletons() {
    // Looks at direct children of the game layer only, and needs that layer to exist.
    return static_cast<int>(std::ranges::count_if(GameLayer->getChildren(), [](const auto& child) {
        return dynamic_cast<const morva::SkeletonAnimation*>(child.get()) != nullptr;
    }));
}

}  // namespace

// Must be built before the bonus game starts, or its leftovers would count as normal.
IdleTable::IdleTable() : m_slots(GameTest::CountUsedActionSlots()), m_skeletons(CountSkeletons()) {}

void IdleTable::ExpectAgain(int seat) const {
    for (const BonusGameRow& row : BonusGameRows()) {
        EXPECT_FALSE(FeverGameCheckBusy(kFeverGameAnySeat, row.type)) << row.name;
    }
    const PlayerClass& player = *Player[seat];
    EXPECT_EQ(player.gun, enumPlayerGun::Speed);
    EXPECT_EQ(std::tuple(player.fgLockFireCnt, player.betSwitchLockCnt, player.feverGameCnt), std::tuple(0, 0, 0));
    EXPECT_FALSE(WeaponStatsCheckAllPlayer());
    EXPECT_TRUE(std::ranges::all_of(Tool, &ToolClass::IsIdle));
    EXPECT_EQ(std::ranges::count(Fish, FishState::Free, &FishClass::state), kFishPoolSize);

    // A difference from the start: 12 slots then and 15 now leave 3. Fewer than at the start is
    // not accepted either.
    const auto leftSlots = [this] { return GameTest::CountUsedActionSlots() - m_slots; };
    EXPECT_TRUE(GameTest::StepTicksUntil([&] { return leftSlots() == 0; }, kLongestEffectTicks))
        << leftSlots() << " slots are left";
    EXPECT_EQ(CountSkeletons(), m_skeletons);
}

}  // namespace GAME_VARIANT
