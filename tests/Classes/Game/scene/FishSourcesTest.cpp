/*
 * Checks the two sources that put fish into the sea: marches, which follow a fixed script, and the
 * control that spawns by category from tables. Marches are started by number with a first id and
 * an elapsed time, then run through the scene's tick while the new fish are collected by server
 * id. The control is built with a single category switched on and is stepped by hand. The tests
 * start from an empty sea, and many clear it as they go, because both the pool and the caps limit
 * what can still come.
 */
#include "Classes/Game/fish.h"
#include "Classes/Game/scene.h"
#include "Classes/Game/scene/MarchScripts.h"
#include "Classes/Game/scene/SceneFishControlClass.h"
#include "Classes/Game/scene/SpeciesTables.h"
#include "tests/support/game/GameTest.h"

namespace GAME_VARIANT {
namespace {

using testing::IsEmpty;
using testing::SizeIs;

class FishSourcesTest : public GameTest {
protected:
    void SetUp() override { StartGameWithEmptySea(); }

    // The types by server id of all fish that the march starts, which are removed as they come.
    static std::map<int, enumFishType> RunMarch(int ticks) {
        std::map<int, enumFishType> started;
        for (int tick = 0; tick < ticks; ++tick) {
            // Runs the scene alone, so the fish do not swim; what is found after it has been
            // started in this very tick.
            SceneProcess(kTickSeconds);
            for (const FishClass& fish : Fish) {
                if (fish.state != FishState::Free) {
                    // An id that comes twice in one run fails here, because emplace does not
                    // replace an entry.
                    EXPECT_TRUE(started.emplace(fish.GetServerID(), fish.type).second);
                }
            }
            // Keeps the pool from filling up and makes sure that no fish is met again in the next
            // tick.
            FishKillAll();
        }
        return started;
    }

    // The other categories are switched off, so the counts in a test come from the chosen row
    // alone.
    static SceneFishControlClass ControlOf(SpeciesCategory category, int row) {
        PerSpeciesCategory<int> rows;
        rows.fill(kSpeciesOff);
        rows[category] = row;
        SceneFishControlClass control;
        control.ResetSpeciesComposeInd(rows);
        return control;
    }
};

TEST(MarchScriptsTest, EachHasTheFishThatTheServerCountsOnWithinItsTime) {
    // For each march the number of its fish and its last tick. Ids are given out by counting, so
    // one fish more or less would shift those that follow.
    const std::pair<std::size_t, int> kSizesAndLastTicks[kMarchCount] = {
        {266, 1280}, {219, 2280}, {152, 1440}, {318, 2180}, {296, 1680}, {356, 2700}, {326, 1500},
        {324, 1200}, {435, 1220}, {266, 1500}, {219, 2280}, {356, 3000}, {40, 2650},  {40, 2650}};
    for (int march = 0; march < kMarchCount; ++march) {
        SCOPED_TRACE(march);
        const MarchScript& script = MarchScriptList(march);
        EXPECT_EQ(std::pair(script.fish.size(), script.lastTick), kSizesAndLastTicks[march]);
        EXPECT_GE(script.fish.front().tick, 0);
        EXPECT_LE(script.fish.back().tick, script.lastTick);
        // A run's count has to match the fish of its type in the script, or the ids of the types
        // after it would be wrong.
        for (const MarchIdRun& run : script.idRuns) {
            EXPECT_EQ(std::ranges::count(script.fish, run.type, &MarchFish::type), run.count);
        }
    }
}

TEST_F(FishSourcesTest, AMarchNumbersItsFishByTypeAlsoWhenJoinedLate) {
    GoToMap(EnumMap::KingAngler);
    EmptySea();
    SceneFishMarchActvie(1, 1000, 0, 0, 0);
    // 2300 ticks are more than the march's last tick, 2280, so the whole march is seen.
    const auto all = RunMarch(2300);
    ASSERT_THAT(all, SizeIs(219));
    // Ids start one above the given 1000 and go type by type, not by time: 108 Nemo take 1001 to
    // 1108, and the next type goes on from 1109.
    EXPECT_EQ(all.at(1001), enumFishType::Nemo);
    EXPECT_EQ(all.at(1108), enumFishType::Nemo);
    EXPECT_EQ(all.at(1109), enumFishType::Gurnard);
    EXPECT_EQ(all.at(1219), enumFishType::GiantButterfly);

    // Two of the three convoys have passed.
    SceneFishMarchActvie(1, 1000, 1300, 0, 0);
    // One past the last march: it is refused with a fault, and the march already running goes on.
    SceneFishMarchActvie(kMarchCount, 0, 0, 0, 0);
    const auto late = RunMarch(1000);
    EXPECT_THAT(late, SizeIs(73));
    // By tick 1300 two thirds of the fish have passed, 72 of the 108 Nemo among them. The first id
    // left is therefore 1073, the same that this fish has in the full run.
    EXPECT_EQ(late.begin()->first, 1073);
    EXPECT_TRUE(std::ranges::includes(all, late));
    EXPECT_THAT(TakeFaults(), SizeIs(1));
}

TEST_F(FishSourcesTest, MarchersUseUpTheirIdsWhileThePoolIsFull) {
    // Takes every free place, until the pool gives no more.
    while (FishActiveOne(enumFishType::LionFish) >= 0) {
    }
    SceneFishMarchActvie(12, 0, 0, 100, -50);
    SceneProcess(kTickSeconds);
    FishKillAll();
    // The march counts from 0, and its first tick asked for 20 fish that found no place. Their ids
    // are used up all the same, so the next fish is 21 and not 1.
    EXPECT_EQ(RunMarch(30).begin()->first, 21);
}

// Each march is played on a map that holds its biggest fish.
TEST_F(FishSourcesTest, EveryMarchingKindSwimsOntoTheScreenAlongItsPath) {
    const std::pair<EnumMap, std::vector<int>> kMarchesByMap[] = {{EnumMap::KingAngler, {0, 1, 7, 8, 12, 13}},
                                                                  {EnumMap::KingCrab, {6}},
                                                                  {EnumMap::KingCroc, {2, 3, 9, 10, 11}},
                                                                  {EnumMap::KingOctop, {5}}};
    for (const auto& [map, marches] : kMarchesByMap) {
        GoToMap(map);
        for (const int march : marches) {
            SCOPED_TRACE(march);
            EmptySea();
            SceneFishMarchActvie(march, 0, 0, 0, 0);
            std::set<enumFishType> seen;
            const auto sawEveryType = [&] {
                for (const FishClass& fish : Fish) {
                    // A fish that is not swimming is given the origin, which lies outside the
                    // rectangle below and so does not count.
                    const ActionVector place = fish.state == FishState::Swimming ? fish.GetPosition() : ActionVector{};
                    if (morva::Rect{20, 20, 1096, 600}.containsPoint({place.x, place.y})) {
                        seen.insert(fish.type);
                    }
                }
                // There is one run of ids for each type in a script, so equal sizes mean that each
                // type has been seen.
                return seen.size() == MarchScriptList(march).idRuns.size();
            };
            EXPECT_TRUE(StepTicksUntil(sawEveryType, 800));
            EXPECT_THAT(TakeFaults(), IsEmpty());
        }
        // Ends the march, which would otherwise run on into the next map.
        SceneFishMarchActvie(0, 0, MarchScriptList(0).lastTick, 0, 0);
    }
}

TEST_F(FishSourcesTest, ARowSpawnsFastEarlyInAPhaseAndNeverBeyondItsCaps) {
    SceneFishControlClass control = ControlOf(SpeciesCategory::Middle, 0);
    const auto spawnedAt = [&](int tick) {
        // Empties the sea first, so that the caps do not lower the number that one call may spawn.
        FishKillAll();
        control.Process(tick);
        return FishStatsNum_Total;
    };
    // 290 and 310 are both multiples of ten, but just the earlier one spawns: from 300 on the
    // beats lie further apart, and 450 still is one.
    EXPECT_EQ(spawnedAt(290), 4);
    EXPECT_EQ(spawnedAt(299), 0);
    EXPECT_EQ(spawnedAt(310), 0);
    EXPECT_EQ(spawnedAt(300), 3);
    EXPECT_EQ(spawnedAt(450), 1);

    // Nothing is removed now, so the fish add up, with the one left from tick 450, until the cap
    // of 12 holds them.
    for (int tick = 1; tick < 100; ++tick) {
        control.Process(tick);
    }
    EXPECT_EQ(FishStatsNum_Total, 12);
    EXPECT_FALSE(control.CheckSpeciesComposeEmpty(SpeciesCategory::Middle));
    control.StopSpecies(SpeciesCategory::Middle);
    // The same tick brought four fish before the category was stopped.
    EXPECT_EQ(spawnedAt(290), 0);
}

TEST_F(FishSourcesTest, AKingComesAtOnceAndEarlyWhenItsPlaceIsEmpty) {
    GoToMap(EnumMap::KingCrab);
    EmptySea();
    SceneFishControlClass control = ControlOf(SpeciesCategory::King, 0);
    // The first pick does not wait. The same tick number is passed again and again below, as the
    // waiting is counted by the calls.
    control.Process(1);
    EXPECT_EQ(FishStatsNum_Type[enumFishType::KingCrab], 1);

    // The pick that is due after 60 ticks may come 10 early.
    FishKillAll();
    int ticks = 0;
    for (; FishStatsNum_Total == 0 && ticks < 100; ++ticks) {
        control.Process(1);
    }
    EXPECT_EQ(ticks, 51);
}

TEST_F(FishSourcesTest, SpecialFishComeOneAtATimeWithTheirPausesAndRepeats) {
    const SpeciesRow row = SceneFCtrl_SpeciesComposeData[SpeciesCategory::Special][0];
    SceneFishControlClass control = ControlOf(SpeciesCategory::Special, 0);
    // The first entry comes at once, without its pause.
    control.Process(1);
    EXPECT_EQ(FishStatsNum_Type[row[0].fishType], 1);

    // Indexes into the row in the order in which the entries must follow; the repeated 0 is the
    // first entry coming twice running.
    for (const int turn : {1, 2, 0, 0, 1}) {
        // While the special fish lives, further calls must not add a second one.
        control.Process(1);
        EXPECT_EQ(FishStatsNum_Total, 1);
        FishKillAll();
        const SpeciesEntry& next = row[turn % row.size()];
        // The pause starts when the fish has gone. With a timeB of 60 the loop makes 61 calls that
        // bring nothing, and the 62nd brings the next fish.
        for (int tick = 0; tick <= next.timeB; ++tick) {
            control.Process(1);
        }
        EXPECT_EQ(FishStatsNum_Total, 0);
        control.Process(1);
        EXPECT_EQ(FishStatsNum_Type[next.fishType], 1);
    }
}

}  // namespace
}  // namespace GAME_VARIANT
