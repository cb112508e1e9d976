/*
 * Follows big catches from the moment they are caught until the seat's credit has grown. Each
 * catch takes a display slot in front of the fort, travels there, counts up its score, pays, and
 * gives the slot back, and the seat is busy meanwhile. Some tests call the slot functions
 * directly, others place and catch giant fish and count ticks.
 */
#include "tests/support/game/SeatTest.h"

namespace GAME_VARIANT {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr int kBet = 10;
constexpr int kOdds = 40;

class GatheringTest : public SeatTest {
public:
    // Each catch is worth 10 * 40 = 400. The fish is returned while its gathering is still to
    // come, so a test can follow it or end it early.
    static FishClass& CatchGiant() {
        FishClass& fish = PlaceFish(enumFishType::GiantNemo, {300, 200});
        fish.Geted(MainPlayerID, FeverGameType::None, kBet, kOdds, false, 0, 0);
        return fish;
    }

    // The distance from the fort towards the middle of the screen, positive for a seat at the
    // bottom, where y grows downwards.
    static float HeightOfSlot(int slot) {
        ActionVector at;
        Me().RewardPosiGet(slot, &at.x, &at.y);
        return Me().homeY - at.y;
    }

protected:
    void SetUp() override { StartOnMap(EnumMap::KingCrab); }
};

TEST_F(GatheringTest, DisplaysQueueUpInFrontOfTheFortAndCloseUp) {
    // Asking for a slot also takes it. The first nine requests get slots 0 to 8, and the last
    // three share slot 9, whose pool value is then 3.
    for (int display = 0; display < 12; ++display) {
        EXPECT_EQ(Me().RewardPosiIndGet(), std::min(display, 9));
    }
    EXPECT_EQ(Me().RewardPosiGetPoolValue(9), 3);

    int slot = 2;
    ActionVector at;
    Me().RewardSetBigGap(slot);
    // Slot 1 is still taken, so the display in slot 2 cannot move up. After the release the same
    // call changes the slot to 1 and gives its place.
    EXPECT_FALSE(Me().RewardPosiUpdate(&slot, &at.x, &at.y));
    Me().RewardPosiRelease(1);
    EXPECT_TRUE(Me().RewardPosiUpdate(&slot, &at.x, &at.y));
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(at, (ActionVector{818, 615 - 250}));
    EXPECT_EQ(HeightOfSlot(2), 250 + variant::kBigRewardGap);
}

TEST_F(GatheringTest, ABigCatchIsCarriedToTheSeatAndPaidThere) {
    const FishClass& first = CatchGiant();
    const FishClass& second = CatchGiant();
    // The two catches take slots 0 and 1, which lie 150 and 250 in front of the fort.
    EXPECT_EQ(TicksUntil([&] { return first.cntScoreRunning; }), 150);
    EXPECT_EQ(first.GetPosition(), (ActionVector{818, 615 - 150}));
    EXPECT_EQ(second.GetPosition(), (ActionVector{818, 615 - 250}));
    EXPECT_TRUE(Me().CheckBusy(false));

    ASSERT_TRUE(StepTicksUntil([&] { return first.GetCntScoreFinish(); }));
    // The display stays for another 60 ticks after the count has finished, and the seat is busy
    // until then.
    EXPECT_EQ(TicksUntil([] { return !Me().CheckBusy(false); }), 60);
    EXPECT_EQ(Me().RewardPosiIndGet(), 0);
    EXPECT_TRUE(StepTicksUntil([] { return Me().credit == kStartCredit + 2 * kBet * kOdds; }));
}

TEST_F(GatheringTest, ADisplayGlidesInwardWhenTheNearerSlotIsFree) {
    // Takes slot 0, so that the fish has to settle in slot 1.
    const int blocker = Me().RewardPosiIndGet();
    const FishClass& fish = CatchGiant();
    // The way to the slot takes 150 ticks, so the fish is at rest before the nearer slot becomes
    // free.
    StepTicks(155);
    Me().RewardPosiRelease(blocker);
    EXPECT_EQ(TicksUntil([&] { return fish.GetPosition().y == 615 - 150; }), 30);
}

TEST_F(GatheringTest, ACatchForWhichNoGatheringIsLeftPaysWhereItIs) {
    for (int caught = 0; caught < 21; ++caught) {
        CatchGiant();
    }
    // No tick passes between the catches, so no gathering comes back in time: 20 fit, and the last
    // catch finds none. Its 400 are still paid.
    EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr("MultiKill pool is out of use")));
    EXPECT_TRUE(StepTicksUntil([] { return Me().credit == kStartCredit + 21 * kBet * kOdds; }));
}

TEST_F(GatheringTest, AGatheringWhoseFishIsGoneDoesNotKeepTheSeatBusy) {
    CatchGiant().End();
    // The seat notices in its next tick that the fish has gone.
    StepTicks();
    EXPECT_FALSE(Me().CheckBusy(false));
}

}  // namespace
}  // namespace GAME_VARIANT
