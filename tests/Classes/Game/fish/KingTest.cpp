/*
 * Plays the kings and their relatives through entrance, hits, capture, payout and exit, and then
 * through the movements peculiar to single types. Summon spawns a king by the game's own route and
 * waits until it swims on the screen, whereas Place puts one at a chosen point at once. The
 * parameterised test runs the common capture for eight types; the others mostly compare tick
 * counts, each measured from where the previous wait stopped. Such a count changes with the length
 * of any stage before it, so a stage cannot be altered without adjusting the numbers here.
 */
#include "Classes/Game/fevergame.h"
#include "Classes/Game/fish/King.h"
#include "tests/Classes/Game/fish/FishTest.h"

namespace GAME_VARIANT {
namespace {

using enum enumFishType;

class KingTest : public FishTest {
protected:
    // Once it can be hit, and is on the screen.
    static FishClass& Summon(enumFishType type) {
        if (type == KingLantern) {
            GoToLanternMap();
        }
        Load(type);
        FishClass& king = Fish[FishUse()];
        EXPECT_TRUE(FishActive(type, 1, kNoFlockGroup, enumFishSubtype::None));
        EXPECT_TRUE(StepTicksUntil([&] {
            const ActionVector at = king.GetPosition();
            return king.state == FishState::Swimming && at.x > 0 && at.x < 1136 && at.y > 0 && at.y < 640;
        }));
        return king;
    }
};

class EveryKingTest : public KingTest, public testing::WithParamInterface<enumFishType> {};

TEST_P(EveryKingTest, CanBeHitGlidesToItsSeatAndPaysItsCountedWin) {
    FishClass& king = Summon(GetParam());
    EXPECT_TRUE(king.HittedByBullet(king.GetPosition(), 1));
    EXPECT_FALSE(king.HittedByBullet({-2000, 0}, 1));

    const int credit = MainSeat().credit;
    // A bet of 3 at 300 makes the 900 that the credit must rise by.
    Catch(king, 3, 300);
    ASSERT_GT(TicksUntil([&] { return king.GetCntScoreFinish(); }), 0);
    // Counted from the end of the score count: the whale stays 30 ticks longer than the others.
    EXPECT_EQ(TicksUntil(king, FishState::Ending), GetParam() == HumpbackWhale ? 151 : 121);
    ActionVector slot;
    MainSeat().RewardPosiGet(0, &slot.x, &slot.y);
    // The glide ends at the reward slot of the seat, shifted down by the variant's offset.
    EXPECT_LT((king.body.position - slot - ActionVector{0, variant::kKingPictureOffset}).Length(), 0.01);

    EXPECT_TRUE(StepTicksUntil([&] { return MainSeat().credit == credit + 900; }));
    // Once paid, the king has given back its reward slot, its skeleton and its place in the
    // counters.
    EXPECT_EQ(MainSeat().RewardPosiGetPoolValue(0), 0);
    EXPECT_EQ(king.skeleton, nullptr);
    EXPECT_EQ(FishStatsNum_Total, 0);
}

INSTANTIATE_TEST_SUITE_P(Kings, EveryKingTest,
                         testing::Values(HumpbackWhale, ThunderDragon, FalmeDragon, TurtleDragon, KingCrab, KingCroc,
                                         KingLantern, KingTaco_2),
                         [](const auto& each) { return FishType[each.param].name; });

TEST_F(KingTest, AWokenDragonStartsItsBonusGameInsteadOfPaying) {
    FishClass& dragon = Summon(ThunderDragon);
    Catch(dragon, 10, 50);
    // Marked after the catch but before the counting is over, so the dragon is held for its game
    // at the point where it would otherwise pay. The game's data is assigned in the meantime,
    // ahead of that start.
    dragon.BeingTessaro(MainPlayerID, true);
    FeverGameAssignSpecificData(MainPlayerID, FeverGameType::ThunderDragon, 0, 1);
    // A variant with a waking stage takes 60 ticks more.
    EXPECT_EQ(TicksUntil(dragon, FishState::Held), variant::kKingWakeTicks == 0 ? 93 : 153);
    EXPECT_TRUE(FeverGameCheckBusy(MainPlayerID, FeverGameType::ThunderDragon));
}

TEST_F(KingTest, MoreKingsThanGlideRecordsAllPayAndKilledOnesGiveEverythingBack) {
    // Six kings are more than there are glide records, so at least one has to reach its payout
    // without a record.
    const auto catchSix = [] {
        for (int count = 0; count < 6; ++count) {
            Catch(Place(HumpbackWhale), 1, 100);
        }
    };
    const int credit = MainSeat().credit;
    catchSix();
    EXPECT_TRUE(StepTicksUntil([&] { return MainSeat().credit == credit + 600; }));

    catchSix();
    StepTicks(70);
    // The result -1 means that no glide record is free. After the kill the first one, 0, is on
    // offer again and the reward slot has been released.
    EXPECT_EQ(KingFishMoveInfoPoolUse(), -1);
    FishKillAll();
    EXPECT_EQ(MainSeat().RewardPosiGetPoolValue(0), 0);
    EXPECT_EQ(KingFishMoveInfoPoolUse(), 0);
}

TEST_F(KingTest, AKingCaughtForAGameWithoutAPayoutEnds) {
    FishClass& king = Place(HumpbackWhale);
    // The king is caught on behalf of a game that has no payout for it. That is worth one report,
    // but the king must still leave its record.
    Catch(king, 1, 100, FeverGameType::WheelCrab);
    EXPECT_GT(TicksUntil(king, FishState::Free), 0);
    EXPECT_THAT(TakeFaults(), testing::SizeIs(1));
}

TEST_F(KingTest, ADragonEndsWithItsFlight) {
    EXPECT_EQ(TicksUntil(Place(FalmeDragon), FishState::Free), 392);
}

TEST_F(KingTest, TheTurtleBouncesThenWalksOffInTheStrokesOfItsAnimation) {
    FishClass& turtle = Place(TurtleDragon, {-300, 200}, kHeadingRight);
    EXPECT_EQ(TicksUntil([&] { return turtle.body.position.x > 0; }), 19);
    EXPECT_EQ(TicksUntil([&] { return turtle.moveVector.x < 0; }), 71);
    // The 71 ticks up to the turn are already spent, so they come off the 152 before the following
    // 81 are added, leaving 162.
    EXPECT_EQ(TicksUntil(turtle, FishState::Swimming), 152 - 71 + 81);

    ASSERT_GT(TicksUntil([] { return DragonTurtleMoving; }), 0);
    const float far = (turtle.body.position - kMiddle).Length();
    StepTicks(20);
    // While the flag is set, the turtle comes 2.5 nearer to the centre with each tick, so 50 in 20
    // ticks. While it is clear, the turtle stands still.
    EXPECT_NEAR((turtle.body.position - kMiddle).Length(), far - 50, 0.1);
    ASSERT_GT(TicksUntil([] { return !DragonTurtleMoving; }), 0);
    const ActionVector resting = turtle.body.position;
    StepTicks(20);
    EXPECT_LT((turtle.body.position - resting).Length(), 0.01);
    EXPECT_GT(TicksUntil(turtle, FishState::Free), 0);
}

TEST_F(KingTest, TheCrabLapsTheCentreAndIsHitOnAClaw) {
    FishClass& crab = Place(KingCrab, {100, 100});
    // The crab ignores the place it was given and starts at the centre.
    EXPECT_EQ(crab.body.position, kMiddle);
    for (const auto& [speed, ticks] : {std::pair{-0.005F, 182}, {0.02F, 181}, {0.005F, 121}, {0.02F, 121}}) {
        EXPECT_FLOAT_EQ(crab.speed, speed);
        // The capture copies the speed at the start of each lap, so the wait ends with the first
        // change. The sign of the speed gives the direction: the crab first turns slowly one way,
        // then goes the other way at changing speeds.
        EXPECT_EQ(TicksUntil([&, lap = crab.speed] { return crab.speed != lap; }), ticks);
    }
    // The claw is a block of a second action, not of the body. The body alone misses the shot, so
    // the king's hit test has to ask both.
    const ActionVector claw = ktaction_vBlockPos(crab.effectHandle, 0, -1);
    EXPECT_FALSE(ktaction_bHit(crab.actHandle, claw, 1));
    EXPECT_TRUE(crab.HittedByBullet(claw, 1));

    crab.existTime = 120;
    EXPECT_EQ(TicksUntil(crab, FishState::Free), 61);
}

TEST_F(KingTest, TheServerSetsTheCrabsDirectionAndLaps) {
    FishClass& crab = Place(KingCrab);
    crab.SetSyncParam(R"({"init":0.5,"turning":[1],"speed":[0.5]})");
    // The first two laps last 182 and 181 ticks as they do without parameters. The third changes
    // on its 31st tick instead of its 121st, because of the values that were sent.
    StepTicks(182 + 181 + 30);
    EXPECT_FLOAT_EQ(crab.speed, 0.005F);
    StepTicks(1);
    EXPECT_FLOAT_EQ(crab.speed, 0.02F);
}

TEST_F(KingTest, TheCrocBitesTheFortOfItsSeatAndSwimsOn) {
    FishClass& croc = Place(KingCroc, {818, 900}, 180);
    // The parameter names the seat whose fort is bitten, so the quake below is expected at seat 2.
    croc.SetIntParamer1(2);
    EXPECT_EQ(TicksUntil([&] { return ktaction_pGetNoName(croc.actHandle) == "bite"; }), 58);
    ASSERT_GT(TicksUntil([&] { return croc.GetPicPrioirty() == variant::kCrocBitePriority; }), 0);
    EXPECT_EQ(Player[2]->quakeStrength, 0.5F);
    // The raised priority lasts only for the bite; the croc then goes back to the one of its type.
    EXPECT_GT(TicksUntil([&] { return croc.GetPicPrioirty() == FishType[KingCroc].priority; }), 0);
    EXPECT_GT(TicksUntil(croc, FishState::Free), 0);
}

TEST_F(KingTest, ATentacleRisesSwaysUnderItsMarkAndSinks) {
    const FishClass& tentacle = Place(KingTaco_0);
    EXPECT_EQ(TicksUntil(tentacle, FishState::Swimming), 122);
    // The mark appears one tick after the tentacle has risen, and the 900 ticks of swaying are
    // counted from there.
    StepTicks(1);
    EXPECT_TRUE(ktaction_blGetShow(tentacle.effectHandle));
    EXPECT_EQ(TicksUntil(tentacle, FishState::Scripted), 900);
    EXPECT_FALSE(ktaction_blGetShow(tentacle.effectHandle));
    EXPECT_EQ(TicksUntil(tentacle, FishState::Free), 121);
}

}  // namespace
}  // namespace GAME_VARIANT
