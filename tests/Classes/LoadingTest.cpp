/*
 * Runs the loader by itself, calling its step functions by hand until they report that they are
 * done. Action groups and skeletons are queued first and then loaded step by step, either for the
 * loading screen with its progress notices or in the background during play. The loader fills in
 * the group pointers through the addresses that it is given, while skeletons live in a cache that
 * all tests share. Whatever was loaded therefore has to be released before a test ends.
 */
#include "Classes/Action/action.h"
#include "Classes/Action/action_group.h"
#include "Classes/Game/fish/FishTables.h"
#include "Classes/loading.h"
#include "platform/engine/skeleton/SkeletonCache.h"
#include "tests/support/Wait.h"
#include "tests/support/game/GameTest.h"

namespace GAME_VARIANT {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

// The loader alone, without a game.
class LoadingTest : public GameTest {
protected:
    // The collector is in place before the loader starts, so that no progress notice is missed.
    LoadingTest() {
        ActionInit(RunEmptyScene());
        AppGame::setApptoVeltEvent(NoticeCollector());
        LoadingInit();
    }

    // The skeleton cache is a single instance and outlives the test, so the release is run to its
    // end here even when a test has failed halfway.
    ~LoadingTest() override {
        LoadingAbort();
        Finish(ReleasingProcess);
    }

    static void Finish(bool (*step)()) {
        while (!step()) {
        }
    }

    static std::string Rom() { return GetRomFilePath("Scene_Trans.rom", false); }
    // The type of LoadingSpineAdd also fits the functions that queue a skeleton for loading or
    // unloading during play, so one helper serves all three.
    static void AddSkeleton(decltype(LoadingSpineAdd) add, const char* name) {
        add(name, spineData[0].SkeletonFile(), spineData[0].AtlasFile());
    }
    static std::size_t CachedSkeletons() { return morva::SkeletonCache::getInstance().size(); }

    std::array<CActionGroup*, 3> m_groups{};
};

// Three groups and one step for all skeletons make four parts of 90: 22, 45, 67 and 90 after
// cutting the fractions. The 67 repeats while skeletons are still being loaded.
TEST_F(LoadingTest, AllSkeletonsTogetherAreTheLastStepOfTheProgress) {
    // With nothing queued the loader is done at once.
    EXPECT_TRUE(LoadingProcess());
    for (CActionGroup*& group : m_groups) {
        LoadingAdd(&group, Rom());
    }
    AddSkeleton(LoadingSpineAdd, "one");
    AddSkeleton(LoadingSpineAdd, "two");
    Finish(LoadingProcess);
    EXPECT_THAT(Notices(), ElementsAre("GAME.LOADING/22", "GAME.LOADING/45", "GAME.LOADING/67", "GAME.LOADING/67",
                                       "GAME.LOADING/67", "GAME.LOADING/90"));
    EXPECT_TRUE(m_groups.back()->IsLoaded());
    // The cache goes by name: both entries come from the same files and still count as two.
    EXPECT_EQ(CachedSkeletons(), 2);
    LoadingFinish();
    EXPECT_EQ(CountUsedActionSlots(), 0);

    // What no module has queued for release goes at the end.
    ReleasingRomAdd(&m_groups[1], Rom());
    // The first step frees the one group that was queued and sets its pointer to null. The second
    // frees the other groups and the skeletons, and reports the end.
    EXPECT_FALSE(ReleasingProcess());
    EXPECT_THAT(m_groups, ElementsAre(testing::NotNull(), nullptr, testing::NotNull()));
    EXPECT_TRUE(ReleasingProcess());
    EXPECT_THAT(m_groups, testing::Each(nullptr));
    EXPECT_EQ(CachedSkeletons(), 0);
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

TEST_F(LoadingTest, AGroupUnloadedDuringPlayKeepsItsPlaceForTheNextLoad) {
    LoadingFinish();
    const auto load = [this] {
        Loading_AsyncLoadAddRom(&m_groups[0], Rom());
        AddSkeleton(Loading_AsyncLoadAddSpine, "one");
        Loading_AsyncLoadStart();
        ASSERT_TRUE(test::WaitUntil(Loading_AsyncLoadCheckFinish, Loading_AsyncProcess));
        // The finish is told once. The call that returned true has reset it, so a caller has to
        // act on that first answer.
        EXPECT_FALSE(Loading_AsyncLoadCheckFinish());
        EXPECT_TRUE(m_groups[0]->IsLoaded());
        EXPECT_EQ(CachedSkeletons(), 1);
    };
    load();
    // Loading what is already loaded must neither fail nor add a second skeleton.
    load();
    const CActionGroup* group = m_groups[0];

    // This group was never loaded, so its pointer is null. Unloading it has to pass without a
    // report.
    Loading_AsyncUnloadAddRom(&m_groups[1], Rom());
    Loading_AsyncUnloadAddRom(&m_groups[0], Rom());
    AddSkeleton(Loading_AsyncUnloadAddSpine, "one");
    Loading_AsyncUnloadStart();
    ASSERT_TRUE(test::WaitUntil(Loading_AsyncCheckIdle, Loading_AsyncProcess));
    // The group object outlives its contents, so pointers to it stay valid and the next load fills
    // the same object.
    EXPECT_FALSE(group->IsLoaded());
    EXPECT_EQ(CachedSkeletons(), 0);

    load();
    EXPECT_EQ(m_groups[0], group);
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

TEST_F(LoadingTest, MisuseIsReported) {
    LoadingAdd(&m_groups[0], std::string(88, 'x'));
    EXPECT_THAT(TakeFaults(), SizeIs(1));
    // The list takes 64 entries; the last of these 65 is turned away with one report.
    for (int entry = 0; entry < 65; ++entry) {
        LoadingAdd(&m_groups[0], Rom());
    }
    EXPECT_THAT(TakeFaults(), SizeIs(1));

    Loading_AsyncUnloadStart();
    EXPECT_THAT(TakeFaults(), SizeIs(1));

    // After the abort the loader is no longer set up. It does not claim to be idle, and takes no
    // new skeleton.
    LoadingAbort();
    Finish(ReleasingProcess);
    EXPECT_FALSE(Loading_AsyncCheckIdle());
    AddSkeleton(LoadingSpineAdd, "one");
    EXPECT_THAT(TakeFaults(), SizeIs(2));
}

TEST_F(LoadingTest, ALocalisedPathFollowsTheLanguage) {
    GameLanguage = GameLanguageId::Khmer;
    EXPECT_EQ(GetRomFilePath("A.rom", true), variant::kResourceRoot + std::string("kh/rom/A.rom"));
    // A name of 80 characters makes the path too long, which is reported once.
    EXPECT_STREQ(GetRomFilePath(std::string(80, 'x'), false), "");
    EXPECT_THAT(TakeFaults(), SizeIs(1));
}

}  // namespace
}  // namespace GAME_VARIANT
