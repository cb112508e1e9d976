/*
 * Follows a caught fish until its record is free again, checking the score display, the payout,
 * the start of a bonus game and the population counters on the way. A test places a fish, catches
 * it for the main seat and then steps ticks, since nothing moves on between steps. Credit has to
 * be compared after the fish has gone and its coins have landed, which is why most payout checks
 * go through Winnings. The last tests release fish by unusual routes or misuse the calls, and
 * require that counters and records still come out right.
 */
#include "Classes/Game/fevergame.h"
#include "tests/Classes/Game/fish/FishTest.h"

namespace GAME_VARIANT {
namespace {

using enum enumFishType;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;

class CaptureTest : public FishTest {
protected:
    // What the main seat has gained once the fish has gone and its coins have landed.
    static int Winnings(const FishClass& fish) {
        const int before = MainSeat().credit;
        EXPECT_GT(TicksUntil(fish, FishState::Free), 0);
        StepTicks(400);
        return MainSeat().credit - before;
    }
};

TEST_F(CaptureTest, ASmallFishShowsItsScoreForASecondAndPaysItsSeat) {
    const int slots = CountUsedActionSlots();
    FishClass& fish = Place(LionFish);
    fish.SetServerID(7);
    Catch(fish, 10, kOddsOfKind);
    // The fish leaves the counters and gives up its server id at the catch itself, long before its
    // record is free.
    EXPECT_EQ(FishStatsNum_Total, 0);
    EXPECT_EQ(FishGetFishIDFromServerID(7), kNoFish);
    EXPECT_EQ(TicksUntil(fish, FishState::Ending), 62);
    EXPECT_EQ(ktaction_pGetNoName(fish.actHandle), "getted");
    // The bet of 10 is paid at the odds of the kind, here 6.
    EXPECT_EQ(Winnings(fish), 60);
    EXPECT_EQ(CountUsedActionSlots(), slots);

    // The new fish takes the record that was just freed, so the old reference means this one. With
    // the flag set the seat gains 30, not 10 times 7.
    Place(LionFish).Geted(MainPlayerID, FeverGameType::None, 10, 7, true, 0, 0);
    EXPECT_EQ(Winnings(fish), 30);
}

TEST_F(CaptureTest, TheScoreOfAFishAtTheEdgeStaysOnTheScreen) {
    FishClass& fish = Place(Gurnard, {-20, 650});
    Catch(fish, 50, 2);
    StepTicks(3);
    ActionVector at;
    ktaction_vGetXY(fish.scoreHandle, at.x, at.y);
    // Both coordinates are pulled inwards: x from -20 to one and a half spacings, y from 650 to
    // 626, which is inside the screen height of 640.
    EXPECT_EQ(at, (ActionVector{1.5F * variant::kFishScoreSpacing, 626}));
}

TEST_F(CaptureTest, ABigFishCountsUpInStagesBeforeItPays) {
    FishClass& fish = Place(Shark);
    Catch(fish, 10, 100);
    std::vector<std::pair<int, int>> pauses;
    // Each round waits for a pause to begin, then measures it. The assertion ends the test if no
    // further pause comes, where the loop would otherwise never finish. The shown number is stored
    // first because the order in which call arguments are evaluated is not fixed.
    while (!fish.GetCntScoreFinish()) {
        ASSERT_GE(TicksUntil([&] { return fish.cntPause > 0; }), 0);
        const int shown = static_cast<int>(fish.cntShown);
        pauses.emplace_back(shown, TicksUntil([&] { return fish.cntPause == 0; }));
    }
    // A win of 1000 stops first at 300 and then every 170. The last stage is 190, so that the
    // count ends on the exact win, and its pause is twice as long.
    EXPECT_EQ(pauses, (decltype(pauses){{300, 30}, {470, 30}, {640, 30}, {810, 30}, {1000, 60}}));
    EXPECT_EQ(Winnings(fish), 1000);
}

TEST_F(CaptureTest, EveryCountUpEndsAndPays) {
    // Wins that do not split evenly into stages, a win of zero, and 333331 times 101, which is
    // 33666431. That is beyond 16777216, from where a float can no longer hold every whole number.
    const struct {
        int bet;
        int odds;
    } cases[] = {{10, 7}, {10, 0}, {3, 55}, {1, 250}, {333331, 101}};
    for (const auto& [bet, odds] : cases) {
        FishClass& fish = Place(Shark);
        Catch(fish, bet, odds);
        EXPECT_EQ(Winnings(fish), bet * odds) << bet << " at " << odds;
    }
}

TEST_F(CaptureTest, CrabsAndCarriersStartTheirBonusGame) {
    const struct {
        enumFishType type;
        enumFishSubtype subtype;
        FeverGameType game;
    } cases[] = {
        {BombCrab, enumFishSubtype::None, FeverGameType::MultiBombCrab},
        {LaserCrab, enumFishSubtype::None, FeverGameType::LaserCrab},
        {DrillCrab, enumFishSubtype::None, FeverGameType::DrillCrab},
        {Nemo, enumFishSubtype::Flash, FeverGameType::FlashFish},
    };
    for (const auto& [type, subtype, game] : cases) {
        FishClass& fish = Place(type);
        fish.SetSubtype(subtype, true);
        Catch(fish, 10, kOddsOfKind);
        StepTicks();
        EXPECT_EQ(fish.state, FishState::Held);
        EXPECT_TRUE(FeverGameCheckBusy(MainPlayerID, game));
        // Tools and other carriers behave in opposite ways while held: a tool is hidden but its
        // kind still counts as present, another carrier stays visible and its kind does not.
        EXPECT_EQ(ktaction_blGetShow(fish.actHandle), !fish.IsTool());
        EXPECT_EQ(FishCheckFishKindExist(fish.kind), fish.IsTool());
        // Clears the game so that the next case starts with a seat that has none running.
        FeverGamePlayerClear(MainPlayerID, game);
    }
}

TEST_F(CaptureTest, ACrabWhoseGameCannotStartIsNotHeldForGood) {
    FishClass& crab = Place(WheelCrab);
    // No wheel data has been assigned, so the game cannot start. The crab has to go on to its end
    // at once, as no game would ever release it.
    Catch(crab, 10, kOddsOfKind);
    EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr("pool of feverGame[5] is empty")));
    EXPECT_EQ(TicksUntil(crab, FishState::Free), 1);
}

TEST_F(CaptureTest, ACrabIsNotHeldForTheGameOfAnEarlierCrab) {
    const auto catchCrab = [] {
        FishClass& crab = Place(LaserCrab);
        Catch(crab, 10, kOddsOfKind);
        return crab.state;
    };
    EXPECT_EQ(catchCrab(), FishState::Held);
    EXPECT_EQ(catchCrab(), FishState::Held);
    // The seat does have laser crab games at this point, namely those of the first two crabs.
    // Asking only whether the seat is busy would hold this third crab with no game to let it go.
    EXPECT_EQ(catchCrab(), FishState::Ending);
    EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr("pool of feverGame[3] is empty")));
}

TEST_F(CaptureTest, AFishComesOffTheCountersExactlyOnceHoweverItGoes) {
    // The ways are a normal end, a flight, a claim dropped with its seat, a claim that becomes a
    // hold and ends, and a direct hold that ends in a win. With a single fish in the sea, a missed
    // removal leaves a counter above zero and a double one takes it below.
    const std::function<void(FishClass&)> ways[] = {
        [](FishClass& fish) { fish.ToEnd(); },
        [](FishClass& fish) { fish.FastLeave(); },
        [](FishClass& fish) {
            fish.FGHolded(2, FeverGameType::FlashFish);
            FishPlayerClear(2);
        },
        [](FishClass& fish) {
            fish.FGHolded(2, FeverGameType::FlashFish);
            fish.FGHoldedToHolded(fish.id, 2, FeverGameType::FlashFish, 1, 2, false);
            fish.HoldToEnd(fish.id);
        },
        [](FishClass& fish) {
            fish.Holded(MainPlayerID, FeverGameType::VortexFish, 1, 2, false);
            fish.HoldToGet(fish.id);
        },
    };
    for (const auto& go : ways) {
        FishClass& fish = Place(Nemo);
        go(fish);
        EXPECT_GE(TicksUntil(fish, FishState::Free, 70), 0);
        EXPECT_EQ(FishStatsNum_Total, 0);
        EXPECT_EQ(FishStatsNum_Type[Nemo], 0);
        EXPECT_EQ(FishStatsNum_Kind[enumFishKind::Nemo], 0);
    }
}

TEST_F(CaptureTest, WhenAllFleeOnlyTheSwimmersGo) {
    const FishClass& swimmer = Place(Shark);
    FishClass& claimed = Place(Nemo);
    claimed.FGHolded(1, FeverGameType::FlashFish);
    FishAllFastLeave();
    // Seat 0 is cleared while the claim belongs to seat 1, so the claim has to survive this as
    // well as the flight.
    FishPlayerClear(0);
    EXPECT_EQ(TicksUntil(swimmer, FishState::Free), 62);
    EXPECT_EQ(swimmer.speed, 1600);
    EXPECT_EQ(claimed.state, FishState::Claimed);
}

TEST_F(CaptureTest, MisuseIsReportedAndCarriedThroughButNeverTakesAFreeRecord) {
    FishClass& fish = Place(Nemo);
    // There is no seat 9. The catch is reported and the fish swims on as before.
    fish.Geted(9, FeverGameType::None, 1, 2, false, 0, 0);
    EXPECT_EQ(fish.state, FishState::Swimming);
    EXPECT_THAT(TakeFaults(), SizeIs(1));

    // Both the id and the state are wrong, which gives two reports, yet the fish is still sent to
    // its end.
    fish.HoldToEnd(fish.id + 1);
    EXPECT_EQ(fish.state, FishState::Ending);
    EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr("[ERROR] FishClass::HoldToEnd() -> ID of Fish is wrong"),
                                          HasSubstr("[ERROR] FishClass::HoldToEnd() -> state of Fish is wrong")));
    // One tick later the record is free. Each of the three calls below is reported once and must
    // leave it free, so it is still the next one to be handed out.
    StepTicks();
    fish.HoldToEnd(fish.id);
    Catch(fish, 1, 2);
    fish.FGHolded(0, FeverGameType::FlashFish);
    EXPECT_THAT(TakeFaults(), SizeIs(3));
    EXPECT_EQ(FishUse(), fish.id);
}

}  // namespace
}  // namespace GAME_VARIANT
