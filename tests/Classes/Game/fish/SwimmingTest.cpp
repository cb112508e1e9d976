/*
 * Swims fish of many kinds and compares their thrust, speed, steering and hit areas with exact
 * numbers. The timing tests place one fish with a very long stay time and call its process member
 * directly, a sixtieth of a second at a time, so that a count of steps is a count of time. Other
 * tests let the whole game tick, or call the edge check, the hit test and the flocking functions
 * on fish whose position and velocity they have set by hand.
 */
#include <cmath>

#include "tests/Classes/Game/fish/FishTest.h"

namespace GAME_VARIANT {
namespace {

using enum enumFishType;
using testing::SizeIs;

class SwimmingTest : public FishTest {
protected:
    // The stay time holds back the edge check. The longest run here, the crab's 787 steps or about
    // 13 seconds, stays far below 1000 seconds, so the fish is not freed while it is still being
    // measured.
    static FishClass& Lingering(enumFishType type) {
        FishClass& fish = Place(type);
        fish.SetStayTime(1000.0F);
        return fish;
    }

    // Steps one fish alone, and gives the steering force of the last step.
    static float Swim(FishClass& fish, int steps) {
        // The fish's behaviour is a pointer to member, so it is called without the game's own
        // tick. Nothing else moves between two steps.
        for (int step = 0; step < steps; ++step) {
            (fish.*fish.process)(1.0F / 60);
        }
        // Just the sideways part is given, and just from the last step. A test that looks for a
        // change of direction therefore has to stop exactly on the step where it happens.
        return fish.body.steerForce.x;
    }
};

TEST_F(SwimmingTest, EverySwimmerComesOnScreenCanBeHitThereAndLeaves) {
    for (int type = 0; type <= static_cast<int>(WheelCrab); ++type) {
        Load(enumFishType{type});
    }
    for (int type = 0; type <= static_cast<int>(WheelCrab); ++type) {
        ASSERT_TRUE(FishActive(enumFishType{type}, 1, kNoFlockGroup, enumFishSubtype::None));
    }
    // Ids are used as indexes from 0, which holds because the fish were placed one after another
    // in an empty pool. The size is fixed here, before any of them leaves and lowers the total.
    std::vector<bool> wasHit(FishStatsNum_Total);
    const auto watch = [&] {
        for (std::size_t id = 0; id < wasHit.size(); ++id) {
            const ActionVector at = Fish[id].GetPosition();
            const bool onScreen = at.x > 0 && at.x < 1136 && at.y > 0 && at.y < 640;
            // A hit once seen stays seen. The fish is asked just while it is on screen, with a
            // bullet at its own position.
            wasHit[id] = wasHit[id] || (onScreen && Fish[id].HittedByBullet(at, 1));
        }
        return FishStatsNum_Total == 0;
    };
    // Looks once before the first tick: no fish may start where it can already be hit on screen.
    watch();
    EXPECT_THAT(wasHit, testing::Each(false));
    EXPECT_TRUE(StepTicksUntil(watch));
    EXPECT_THAT(wasHit, testing::Each(true));
}

TEST_F(SwimmingTest, TheEdgeCheckWaitsForTheStayTimeAndAllowsAMargin) {
    FishClass& fish = Place(Lobster, {-500, 300}, kHeadingRight);
    fish.body.velocity = {5, 0};
    // Far outside the screen, but only just placed, so the stay time still protects it.
    EXPECT_FALSE(fish.EdgeCheck(0.6F, true));
    fish.existTime = 3.1F;
    // The margin at the left edge lies between 59 and 61: at -59 the fish stays, at -61 it is
    // freed, although it is heading for the screen.
    fish.body.position.x = -59;
    EXPECT_FALSE(fish.EdgeCheck(0.6F, true));
    fish.body.position.x = -61;
    EXPECT_TRUE(fish.EdgeCheck(0.6F, true));
    EXPECT_EQ(fish.state, FishState::Free);
}

TEST_F(SwimmingTest, AButterflyWaitsForItsTurnAndThenZigzags) {
    FishClass& fish = Lingering(Butterfly);
    fish.body.thrust = 0;
    // 1.11 seconds are 66.6 steps: after 66 steps the fish still waits, and the 67th sets it
    // going.
    fish.SetPrepareTime(1.11F);
    Swim(fish, 66);
    EXPECT_EQ(fish.body.thrust, 0);
    Swim(fish, 1);
    EXPECT_EQ(fish.body.thrust, 600);
    // The first leg lasts about one second and the later ones about two: the steering changes sign
    // after 61 steps, and from then on every 121.
    EXPECT_EQ(Swim(fish, 61), 250);
    EXPECT_EQ(Swim(fish, 1), -250);
    EXPECT_EQ(Swim(fish, 120), -250);
    EXPECT_EQ(Swim(fish, 1), 250);
    EXPECT_EQ(Swim(fish, 121), -250);
}

TEST_F(SwimmingTest, AFlatFishBrakesAndTurnsAsTheServerSays) {
    FishClass& fish = Lingering(FlatFish);
    // The list gives the side of each turn: 1 steers with -100 and 0 with 100, as the crab's
    // opposite list also shows. The third turn goes the same way as the first.
    fish.SetSyncParam(R"({"turning":[1,0]})");
    Swim(fish, 76);
    EXPECT_EQ(fish.body.thrust, -200);
    EXPECT_EQ(Swim(fish, 25), 0);
    EXPECT_EQ(Swim(fish, 1), -100);
    EXPECT_EQ(Swim(fish, 121), 100);
    EXPECT_EQ(Swim(fish, 121), -100);
}

TEST_F(SwimmingTest, ACrabRunsSlowsAndTurns) {
    FishClass& fish = Lingering(LaserCrab);
    fish.SetSyncParam(R"({"turning":[0,1]})");
    Swim(fish, 181);
    EXPECT_EQ(fish.speed, 1000);
    // The single steps added in these sums carry the fish over the border of a phase, so that the
    // values are read inside the next one.
    Swim(fish, 1 + 90);
    EXPECT_EQ(fish.speed, 50);
    EXPECT_EQ(Swim(fish, 91 + 1), 100);
    EXPECT_EQ(fish.speed, 100);
    Swim(fish, 60);
    EXPECT_EQ(fish.speed, 1000);
    EXPECT_EQ(Swim(fish, 181 + 181 + 1), -100);
}

TEST_F(SwimmingTest, StrokesOfTheDrawingPushTheOctopusAndTheTurtle) {
    for (const auto& [type, boost] : {std::pair{Octopus, 500}, {SeaTurtle, 1200}}) {
        const FishClass& fish = Lingering(type);
        // The force changes from tick to tick, so coming within 1 of the peak is enough. The init
        // capture copies the boost, as not every compiler lets a lambda capture a structured
        // binding by name.
        EXPECT_GT(TicksUntil([&, most = boost] { return std::abs(fish.body.addForce - most) < 1; }, 150), 0);
    }
}

TEST_F(SwimmingTest, ARunawayBodyStartsAgainFromRest) {
    FishClass& fish = Place(Shark, kMiddle, 30);
    fish.body.velocity = {900, 0};
    // The step itself is still taken at the old velocity, 900 / 60 = 15 to the right. Then the
    // speed drops to 0, while the heading of 30 degrees stays and thrust sets in again.
    fish.Update_General(1.0F / 60);
    EXPECT_EQ(fish.body.speed, 0);
    EXPECT_NEAR(fish.body.position.x, kMiddle.x + 15, 0.1);
    EXPECT_EQ(fish.body.orientation, 30);
    EXPECT_EQ(fish.body.thrust, 400);
}

TEST_F(SwimmingTest, ASkeletonIsHitAtItsBonesAndAClaimedFishOnlyByASlot) {
    FishClass& whale = Place(KillerWhale, kMiddle, kHeadingRight);
    const ActionVector head = kMiddle + ActionVector{95, 0};
    // The head bone lies 95 to the right of the middle. With a bullet of size 5 its reach ends
    // between 60 and 66 from there.
    EXPECT_TRUE(whale.HittedByBullet(head + ActionVector{60, 0}, 5));
    EXPECT_FALSE(whale.HittedByBullet(head + ActionVector{66, 0}, 5));

    ActionVector closest;
    whale.GetClosestBlockPosition({1000, 320}, &closest.x, &closest.y);
    EXPECT_LT((closest - head).Length(), 1);

    const int touching = Place(Nemo, head).actHandle;
    const int apart = Place(Nemo, {100, 100}).actHandle;
    // Once a seat has claimed the whale, a bullet's position no longer hits it, not even at the
    // head. The overload that takes another action's handle still does, if the two touch.
    whale.FGHolded(0, FeverGameType::FlashFish);
    EXPECT_FALSE(whale.HittedByBullet(head, 5));
    EXPECT_TRUE(whale.HittedByBullet(touching));
    EXPECT_FALSE(whale.HittedByBullet(apart));
}

TEST_F(SwimmingTest, FlockingPartsCloseFishAndDrawsFarOnesTogether) {
    // Both fish travel along y, so the x force is the sideways push. For the offset (16, -12),
    // which is 20 long, the sideways share is 16 / 20, and 200 * 0.8 gives the 160 away from the
    // neighbour.
    const struct {
        ActionVector offset;
        bool steers;
        float force;
    } cases[] = {
        {{0, 500}, false, 0},                 // out of sight
        {{0, -20}, true, 0},                  // close, but on the line of travel
        {{16, -12}, true, -160},              // close behind: only pushed away
        {{60, 60}, true, 200 * 45.0F / 180},  // ahead: drawn towards it
    };
    for (const auto& [offset, steers, force] : cases) {
        // A fish left from the row before would count as one more neighbour.
        FishKillAll();
        FishClass& fish = Place(Gurnard);
        fish.body.velocity = Place(Gurnard, kMiddle + offset).body.velocity = {0, 10};
        // A close fish of another type must not count: in the first row the result is false in
        // spite of it.
        Place(Nemo, kMiddle + ActionVector{5, 5});
        EXPECT_EQ(FishDoFlockAI(&fish), steers);
        EXPECT_NEAR(fish.body.steerForce.x, force, 0.01);
    }
}

TEST_F(SwimmingTest, AnObstaclePointAttractsAFishThatSlowsAsItNears) {
    FishClass& fish = Place(Gurnard, ObstaclePosi[2] + ActionVector{50, 0});
    fish.body.velocity = {0, 10};
    FishDoTracingObstacleAI(&fish, 2);
    // The point lies to the left of the fish, so the pull is negative.
    EXPECT_NEAR(fish.body.steerForce.x, -100, 0.01);
    EXPECT_EQ(fish.body.thrust, 600);
    FishDoTracingObstacleAI(&fish, 4);
    EXPECT_THAT(TakeFaults(), SizeIs(1));
}

}  // namespace
}  // namespace GAME_VARIANT
