// The manager: its pools, its reservations and where it sends results.
#include <algorithm>
#include <limits>

#include "Classes/Game/fevergame/Picture.h"
#include "Classes/Game/player.h"
#include "Classes/Game/weapon.h"
#include "tests/support/game/BonusGameTest.h"

namespace GAME_VARIANT {
namespace {

using enum FeverGameType;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

// The table is started before each test of this fixture. FeverGameModuleTest below is the bare
// BonusGameTest instead, so that its test can call the module before anything has been allocated
// or started.
class FeverGameClassTest : public BonusGameTest {
protected:
    void SetUp() override { StartTable(); }
};

using FeverGameModuleTest = BonusGameTest;

TEST_F(FeverGameModuleTest, DoesNothingUntilItIsStarted) {
    // The first pass calls the module with nothing allocated, the second after Allocate and Init
    // but without a started table. In both passes the calls have to be silent and leave no game
    // behind.
    for (const bool allocated : {false, true}) {
        if (allocated) {
            FeverGameAllocate();
            FeverGameInit();
        }
        FeverGameActive(0, FlameStorm, {}, kNoFish, kBet, 0, 1, 0);
        FeverGameAddScore(0, LaserCrab, 1);
        FeverGameProcess(kTickSeconds);
        EXPECT_FALSE(FeverGameCheckBusy(kFeverGameAnySeat, FlameStorm));
        EXPECT_EQ(FeverGameGetBoardPosi(0, FlameStorm), ActionVector{});
    }
    // Ending comes after both passes, so the one check below covers the reports of either pass and
    // of the shutdown itself.
    FeverGameEnd();
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

TEST_F(FeverGameClassTest, RunsTwoGamesOfATypeAndRefusesAThird) {
    Win(1, BonusGameRowOf(LaserCrab));
    EXPECT_TRUE(FeverGameCheckBusy(kFeverGameAnySeat, LaserCrab));
    EXPECT_FALSE(FeverGameCheckBusy(kFeverGamePoolFull, LaserCrab));
    Win(2, BonusGameRowOf(LaserCrab));
    EXPECT_TRUE(FeverGameCheckBusy(kFeverGamePoolFull, LaserCrab));
    // Any seat and a full pool both answer true by now, so a false here shows that a number which
    // is neither a seat nor one of those two questions is not taken for one of them.
    EXPECT_FALSE(FeverGameCheckBusy(-3, LaserCrab));

    // Both laser crab games are taken, so this win gets a report instead of a game. The refusal
    // must not disturb the others: seat 1 still answers with its own board position.
    Win(3, BonusGameRowOf(LaserCrab));
    EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr("pool of feverGame[3] is empty")));
    EXPECT_FALSE(FeverGameCheckBusy(3, LaserCrab));
    EXPECT_EQ(FeverGameGetBoardPosi(1, LaserCrab), (ActionVector{818, 605}));
}

TEST_F(FeverGameClassTest, ReportsCallsThatNoGameTakes) {
    // Each row pairs a call with a fragment of the report it must cause. The lambdas capture
    // nothing, which is what lets them convert to plain function pointers.
    const std::pair<void (*)(), const char*> calls[] = {
        {[] { FeverGameAddScore(1, DrillCrab, 5); }, "AddScore() -> player: 1 not active feverGame: 4"},
        {[] { FeverGameAssignFish(1, DrillCrab, 0, 5); }, "AssignFish() -> player: 1 not active feverGame: 4"},
        {[] { FeverGameSetPipeAngle(2, LaserCrab, 0, 0); }, "SetPipeAngle() -> player: 2 not active feverGame: 3"},
        {[] { FeverGamePlayerClear(1, LaserCrab); }, "PlayerClear() -> player: 1, gametype: 3"},
        {[] { FeverGameActive(1, WheelCrab, {}, 0, 1, 1, 0, 0); }, "pool of feverGame[5] is empty"},
        {[] { FeverGameActive(1, FeverGameType{99}, {}, 0, 1, 1, 0, 0); }, "pool of feverGame[99] is empty"},
        {[] { FeverGameToFisnish(-1, LaserCrab); }, "ToFisnish() -> player: -1 not active feverGame: 3"},
        {[] { FeverGameAssignSpecificData(1, LaserCrab, 0, 0); }, "[Error]"},
        {[] { FeverGameResetPreAssignData(1, LaserCrab); }, "[Error]"},
    };
    // The reports are taken after each call, so ElementsAre demands exactly one for every row and
    // a stray one cannot be blamed on the next row.
    for (const auto& [call, report] : calls) {
        call();
        EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr(report)));
    }
    // No fish has been assigned to the seat. A vortex start then makes no game and, unlike the
    // wheel crab row above, files no report.
    FeverGameActive(1, VortexFish, {}, 0, 1, 1, 0, 0);
    EXPECT_FALSE(FeverGameCheckBusy(1, VortexFish));
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

TEST_F(FeverGameClassTest, ThreeSeatsCanReserveAVortexUntilOneLetsGo) {
    // The first fish assigned to a seat takes a reservation for it. Seats 0 to 2 use up all three,
    // so only seat 3 is reported.
    for (int seat = 0; seat < kSeatCount; ++seat) {
        FeverGameAssignFish(seat, VortexFish, 1, 0);
    }
    EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr("player: 3 not empty feverGame resource: 1")));

    // Dropping the data of seat 2 gives its reservation back, and the same call that failed for
    // seat 3 now goes through. Its game then pays the carrier's win and nothing more.
    FeverGameResetPreAssignData(2, VortexFish);
    FeverGameAssignFish(3, VortexFish, 1, 0);
    const int credit = Player[3]->credit;
    Win(3, BonusGameRowOf(VortexFish));
    ASSERT_TRUE(PlayOut(3, VortexFish));
    EXPECT_EQ(Player[3]->credit - credit, kBet * kCarrierOdds);
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

TEST_F(FeverGameClassTest, ALeavingSeatLosesAllItsGamesAndReservations) {
    Win(1, BonusGameRowOf(LaserCrab));
    Win(1, BonusGameRowOf(LaserCrab));
    AssignWheel(1, {1});
    AssignMultipliers(1, ThunderDragon, {2, 3});
    Player[1]->Logout();
    EXPECT_FALSE(FeverGameCheckBusy(kFeverGameAnySeat, LaserCrab));

    // Two other seats now claim the same two types. The absence of reports shows that the wheel
    // and dragon data of seat 1 no longer occupy the pools.
    for (const int seat : {2, 3}) {
        AssignWheel(seat, {1});
        AssignMultipliers(seat, ThunderDragon, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    }
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

TEST_F(FeverGameClassTest, DroppingDataSparesARunningGame) {
    AssignWheel(1, {1});
    Win(1, BonusGameRowOf(WheelCrab));
    // The data belongs to a game that is already running, so the reset is refused with two
    // reports. It must not touch the game, which still pays its 31 bets below.
    FeverGameResetPreAssignData(1, WheelCrab);
    EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr("[Error]"), HasSubstr("ResetPreAssignData() -> State: 1")));

    const int credit = Player[1]->credit;
    ASSERT_TRUE(PlayOut(1, WheelCrab));
    EXPECT_EQ(Player[1]->credit - credit, 31 * kBet);
}

TEST_F(FeverGameClassTest, ResultsPassOverAGameOfTheSeatThatHasFinished) {
    const int credit = Player[MainPlayerID]->credit;
    Win(MainPlayerID, BonusGameRowOf(MultiBombCrab));
    // The second win waits for this check to turn false for the seat, so that the earlier game is
    // past its shooting when the later one begins. The catches and the assigned score must then go
    // to the later game.
    ASSERT_TRUE(StepTicksUntil([] { return !WeaponStatsCheckPlayer(MainPlayerID); }));
    Win(MainPlayerID, BonusGameRowOf(MultiBombCrab));
    CatchFor(MainPlayerID, MultiBombCrab, 3);
    FeverGameAssignSystemScore(MainPlayerID, MultiBombCrab, 30, true);

    ASSERT_TRUE(PlayOut(MainPlayerID, MultiBombCrab));
    // Two carrier wins, one for each game, plus the assigned 30 counted a single time.
    EXPECT_EQ(Player[MainPlayerID]->credit - credit, 2 * kBet * kCarrierOdds + 30);
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

TEST_F(FeverGameClassTest, ASurplusCoinAndAnEndlessTotalStillLetAGamePay) {
    // Starting from zero makes the expected credit exactly the int maximum. An assigned score of
    // that size leaves no room for any addition, so the total has to stop at the limit and not
    // wrap round to a negative number.
    Player[1]->credit = 0;
    Win(1, BonusGameRowOf(LaserCrab));
    FeverGameAddScore(1, LaserCrab, 5);
    FeverGameAssignSystemScore(1, LaserCrab, std::numeric_limits<int>::max(), true);
    ASSERT_TRUE(PlayOut(1, LaserCrab));
    EXPECT_EQ(Player[1]->credit, std::numeric_limits<int>::max());
}

TEST_F(FeverGameClassTest, AVortexTakesAStandInForAFishThatIsListedTwice) {
    PlaceFish(enumFishType::Lobster, 1);
    // Server id 1 is the lobster's and comes twice. One fish cannot be held for two entries, so
    // the count of three held fish below is reached only if another fish fills the repeated place.
    for (const int serverId : {1, 1, 3}) {
        FeverGameAssignFish(1, VortexFish, serverId, 0);
    }
    Win(1, BonusGameRowOf(VortexFish));
    EXPECT_EQ(std::ranges::count(Fish, FishState::Held, &FishClass::state), 3);
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

TEST_F(FeverGameClassTest, APictureThatIsFreedWhileItGlidesDoesNotDragItsSuccessor) {
    const Look crab{FevergameActionGroup, "Laser_Popout", 1};
    // This picture is a temporary and dies at the semicolon, 60 ticks before its glide would end.
    // The successor has the same look and may get the freed slot, so a glide that outlived its
    // picture would pull the successor away from 200, 200.
    Picture(crab, {100, 100}).GlideTo({500, 500}, 60);
    const Picture successor(crab, {200, 200});
    StepTicks(5);
    EXPECT_EQ(successor.Position(), (ActionVector{200, 200}));
}

TEST_F(FeverGameClassTest, AMultipleAttackIsOverAtOnceWhereThereIsOne) {
    FeverGameActive(1, MultipleAttack, {}, kNoFish, kBet, 0, 0, 0);
    // Whether this type is a bonus game depends on the variant. Where it is, the game is busy
    // until the next tick; where it is not, the start is refused with the single report that is
    // counted at the end.
    EXPECT_EQ(FeverGameCheckBusy(kFeverGameAnySeat, MultipleAttack), IsFeverGame(MultipleAttack));
    StepTicks();
    EXPECT_FALSE(FeverGameCheckBusy(kFeverGameAnySeat, MultipleAttack));
    EXPECT_THAT(TakeFaults(), SizeIs(IsFeverGame(MultipleAttack) ? 0 : 1));
}

TEST_F(FeverGameClassTest, AThirdVortexKeepsItsCarrier) {
    for (const int seat : {0, 1, 2}) {
        FeverGameAssignFish(seat, VortexFish, 1, 0);
        Win(seat, BonusGameRowOf(VortexFish));
    }
    // One held fish for each seat: the last vortex that the pool of three can give has to hold its
    // fish just as the first two do.
    EXPECT_EQ(std::ranges::count(Fish, FishState::Held, &FishClass::state), 3);
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

TEST_F(FeverGameClassTest, SurplusDataIsReportedAndDropped) {
    AssignWheel(1, {3, 0, 0, 0});
    EXPECT_THAT(TakeFaults(), SizeIs(1));
    FeverGameAssignSpecificData(1, WheelCrab, kWheelDataInnerValue, 7);
    EXPECT_THAT(TakeFaults(), SizeIs(1));
    // Nine multipliers are accepted without a report in the test of the leaving seat, so the tenth
    // is the surplus one. The parentheses matter: they make ten elements of value 2, where braces
    // would make the two elements 10 and 2.
    AssignMultipliers(1, ThunderDragon, std::vector(10, 2));
    // The ids from 0 to 100 are 101 fish. Together with the multipliers above this gives two
    // reports, so an overrun is reported once and not for each value that fitted.
    for (int serverId = 0; serverId <= 100; ++serverId) {
        FeverGameAssignFish(1, VortexFish, serverId, 0);
    }
    EXPECT_THAT(TakeFaults(), SizeIs(2));
}

}  // namespace
}  // namespace GAME_VARIANT
