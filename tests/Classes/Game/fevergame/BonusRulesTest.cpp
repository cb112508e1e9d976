// What is particular to single bonus games.
#include <cmath>

#include "Classes/Game/fevergame/WheelMotion.h"
#include "Classes/Game/player.h"
#include "Classes/Game/tool.h"
#include "Classes/Game/weapon.h"
#include "Classes/Network/NetworkTool.h"
#include "tests/support/game/BonusGameTest.h"

namespace GAME_VARIANT {
namespace {

using enum FeverGameType;
using morva::TouchPhase;
using testing::IsEmpty;
using testing::SizeIs;

constexpr int kOtherSeat = 0;

class BonusRulesTest : public BonusGameTest {
protected:
    void SetUp() override { StartTable(); }

    // Gives only what is paid from this call on, so the game must already have been started with
    // Win.
    static int WinOf(int seat, FeverGameType type) {
        const int credit = Player[seat]->credit;
        EXPECT_TRUE(PlayOut(seat, type));
        return Player[seat]->credit - credit;
    }

    static int TicksUntilShot(int seat) {
        int ticks = 0;
        // The comma expression counts each check that finds no weapon of the seat, then yields
        // false so that the wait goes on.
        EXPECT_TRUE(StepTicksUntil([&] { return WeaponStatsCheckPlayer(seat) || (++ticks, false); }));
        return ticks;
    }
};

TEST(WheelMotionTest, HaltsWithTheChosenAngleUnderThePointer) {
    // The step of 13 is odd, so even and odd angles alternate and both brake lengths are tried.
    // Negative angles brake as soon as full speed is reached, the others after that many further
    // turns, which varies where the wheel stands when braking begins.
    for (int angle = -57; angle < 360; angle += 13) {
        WheelMotion wheel;
        while (!wheel.SpeedUp()) {
            wheel.Turn();
        }
        for (int tick = 0; tick < angle; ++tick) {
            wheel.Turn();
        }
        wheel.Brake(static_cast<float>(angle), angle % 2 == 0 ? 80 : 120);
        do {
            wheel.Turn();
        } while (!wheel.SlowDown());
        // The wheel has to cancel the chosen angle up to whole turns. For 30, a wheel at 690.2
        // gives 720.2, and the remainder 0.2 is within the tolerance. A plain modulo would report
        // a wheel just short of a full turn as almost 360 off.
        EXPECT_NEAR(std::remainder(wheel.Angle() + static_cast<float>(angle), 360), 0, 1) << angle;
    }
}

TEST_F(BonusRulesTest, AWheelPaysTheFirstSegmentWithAValueOrElseTheGold) {
    // Each case pairs the assigned stops with the expected win in bets. Three zeros meet no
    // segment with a value and so pay the 600.
    const std::pair<std::vector<int>, int> cases[] = {{{3, 1, 1}, 52}, {{2, 3, 2}, 222}, {{0, 0, 0}, 600}};
    for (const auto& [stops, odds] : cases) {
        AssignWheel(kOtherSeat, stops);
        Win(kOtherSeat, BonusGameRowOf(WheelCrab));
        EXPECT_EQ(WinOf(kOtherSeat, WheelCrab), odds * kBet);
    }
    // Taking the faults here shows that the cases above left none, so the single fault expected
    // below belongs to the stop 8.
    EXPECT_THAT(TakeFaults(), IsEmpty());

    AssignWheel(kOtherSeat, {8});
    Win(kOtherSeat, BonusGameRowOf(WheelCrab));
    EXPECT_EQ(WinOf(kOtherSeat, WheelCrab), 54 * kBet);
    EXPECT_THAT(TakeFaults(), SizeIs(1));
}

TEST_F(BonusRulesTest, ATapOrASignalStopsAWheelEarly) {
    constexpr int kSpinningAtTick = 600;
    constexpr int kLongestStop = 1300;  // with the report, and less than either time limit leaves
    enum class Stop { Tap, TapBetweenTicks, Signal };
    for (const auto& [seat, stop] : {std::pair(MainPlayerID, Stop::Tap), std::pair(MainPlayerID, Stop::TapBetweenTicks),
                                     std::pair(kOtherSeat, Stop::Signal)}) {
        AssignWheel(seat, {1});
        Win(seat, BonusGameRowOf(WheelCrab));
        StepTicks(kSpinningAtTick);
        if (stop == Stop::Signal) {
            FeverGameOtherFire(seat, WheelCrab);
        } else {
            TouchAt(TouchPhase::Began, 568, 320);
            // Without a tick between them, the touch begins and ends unseen by a game that only
            // looks at the held state once a tick. Such a tap has to count as well.
            if (stop == Stop::Tap) {
                StepTicks();
            }
            TouchAt(TouchPhase::Ended, 568, 320);
        }
        // The limit is what proves the early stop, since a wheel that ignored the tap or signal
        // would still be busy when it runs out.
        EXPECT_TRUE(StepTicksUntil([seat] { return !FeverGameCheckBusy(seat, WheelCrab); }, kLongestStop)) << seat;
    }
}

TEST_F(BonusRulesTest, TheLocalLaserFiresWhereTheTouchIsReleased) {
    Win(MainPlayerID, BonusGameRowOf(LaserCrab));
    StepTicks(200);
    const PlayerClass& seat = *Player[MainPlayerID];
    TouchAt(TouchPhase::Began, seat.homeX + 200, seat.homeY - 200);
    // Holding the touch for 1000 ticks must only aim. The shot belongs to the release.
    StepTicks(1000);
    EXPECT_FALSE(WeaponStatsCheckPlayer(MainPlayerID));

    TouchAt(TouchPhase::Ended, seat.homeX + 200, seat.homeY - 200);
    EXPECT_EQ(TicksUntilShot(MainPlayerID), 17);
    EXPECT_EQ(Weapon[0].type, enumWeaponType::Laser);
    // The touch lies equally far from the seat's home on both axes, which makes the angle 45.
    EXPECT_NEAR(Weapon[0].angle, 45, 0.5);
}

TEST_F(BonusRulesTest, AnotherSeatsDrillFollowsItsSignalUnlessThatCameTooEarly) {
    Win(kOtherSeat, BonusGameRowOf(DrillCrab));
    // This signal arrives right after the win, before the drill can fire. It has to be dropped and
    // not remembered, or a shot would appear within the next 500 ticks.
    FeverGameOtherFire(kOtherSeat, DrillCrab);
    StepTicks(500);
    EXPECT_FALSE(WeaponStatsCheckPlayer(kOtherSeat));

    // The aim is set before the signal, since the shot leaves 2 ticks after it. The target is 100
    // away on both axes, so the two velocity components must be equal and negative.
    FeverGameSetPipeAngle(kOtherSeat, DrillCrab, Player[kOtherSeat]->homeX - 100, Player[kOtherSeat]->homeY - 100);
    FeverGameOtherFire(kOtherSeat, DrillCrab);
    EXPECT_EQ(TicksUntilShot(kOtherSeat), 2);
    EXPECT_LT(Weapon[0].velocity.x, 0);
    EXPECT_NEAR(Weapon[0].velocity.x, Weapon[0].velocity.y, 0.1);
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

TEST_F(BonusRulesTest, AStormFiresSixTimesASecondAndWaitsForItsPickUps) {
    Win(MainPlayerID, BonusGameRowOf(FlameStorm));
    EXPECT_EQ(Player[MainPlayerID]->betSwitchLockCnt, 1);
    TicksUntilShot(MainPlayerID);
    StepTicks(100);
    // It lands after the granted time has run out.
    ToolActive_DropFlameStormTool(MainPlayerID, TOOL_FS_TIME, {568, 320}, 1);
    StepTicks(600);
    // The pick-up is worth one more second, hence six further fireballs, although the granted time
    // was over when it landed.
    EXPECT_EQ(WeaponStatsGetNum(MainPlayerID, enumWeaponType::Fireball), 6 * (kGrantedSeconds + 1));

    FeverGameAssignSystemScore(MainPlayerID, FlameStorm, 500, false);
    // The later score replaces the earlier one instead of adding to it. The factor starts at 1 and
    // eleven raises bring it to 12, so the win is 70 times 12, or 840.
    FeverGameAssignSystemScore(MainPlayerID, FlameStorm, 70, false);
    for (int raise = 0; raise < 11; ++raise) {
        FeverGameAssignSpecificData(MainPlayerID, FlameStorm, kFlameStormAddMultiply, 0);
    }
    // Fireballs still in flight would keep the game from ending.
    WeaponPlayerCelar(MainPlayerID);
    EXPECT_EQ(WinOf(MainPlayerID, FlameStorm), 70 * 12);
    EXPECT_THAT(TakeFaults(), SizeIs(1));
}

TEST_F(BonusRulesTest, TheLastMultiplierDecidesWhatRemainderIsLost) {
    // Of the last two values, the first is always taken and the second only if it is higher.
    const std::tuple<int, int, int> cases[] = {{4, 9, 198}, {7, 3, 196}, {1, 1, 200}, {0, 0, 0}, {259, 0, 198}};
    for (const auto& [strike, raise, win] : cases) {
        // The win is rounded down to a multiple of the deciding value. From 200, the pair 4 and 9
        // counts as 9, and 22 times 9 is 198. The pair 7 and 3 stays at 7, and 28 times 7 is 196.
        // A value of 1 loses nothing, and 0 pays nothing without a division failing.
        AssignMultipliers(kOtherSeat, ThunderDragon, {9, 9, 9, 9, 9, 9, 11, strike, raise});
        Win(kOtherSeat, BonusGameRowOf(ThunderDragon));
        EXPECT_EQ(WinOf(kOtherSeat, ThunderDragon), win) << strike << ", " << raise;
    }
}

TEST_F(BonusRulesTest, AMultiplierGameWaitsForItsNinthValue) {
    AssignMultipliers(kOtherSeat, ThunderDragon, std::vector(8, 2));
    Win(kOtherSeat, BonusGameRowOf(ThunderDragon));
    // Eight values are one short, so no shot may come however long the seat waits.
    EXPECT_FALSE(StepTicksUntil([] { return WeaponStatsCheckPlayer(kOtherSeat); }, 1000));
    FeverGamePlayerClear(kOtherSeat, ThunderDragon);
    StepTicks();
    // Clearing the waiting game must also give its fish back to the pool.
    EXPECT_EQ(Fish[0].state, FishState::Free);
}

TEST_F(BonusRulesTest, AnOfflineChainTakesFiveFishAndNoCrab) {
    const FishClass& crab = PlaceFish(enumFishType::LaserCrab);
    for (int count = 0; count < 7; ++count) {
        // Seven lobsters with a long stay leave two to spare, so the chain of five cannot end
        // merely for want of fish.
        PlaceFish(enumFishType::Lobster).SetStayTime(999.0F);
    }
    Win(kOtherSeat, BonusGameRowOf(FlashFish));
    StepTicks(60);
    EXPECT_EQ(crab.state, FishState::Swimming);
    EXPECT_EQ(WinOf(kOtherSeat, FlashFish), 5 * 8 * kBet);
}

TEST_F(BonusRulesTest, AnOnlineChainLinksWhatTheServerNamesUpToTwentyFish) {
    constexpr int kLinkTicks = 32;
    // While this is active the game is online, and the chain takes its fish from
    // FeverGameAssignFish instead of picking them itself.
    NetworkTool::Active("127.0.0.1", "1");
    Win(kOtherSeat, BonusGameRowOf(FlashFish));
    const auto name = [] {
        const FishClass& fish = PlaceFish(enumFishType::Lobster);
        FeverGameAssignFish(kOtherSeat, FlashFish, fish.id, 5);
        return &fish;
    };
    // No tick passes before the loop names the next fish, so that one takes the place of this one
    // before it is linked. It ends up claimed but never held, and still counts as one of the
    // twenty.
    const FishClass* replaced = name();
    for (int link = 2; link <= 20; ++link) {
        const FishClass* fish = name();
        StepTicks(kLinkTicks);
        ASSERT_EQ(fish->state, FishState::Held) << link;
    }
    EXPECT_EQ(replaced->state, FishState::Claimed);
    // The twenty-first name is ignored, and its fish swims on.
    EXPECT_EQ(name()->state, FishState::Swimming);

    FeverGameAssignSystemScore(kOtherSeat, FlashFish, 1234, false);
    FeverGameToFisnish(kOtherSeat, FlashFish);
    // The seat gets the total the server sent, not a sum over the linked fish.
    EXPECT_EQ(WinOf(kOtherSeat, FlashFish), 1234);
    NetworkTool::End();
}

TEST_F(BonusRulesTest, AChainWhoseFishAreSweptAwayStillPays) {
    PlaceFish(enumFishType::Lobster);
    Win(kOtherSeat, BonusGameRowOf(FlashFish));
    StepTicks(60);
    // The sweep takes the linked lobster in the middle of the chain. Its 8 bets are still owed,
    // and every slot of the pool must be free afterwards.
    FishKillAll();
    EXPECT_EQ(WinOf(kOtherSeat, FlashFish), 8 * kBet);
    EXPECT_EQ(std::ranges::count(Fish, FishState::Free, &FishClass::state), kFishPoolSize);
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

}  // namespace
}  // namespace GAME_VARIANT
