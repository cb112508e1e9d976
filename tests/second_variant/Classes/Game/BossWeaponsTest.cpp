#include "Classes/Game/weapon.h"
#include "tests/support/game/SeatTest.h"

namespace GAME_VARIANT {
namespace {

struct BossCase {
    enumWeaponType kind;
    EnumMap map;  // where the boss's pictures are loaded
    int firstNetTick;
    int cycleTicks;
};

class BossBombTest : public SeatTest, public testing::WithParamInterface<BossCase> {
protected:
    void SetUp() override { StartOnMap(GetParam().map); }
};

TEST_P(BossBombTest, BlastsTheWholeScreenFiveTimesAndLeavesNothingBehind) {
    const BossCase& boss = GetParam();
    StepTicks(300);
    const int slots = CountUsedActionSlots();
    const BombWeaponClass& bomb = WeaponBomb[WeaponFire(MainPlayerID, true, boss.kind, {200, 500}, 0, 10)];
    for (int blast = 0; blast < 5; ++blast) {
        FishClass& fish = PlaceFish(enumFishType::Nemo, {1050, 100});
        EXPECT_EQ(TicksUntil([&] { return fish.hitFlash > 0; }), blast == 0 ? boss.firstNetTick : boss.cycleTicks);
        EXPECT_EQ(bomb.chain, blast);
        EXPECT_EQ(GameLayer->getChildByTag(9903) != nullptr, boss.kind == enumWeaponType::FlameDragonBomb);
        fish.End();
    }
    // The bomb was fired without its game, which is reported when it tells the game to finish.
    EXPECT_THAT(TakeFaults(), testing::IsEmpty());
    EXPECT_TRUE(StepTicksUntil([&] { return !bomb.IsLive(); }, 200));
    std::ignore = TakeFaults();
    StepTicks(120);
    EXPECT_EQ(CountUsedActionSlots(), slots);
    EXPECT_EQ(GameLayer->getChildByTag(9903), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Bosses, BossBombTest,
                         testing::Values(BossCase{enumWeaponType::DragonTurtleBomb, EnumMap::KingCroc, 206, 182},
                                         BossCase{enumWeaponType::FlameDragonBomb, EnumMap::KingCrab, 176, 192},
                                         BossCase{enumWeaponType::KingLanternBomb, EnumMap::KingAngler, 306, 212},
                                         BossCase{enumWeaponType::KingCrocBomb, EnumMap::KingCroc, 201, 162}));

using KingBombTest = SeatTest;

TEST_F(KingBombTest, NetsAtOnceForTheGameThatFiredIt) {
    const FishClass& fish = PlaceFish(enumFishType::Nemo, {1050, 100}, kAlwaysCaught);
    WeaponFire(MainPlayerID, true, enumWeaponType::KingBomb, {568, 320}, 0, 10, -1, -1, 11);
    EXPECT_EQ(fish.gameType, FeverGameType::KingTaco);
    EXPECT_EQ(TicksUntil([] { return !WeaponBomb[0].IsLive(); }), 105);
    std::ignore = TakeFaults();
}

}  // namespace
}  // namespace GAME_VARIANT
