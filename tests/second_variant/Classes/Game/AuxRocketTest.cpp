#include "Classes/Game/tool.h"
#include "Classes/Game/weapon.h"
#include "tests/support/game/SeatTest.h"

namespace GAME_VARIANT {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;

constexpr int kBet = 10;

class AuxRocketTest : public SeatTest {
public:
    static int Target(enumFishType type = enumFishType::Nemo) { return PlaceFish(type, {400, 200}).id; }
    static int LiveRockets() { return WeaponStatsGetNum(MainPlayerID, enumWeaponType::AuxRocket); }

    // What the seat has gained once all its strikes are over.
    static int Settle() {
        EXPECT_TRUE(StepTicksUntil([] {
            return std::ranges::count(Me().auxRocket, AuxRocketClass::State::Idle, &AuxRocketClass::state) == 5;
        }));
        StepTicks(300);
        return Me().credit - kStartCredit;
    }
};

TEST_F(AuxRocketTest, AStrikeFiresARocketPerTargetAndPaysOnceAfterItsReport) {
    const int first = Target();
    Me().AuxRocketActive({first, Target(enumFishType::MantaRay)}, {3, 40}, kBet);
    EXPECT_EQ(TicksUntil([] { return LiveRockets() == 1; }), 52);
    EXPECT_EQ(TicksUntil([] { return LiveRockets() == 2; }), 11);
    EXPECT_EQ(TicksUntil([&] { return Fish[first].state == FishState::Caught; }), 62 - 11);
    ASSERT_TRUE(StepTicksUntil([] { return Me().auxRocket[0].state == AuxRocketClass::State::Report; }));
    EXPECT_EQ(TicksUntil([] { return Me().credit != kStartCredit; }), 181 + 31);
    EXPECT_EQ(Settle(), 430);
}

TEST_F(AuxRocketTest, ATargetThatIsGoneStillPays) {
    const int goneBefore = Target();
    const int goneInFlight = Target();
    Me().AuxRocketActive({goneInFlight, goneBefore, -1}, {1, 2, 4}, kBet);
    Fish[goneBefore].End();
    ASSERT_TRUE(StepTicksUntil([] { return LiveRockets() == 1; }));
    Fish[goneInFlight].End();
    EXPECT_EQ(Settle(), 70);
    EXPECT_THAT(TakeFaults(), SizeIs(1));
}

TEST_F(AuxRocketTest, StrikesThatShareATargetAllPayAndASixthPaysAtOnce) {
    const int target = Target();
    for (int strike = 0; strike < 6; ++strike) {
        Me().AuxRocketActive({target}, {2}, kBet);
    }
    EXPECT_EQ(Me().credit, kStartCredit + 20);
    EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr("AuxRocket pool out of use")));
    EXPECT_EQ(Settle(), 120);
}

TEST_F(AuxRocketTest, ATargetThatGetsNoRocketDoesNotStayInTheSea) {
    const int worthless = Target();
    const int shared = Target();
    const int surplus = Target();
    for (int strike = 0; strike < 5; ++strike) {
        Me().AuxRocketActive({worthless, shared}, {0, 1}, kBet);
    }
    Me().AuxRocketActive({shared, surplus}, {1, 1}, kBet);
    EXPECT_THAT(TakeFaults(), SizeIs(1));
    EXPECT_EQ(Fish[shared].state, FishState::Swimming);
    EXPECT_EQ(Fish[surplus].state, FishState::Free);
    ASSERT_TRUE(StepTicksUntil([] { return LiveRockets() == 1; }));
    EXPECT_EQ(Fish[worthless].state, FishState::Free);
    EXPECT_EQ(Settle(), 70);
}

TEST_F(AuxRocketTest, WithEveryRewardTakenAHitStillReachesItsStrike) {
    Me().AuxRocketActive({Target(), Target()}, {3, 4}, kBet);
    const auto fillTheRewards = [] {
        while (ToolUse() >= 0) {
            ToolActive_DropCoin(MainPlayerID, {500, 300}, 1, 1, enumFishKind::Nemo, enumFishSubtype::None, false);
        }
        return Me().auxRocket[0].state == AuxRocketClass::State::Report;
    };
    EXPECT_TRUE(StepTicksUntil(fillTheRewards));
    EXPECT_THAT(TakeFaults(), Each(HasSubstr("Out out range")));
    EXPECT_EQ(Settle(), 70);
}

// Its targets leave with the seat's fish, so a strike that went on would wait for ever.
TEST_F(AuxRocketTest, ASeatThatLeavesEndsItsStrikes) {
    const int caught = Target();
    const int waiting = Target();
    Me().AuxRocketActive({caught, waiting}, {2, 2}, kBet);
    ASSERT_TRUE(StepTicksUntil([] { return LiveRockets() == 1; }));
    Me().Logout();
    EXPECT_EQ(std::ranges::count(Me().auxRocket, AuxRocketClass::State::Idle, &AuxRocketClass::state), 5);
    EXPECT_EQ(LiveRockets(), 0);
    EXPECT_EQ(Fish[caught].state, FishState::Free);
    EXPECT_EQ(Fish[waiting].state, FishState::Free);
}

TEST_F(AuxRocketTest, WithNoRocketLeftTheTargetIsCaughtWithoutOne) {
    for (int strike = 0; strike < 5; ++strike) {
        std::vector<int> targets(10);
        std::ranges::generate(targets, [] { return Target(); });
        Me().AuxRocketActive(targets, std::vector(10, 1), kBet);
    }
    EXPECT_TRUE(StepTicksUntil([] { return LiveRockets() == 32; }));
    EXPECT_EQ(Settle(), 500);
}

}  // namespace
}  // namespace GAME_VARIANT
