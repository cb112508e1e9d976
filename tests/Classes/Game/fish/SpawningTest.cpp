/*
 * Covers how fish enter the sea and what happens when they cannot. Receive hands over a record as
 * the server would send it, while Place, FishActive and FishActiveOne take the local routes. The
 * tests follow the type mapping, the lining up of a school, refusals by a full pool or a map
 * change, and faulty parameters. The last ones deal with late fish, which catch up with the others
 * and lower the network lock once all that are expected have been accounted for.
 */
#include <limits>

#include "tests/Classes/Game/fish/FishTest.h"

namespace GAME_VARIANT {
namespace {

using enum enumFishType;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;

class SpawningTest : public FishTest {
protected:
    // The defaults describe one valid fish, so a test names only the fields that matter to it. The
    // type is in the server's numbering, which is why 21 makes a client type 19.
    struct Record {
        int type = 0;
        int id = 500;
        float angle = kHeadingRight;
        int count = 1;
        int subtype = 0;
        int member = 0;
        int delay = 0;
        std::string parameters;
    };

    static bool Receive(const Record& record) {
        return FishActiveNetwork(record.id, enumFishType{record.type}, 300, 200, record.angle, record.count,
                                 record.subtype, record.member, record.delay, record.parameters);
    }

    // Sets the lock to 2 and announces how many late fish are to come. The reset goes first, so
    // that nothing left from earlier is counted along.
    static void AwaitLateFish(int count) {
        AppGameSetNetworkLock(2);
        FishDelaySyncReset();
        for (int fish = 0; fish < count; ++fish) {
            FishDelaySyncAdd();
        }
    }
};

TEST(FishTypeMapTest, ServerTypesBecomeClientTypes) {
    // Several server numbers share a client type, as 21 and 34 both give 19, so the mapping cannot
    // be reversed. Numbers that fit nothing, such as -1, end at 50.
    const std::pair<int, int> cases[] = {{0, 0},   {18, 18}, {19, 24},  {20, 27},  {21, 19},  {23, 21}, {24, 26},
                                         {25, 50}, {32, 25}, {34, 19},  {35, 28},  {48, 1},   {61, 29}, {66, 34},
                                         {77, 22}, {78, 23}, {400, 36}, {411, 47}, {412, 50}, {-1, 50}};
    for (const auto& [server, client] : cases) {
        EXPECT_EQ(FishGetClientTypeFromSeverType(server), client) << server;
    }
}

TEST_F(SpawningTest, AServerSchoolLinesUpOffScreenWithConsecutiveIds) {
    // The count of -1 is reported but the school still comes, with six members. The subtype goes
    // to member 2 alone.
    ASSERT_TRUE(Receive({.type = 2, .count = -1, .subtype = 2, .member = 2}));
    EXPECT_THAT(TakeFaults(), SizeIs(1));
    EXPECT_EQ(FishStatsNum_Type[Butterfly], 6);
    for (int member = 0; member < 6; ++member) {
        const FishClass& fish = Fish[member];
        EXPECT_EQ(FishGetFishIDFromServerID(500 + member), member);
        EXPECT_NEAR(fish.GetPosition().x, -50, 0.1);
        EXPECT_NEAR(fish.GetPosition().y, 200, 0.1);
        // Each member starts 0.55 after the one before it. Member 3 thus waits 1.65 and may exist
        // for 6.65, while the first has a fixed 3.
        EXPECT_NEAR(fish.prepareTime, 0.55 * member, 1e-5);
        EXPECT_NEAR(fish.maxExistTime, member == 0 ? 3 : 5 + 0.55 * member, 1e-5);
        EXPECT_EQ(fish.IsSpecial(), member == 2);
    }
}

TEST_F(SpawningTest, AFullPoolKeepsWhatWasMadeAndAMapChangeMakesNothing) {
    while (FishStatsNum_Total < kFishPoolSize - 2) {
        Place(Gurnard);
    }
    // Two records are left, so two lobsters are made and kept even though the call reports
    // failure. The huge count must end with the pool.
    EXPECT_FALSE(Receive({.type = 6, .count = std::numeric_limits<int>::max()}));
    EXPECT_EQ(FishStatsNum_Type[Lobster], 2);
    EXPECT_EQ(FishActiveOne(Nemo), kNoFish);

    FishKillAll();
    FishSetLaunch(false);
    EXPECT_FALSE(Receive({}));
    EXPECT_FALSE(FishActive(Gurnard, 1, 0, enumFishSubtype::None));
    // A closed launch has its own result, different from the one for a full pool above.
    EXPECT_EQ(FishActiveOne(Nemo), kFishLaunchOff);

    LeaveGame();
    StartGame();
    EXPECT_TRUE(FishCheckLaunch());
}

TEST_F(SpawningTest, TheCrocTakesItsSeatFromTheQuadrantOfAnyAngle) {
    GoToMap(EnumMap::KingCroc);
    // The fraction is dropped towards zero before the angle is brought into one turn and divided
    // by 90. So -90.5 becomes -90, then 270, seat 3, and -0.5 becomes 0, seat 0. By the same rule
    // 910 is 190, seat 2, and -1000 is 80, seat 0.
    const std::pair<float, int> cases[] = {{0, 0},     {135, 1},  {-45, 3}, {-90.5F, 3},
                                           {-0.5F, 0}, {-360, 0}, {910, 2}, {-1000, 0}};
    for (const auto& [angle, seat] : cases) {
        EmptySea();
        ASSERT_TRUE(Receive({.type = 20, .angle = angle}));
        EXPECT_EQ(Fish[0].intParamer1, seat) << angle;
    }
    EXPECT_FALSE(Receive({.type = 20, .angle = std::numeric_limits<float>::infinity()}));
    EXPECT_THAT(TakeFaults(), SizeIs(1));
    EXPECT_FALSE(Receive({.type = 24})) << "the king crab belongs to another map";
}

TEST_F(SpawningTest, FaultyParametersAreReportedAndTheFishStillSwims) {
    // The number is the count of reports. Entries of the wrong kind or size inside a list pass
    // without one, while a text that is not the expected object gets one. The fish is made in
    // either case.
    const std::pair<const char*, int> cases[] = {
        {"", 0},    {"{}", 0},     {R"({"turning":[]})", 0}, {R"({"turning":["x",1e300,-1e300]})", 0},
        {"{ }", 1}, {"[1, 2]", 1}, {R"({"turning":5})", 1},  {"not json", 1},
    };
    for (const auto& [parameters, faults] : cases) {
        for (const int type : {5, 21}) {
            EXPECT_TRUE(Receive({.type = type, .parameters = parameters}));
            EXPECT_THAT(TakeFaults(), SizeIs(faults)) << parameters;
        }
    }
    EXPECT_TRUE(StepTicksUntil([] { return FishStatsNum_Total == 0; }));
}

TEST_F(SpawningTest, AFishWhoseContentIsNotLoadedLeavesItsRecordFree) {
    const int slots = CountUsedActionSlots();
    for (const enumFishType type : {KingCrab, KillerWhale, KingTaco_3}) {
        EXPECT_EQ(FishActiveOne(type), kNoFish);
        EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr(variant::kDetailsMissingFish ? "[Error]FishKind" : "[Error]")));
    }
    EXPECT_EQ(FishActiveOne(Unknown), kNoFish);
    EXPECT_THAT(TakeFaults(), SizeIs(1));
    // A failed spawn must give back all that it took: record 0 is still the next free one, and the
    // counters and action slots are as before.
    EXPECT_EQ(FishUse(), 0);
    EXPECT_EQ(FishStatsNum_Total, 0);
    EXPECT_EQ(CountUsedActionSlots(), slots);
}

TEST_F(SpawningTest, OnlyTheServerMayAddACarrierWhileOneSwimsOrHasJustGone) {
    // Without force the fish follows the local rule; with force it is treated as the server's
    // wish.
    const auto becomesCarrier = [](enumFishType type, bool force) {
        FishClass& fish = Place(type);
        fish.SetSubtype(enumFishSubtype::Vortex, force);
        return fish.IsSpecial();
    };
    EXPECT_TRUE(becomesCarrier(Nemo, false));
    EXPECT_FALSE(becomesCarrier(Gurnard, false));
    EXPECT_TRUE(becomesCarrier(Nemo, true));
    EXPECT_EQ(FishStatsNum_Special[enumFishSubtype::Vortex], 2);

    FishKillAll();
    // The rule lasts for 600 ticks after the last carrier has gone. The refused attempt at 599
    // does not start the wait anew.
    StepTicks(599);
    EXPECT_FALSE(becomesCarrier(Nemo, false));
    StepTicks(1);
    EXPECT_TRUE(becomesCarrier(Nemo, false));
}

TEST_F(SpawningTest, ALateFishCatchesUpWithOneThatCameOnTime) {
    Receive({});
    StepTicks(60);
    // This fish arrives 60 ticks after the first with a delay of one second, so it should have
    // been swimming all along. It is still behind after 14 ticks and exactly level after 19.
    Receive({.delay = 1});
    StepTicks(14);
    EXPECT_LT(Fish[1].body.position.x, Fish[0].body.position.x);
    StepTicks(5);
    EXPECT_EQ(Fish[1].body.position, Fish[0].body.position);
}

TEST_F(SpawningTest, LateFishLowerTheNetworkLockOnceWithoutWaitingForTheOldest) {
    AwaitLateFish(2);
    // The lock falls after 4 ticks, while the fish with 400 still has far to go. Killing that one
    // later must not lower the lock a second time.
    Place(Gurnard).delaySyncTime = 8;
    Place(Gurnard).delaySyncTime = 400;
    EXPECT_EQ(TicksUntil([] { return AppGameGetNetworkLock() == 1; }), 4);
    StepTicks(5);
    FishKillAll();
    EXPECT_EQ(AppGameGetNetworkLock(), 1);
}

TEST_F(SpawningTest, LateRecordsThatNeverCatchUpDoNotHoldTheNetworkLock) {
    GoToMap(EnumMap::KingCroc);
    EmptySea();
    AwaitLateFish(2);
    // The croc is the first of the two awaited records, so the lock stays. The king crab is
    // refused on this map but still counts as the second, as the lock would otherwise stay up for
    // a fish that never comes.
    EXPECT_TRUE(Receive({.type = 20, .delay = 3}));
    EXPECT_EQ(AppGameGetNetworkLock(), 2);
    EXPECT_FALSE(Receive({.type = 24, .delay = 3}));
    EXPECT_EQ(AppGameGetNetworkLock(), 1);
}

}  // namespace
}  // namespace GAME_VARIANT
