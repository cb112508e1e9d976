/*
 * Checks how fish follow recorded paths, in their single steps and in whole marches. The fixture
 * builds a small group of paths, writes it as a resource and loads it, so the length and shift of
 * each step are known. Travel then compares where a fish ends up with what those steps add up to.
 * The later tests start fish directly on a path of that group, on a name that does not exist, and
 * on the paths of the march scripts.
 */
#include <set>

#include "Classes/Game/scene/MarchScripts.h"
#include "desktop/sample/Group.h"
#include "tests/Classes/Game/fish/FishTest.h"

namespace GAME_VARIANT {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class PathTest : public FishTest {
protected:
    PathTest() {
        using sample::Angle;
        sample::Group group;
        group.Add("down").Then({.ticks = 5, .dy = 50, .commands = {Angle(30)}});
        group.Add("right").Base(100, 200).Then({.ticks = 10, .dx = 10, .commands = {Angle(270)}});
        // The step runs three times in all, then jumps to the first path, down. The loop mark of 0
        // in the next path repeats without end.
        group.Add("thrice").Then({.ticks = 10, .dx = 10, .commands = {sample::LoopMark(2), sample::JumpTo(0)}});
        group.Add("endless").Then({.ticks = 4, .dx = 4, .commands = {sample::LoopMark(0)}});
        group.Add("instant").Then({.ticks = 0, .dx = 7});
        const sample::Bytes rom = group.Build();
        WriteResource("paths.rom", std::string(rom.begin(), rom.end()));
        m_paths.vLoad("paths.rom");
    }
    ~PathTest() override { m_paths.vUnload(); }

    // How far a fish has come after so many ticks.
    ActionVector Travel(const char* path, float angle, int ticks) {
        // The fish is placed on a stock path that is replaced at once. It is ended after the
        // measurement, so that it does not swim on through the following cases.
        FishClass& fish = Place(enumFishType::Gurnard, kMiddle, 0, "path_01");
        fish.path.Active(&m_paths, path, angle, false);
        StepTicks(ticks);
        const ActionVector moved = fish.GetPosition() - kMiddle;
        fish.End();
        return moved;
    }

    CActionGroup m_paths;
};

TEST_F(PathTest, StepsTurnRepeatChainAndThenHold) {
    // A repeat costs one extra tick: a round of thrice moves 10 in 11 ticks, so tick 12 shows 11.
    // Likewise endless moves 4 in every 5 ticks, 80 in 100. After three rounds thrice has come 30
    // to the right, and the jump to down adds 50. An angle of 90 turns a shift to the right into
    // one downwards.
    const struct {
        const char* path;
        float angle;
        int ticks;
        ActionVector moved;
    } cases[] = {
        {"right", 0, 4, {4, 0}},      {"right", 0, 50, {10, 0}},  {"right", 90, 50, {0, 10}},
        {"thrice", 0, 11, {10, 0}},   {"thrice", 0, 12, {11, 0}}, {"thrice", 0, 90, {30, 50}},
        {"endless", 0, 100, {80, 0}}, {"instant", 0, 9, {7, 0}},
    };
    for (const auto& [path, angle, ticks, moved] : cases) {
        EXPECT_LT((Travel(path, angle, ticks) - moved).Length(), 0.01) << path << " after " << ticks;
    }
}

TEST_F(PathTest, APathOfAnotherGroupStartsAtItsOwnBaseWithItsOwnHeading) {
    for (const enumFishType type : {enumFishType::Gurnard, enumFishType::KillerWhale}) {
        Load(type);
        FishClass& fish = Fish[FishUse()];
        ASSERT_TRUE(fish.Active(type, kMiddle, 45, 0, nullptr, "right", &m_paths));
        StepTicks(20);
        // The base 100, 200 and the step of 10 decide the place, and the step's angle the heading.
        // The point and the 45 passed to Active have no effect.
        EXPECT_NEAR(fish.body.position.x, 110, 0.01);
        EXPECT_NEAR(fish.body.position.y, 200, 0.01);
        EXPECT_EQ(fish.body.orientation, 270);
    }
}

TEST_F(PathTest, AFishWhosePathIsMissingSwimsAway) {
    const FishClass& fish = Place(enumFishType::Gurnard, kMiddle, 0, "nowhere");
    EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr("Monster_MonsterLoadPathData: No Path data")));
    EXPECT_GT(TicksUntil(fish, FishState::Free), 0);
}

TEST_F(PathTest, EveryMarcherHasItsPathAndLeavesByIt) {
    for (int march = 0; march < kMarchCount; ++march) {
        std::set<std::pair<enumFishType, std::string>> tried;
        for (const MarchFish& marcher : MarchScriptList(march).fish) {
            // Each pair of type and path is tried once per march, since further marchers of the
            // same pair would prove nothing new.
            if (tried.emplace(marcher.type, marcher.path).second) {
                Place(marcher.type, {marcher.x, marcher.y}, marcher.angle, marcher.path);
            }
        }
    }
    const int marchers = FishStatsNum_Total;
    StepTicks(250);
    // Nobody may leave within 250 ticks, which would mean a path that breaks off early, and all
    // must be gone within 800 more.
    EXPECT_EQ(FishStatsNum_Total, marchers);
    EXPECT_TRUE(StepTicksUntil([] { return FishStatsNum_Total == 0; }, 800));
}

}  // namespace
}  // namespace GAME_VARIANT
