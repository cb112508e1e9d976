/*
 * Drives the scene through its maps and phases, offline by its own clock and online by the states
 * that a server would name, and checks what the player would then see. Most cases join at a state,
 * feed further states or boss calls, step the game and look up pictures by the name of their
 * action. The faults recorded on the way are part of the result: a case expects either none or the
 * ones that its odd input should raise.
 */
#include "Classes/Action/ktaction.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/fish/FishTables.h"
#include "Classes/Game/scene.h"
#include "Classes/loading.h"
#include "tests/support/game/GameTest.h"

namespace GAME_VARIANT {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

class SceneTest : public GameTest {
protected:
    // As if a server had named the state during the login.
    void JoinAt(enumClientState state, bool bossStage = false) {
        // The order matters: the state is set once allocation is over but before the network lock
        // is lifted, so that the game comes to Running with its map already named.
        LaunchGame();
        ASSERT_TRUE(StepTicksUntil([] { return iGameStateGet() != AppGameState::Allocate; }));
        SceneSetOnlineData(state, bossStage);
        AppGameSetNetworkLock(0);
        ASSERT_TRUE(StepTicksUntil([] { return iGameStateGet() == AppGameState::Running; }));
    }

    // Handles come in ascending order, and slots in a state other than Active are left out, so a
    // freed picture that kept its name does not count.
    static std::vector<int> SlotsShowing(std::string_view action) {
        std::vector<int> handles;
        for (int handle = 0; handle < kActionSlotCount; ++handle) {
            if (ActionGetState(handle) == ActionState::Active && ktaction_pGetNoName(handle) == action) {
                handles.push_back(handle);
            }
        }
        return handles;
    }

    // Takes the lowest handle that shows the action; at(0) throws if there is none, which fails
    // the case instead of reading past the end.
    static ActionVector PlaceOf(std::string_view action) {
        ActionVector place;
        ktaction_vGetXY(SlotsShowing(action).at(0), place.x, place.y);
        return place;
    }
};

TEST_F(SceneTest, OfflineEachPhaseLastsThreeMinutes) {
    StartGameWithEmptySea();
    SceneStateReplay();
    int ticks = 0;
    for (; FishCheckLaunch(); ++ticks) {
        // Each pass stands for one second, so a phase of 180 seconds takes 182 passes, and three
        // phases with the closing tick take 547.
        SceneProcess(1);
    }
    // A phase ends on the tick after its time has run out, and the map a tick after its last phase.
    EXPECT_EQ(ticks, 3 * 182 + 1);
    EXPECT_EQ(FishStatsNum_Total, 0);
    // The state carries the number of the next map as soon as launching stops, with the last map
    // followed by 0.
    EXPECT_EQ(static_cast<int>(SceneGetClientState()), (variant::kOfflineStartMap + 1) % kMapCount);
}

TEST_F(SceneTest, EveryMapLoadsItsOwnFishAndPlaysItsPhasesWithoutAFault) {
    // One row for each map, one character for each fish kind, where '1' means that the kind swims
    // there.
    const char* const kKindsByMap[] = {"111111111111110001111101101000", "111111111111100010111110110100",
                                       "111111111111100101111101100001", "111111111111101000111110110010"};
    StartGame();
    // Counting from 1 leaves the start map for last, so that it too is entered by a change and not
    // just by the start of the game.
    for (int change = 1; change <= kMapCount; ++change) {
        const int map = (variant::kOfflineStartMap + change) % kMapCount;
        SCOPED_TRACE(map);
        GoToMap(static_cast<EnumMap>(map));
        for (int type = 0; type < kFishTypeCount; ++type) {
            const enumFishKind kind = FishType[type].kind;
            const bool swimsHere = kKindsByMap[map][static_cast<int>(kind)] == '1';
            EXPECT_EQ(SceneCheckFishCanActive(static_cast<enumFishType>(type)), swimsHere) << type;
            const bool loaded = FishActionGroup[kind] != nullptr && FishActionGroup[kind]->IsLoaded();
            // A kind without a romFile has nothing to load, even on a map where it swims.
            EXPECT_EQ(loaded, swimsHere && FishKind[kind].romFile != nullptr) << type;
        }
        // Two jumps lead from the first of the three phases to the last, which SceneStateEnd then
        // closes.
        for (int phase = 0; phase < 2; ++phase) {
            StepTicks(300);
            SceneJumpNextState();
        }
        StepTicks(60);
        SceneStateEnd();
        EXPECT_THAT(TakeFaults(), IsEmpty());
    }
}

TEST_F(SceneTest, OnlineAMapChangeRunsAheadAndWaitsForTheServerToFinish) {
    JoinAt(enumClientState::KingAngler);
    StepTicks(60);
    EXPECT_EQ(FishStatsNum_Total, 0);

    SceneSetClinetState(enumClientState::ToKingCrab);
    // The same state named twice must not start the change again or raise a fault.
    SceneSetClinetState(enumClientState::ToKingCrab);
    EXPECT_FALSE(SceneCheckFishCanActive(enumFishType::Gurnard));
    ASSERT_TRUE(StepTicksUntil([] { return SceneGetBGIndex() == EnumMap::KingCrab; }));
    // The new background is up, but launching stays closed however long it takes until the server
    // names KingCrab itself.
    StepTicks(400);
    EXPECT_FALSE(FishCheckLaunch());

    SceneSetClinetState(enumClientState::KingCrab);
    StepTicks(32);
    EXPECT_TRUE(FishCheckLaunch());
    EXPECT_THAT(SlotsShowing("Trans_Title"), IsEmpty());
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

TEST_F(SceneTest, SkeletonFishThatOutliveTheirMapKeepTheirPathAndTheirPicture) {
    JoinAt(enumClientState::KingCrab);
    FishClass& marcher = Fish[0];
    ASSERT_TRUE(marcher.Active(enumFishType::KillerWhale, {0, 320}, 270, 0, nullptr, "path_01"));
    FishClass& dragon = Fish[1];
    ASSERT_TRUE(dragon.Active(enumFishType::ThunderDragon, {568, 320}, 0, kNoFlockGroup));
    dragon.Geted(0, FeverGameType::None, 1, 50, false, 0, 0);

    SceneSetClinetState(enumClientState::ToKingCroc);
    // Both states arrive within one tick, so the change has its end named before it has begun,
    // while the two fish are still in the sea.
    SceneSetClinetState(enumClientState::KingCroc);
    ASSERT_TRUE(StepTicksUntil([&] { return dragon.actHandle != kNoAction; }));
    EXPECT_EQ(ActionGetState(dragon.actHandle), ActionState::Active);
    // The marcher has to leave by itself on the new map, which needs its path to outlive the old
    // one.
    EXPECT_TRUE(StepTicksUntil([&] { return marcher.state == FishState::Free && FishCheckLaunch(); }));
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

TEST_F(SceneTest, AMapChangeThatInterruptsAnotherStillUncoversItsMap) {
    JoinAt(enumClientState::ToKingCroc);
    // Waiting for the loader to become busy comes first: it is idle before the change starts
    // loading, and the second wait would then pass at once.
    ASSERT_TRUE(StepTicksUntil([] { return !Loading_AsyncCheckIdle(); }));
    ASSERT_TRUE(StepTicksUntil(Loading_AsyncCheckIdle));
    StepTicks();

    SceneSetClinetState(enumClientState::ToKingOctop);
    SceneSetClinetState(enumClientState::KingOctop);
    ASSERT_TRUE(StepTicksUntil(FishCheckLaunch));
    EXPECT_EQ(SceneGetBGIndex(), EnumMap::KingOctop);
    EXPECT_THAT(SlotsShowing("Trans_Title"), IsEmpty());
    // The interrupted change leaves exactly one fault, and the new map must be uncovered in spite
    // of it.
    EXPECT_THAT(TakeFaults(), testing::ElementsAre(HasSubstr("Reset")));
}

TEST_F(SceneTest, TheFirstKnownStateReleasesTheNetworkLockOnce) {
    SceneAllocate();
    AppGameSetNetworkLock(2);
    SceneSetClinetState(enumClientState::KingCroc);
    SceneSetOnlineData(enumClientState::Unknown, false);
    // Neither a state that comes before the online data nor online data with an Unknown state
    // touches the lock.
    EXPECT_EQ(AppGameGetNetworkLock(), 2);

    SceneSetClinetState(enumClientState::KingCroc);
    SceneSetClinetState(enumClientState::ToKingOctop);
    // Two known states in a row lower the lock by one in all, from 2 to 1.
    EXPECT_EQ(AppGameGetNetworkLock(), 1);
    EXPECT_EQ(SceneGetMapFromState(), EnumMap::KingOctop);
    EXPECT_THAT(TakeFaults(), IsEmpty());

    SceneSetOnlineData(static_cast<enumClientState>(99), false);
    // A number outside the known states falls back to KingCrab.
    EXPECT_EQ(SceneGetMapFromState(), EnumMap::KingCrab);
    EXPECT_THAT(TakeFaults(), SizeIs(2));
}

TEST_F(SceneTest, TheOctopusMapDriftsThenSquaresUpAndTurnsByQuarters) {
    JoinAt(enumClientState::KingOctop);
    StepTicks(201);
    // The drift comes to about 0.05 degrees a tick: 200 * 0.05 = 10.
    EXPECT_NEAR(SceneGetBGDegree(), 10, 0.1);
    EXPECT_EQ(ktaction_blGetShow(SlotsShowing("TacoHead").at(0)), !variant::kOctopusRevealedByBoss);

    SceneBGToBoss(EnumMap::KingOctop);
    StepTicks(130);
    EXPECT_NEAR(SceneGetBGDegree(), 90, 1);
    EXPECT_TRUE(ktaction_blGetShow(SlotsShowing("TacoEye").at(0)));
    StepTicks(720);
    // After squaring up at 90, the map has made one more quarter turn.
    EXPECT_NEAR(SceneGetBGDegree(), 180, 1);

    const std::size_t bodies = SlotsShowing("BackGround_00").size();
    SceneBGToNoraml(EnumMap::KingOctop);
    StepTicks();
    SceneBGToBoss(EnumMap::KingOctop);
    StepTicks();
    // Going to normal and back within two ticks must neither lose a body picture nor leave an
    // extra one behind.
    EXPECT_THAT(SlotsShowing("BackGround_00"), SizeIs(bodies));
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

TEST_F(SceneTest, JoiningDuringTheAnglersBossPhaseDarkensAndScrollsTheMap) {
    JoinAt(enumClientState::KingAngler, true);
    const float start = PlaceOf("BackGround_00").x;
    StepTicks(101);
    // Half a unit a tick over 100 ticks makes 50.
    EXPECT_EQ(PlaceOf("BackGround_00").x, start - 50);
    EXPECT_EQ(ktaction_bGetAlpha(SlotsShowing("BackGround_Mask").at(0)), 180);

    // The boss call names a map other than the one shown.
    SceneBGToBoss(EnumMap::KingCrab);
    EXPECT_THAT(TakeFaults(), SizeIs(2));
}

TEST_F(SceneTest, AQuakeShakesTheCrocsGatesWhereTheyRest) {
    JoinAt(enumClientState::KingCroc);
    const ActionVector closed = PlaceOf("BackGround_03");
    const auto restAfterQuake = [](int start) {
        // The first wait lets the gates finish opening or closing, and the second lets the quake
        // run out, so the place read is one of rest.
        StepTicks(300);
        SceneEarthquake(2, start);
        StepTicks(124);
        return PlaceOf("BackGround_03");
    };
    SceneBGToBoss(EnumMap::KingCroc);
    // Open gates must stay open after a quake and not be put back where they were when closed.
    EXPECT_LT(restAfterQuake(104).x, closed.x - 100);
    SceneBGToNoraml(EnumMap::KingCroc);
    EXPECT_EQ(restAfterQuake(0), closed);

    // A quake that starts within a cycle ends beside its start; the next one starts afresh.
    EXPECT_EQ(restAfterQuake(60), closed + ActionVector({-24, 24, 0}));
    // Measured from the closed place as well: if the offsets added up, this would be {-24, 48, 0}.
    EXPECT_EQ(restAfterQuake(100), closed + ActionVector({0, 24, 0}));
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

TEST_F(SceneTest, OfTwoBannersInOneTickTheLaterPassesAndFreesItself) {
    JoinAt(enumClientState::KingCrab);
    SceneTitlePlay(enumSceneTitleIndex::KingCrab);
    SceneTitlePlay(enumSceneTitleIndex::KingOctop);
    EXPECT_THAT(TakeFaults(), SizeIs(1));
    StepTicks(40);
    ASSERT_THAT(SlotsShowing("GameTitle_In"), SizeIs(1));
    // The base picture tells the banners apart, and 3 belongs to the later one.
    EXPECT_EQ(ktaction_GetNowBasePic(SlotsShowing("GameTitle_In")[0]), 3);
    EXPECT_NEAR(PlaceOf("GameTitle_In").x, 568, 1);
    EXPECT_TRUE(StepTicksUntil([] { return SlotsShowing("GameTitle_In").empty(); }, 200));
}

}  // namespace
}  // namespace GAME_VARIANT
