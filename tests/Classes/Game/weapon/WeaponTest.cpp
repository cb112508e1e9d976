/*
 * Runs the weapons without a server, where the net itself decides by the odds what is caught. A
 * test fires from a chosen spot, steps ticks until the weapon reaches a state, and then looks at
 * the fish and the credit. Bullets and bonus weapons sit in Weapon, lock shots in WeaponLock and
 * bombs in WeaponBomb, and the index that WeaponFire returns leads to the entry. The tick counts
 * are exact, so a change to a speed or a duration shows up here.
 */
#include "Classes/Game/Pictures.h"
#include "Classes/Game/fevergame.h"
#include "Classes/Game/weapon.h"
#include "tests/support/game/SeatTest.h"

namespace GAME_VARIANT {
namespace {

using enum enumWeaponType;
using testing::ElementsAre;
using testing::SizeIs;

constexpr ActionVector kMiddle{568, 320};
constexpr int kBet = 10;

class WeaponTest : public SeatTest {
public:
    // The two -1 stand where a lock shot passes the id and kind of its fish, so these shots have
    // no target. The last argument goes through unchanged; the drill test uses it.
    static int FireOwn(enumWeaponType kind, ActionVector from, float angle = 0, int extra = -1) {
        return WeaponFire(MainPlayerID, true, kind, from, angle, kBet, -1, -1, extra);
    }

    // A bonus weapon that is fired without its game gets a report for each thing that it tells the game.
    void IgnoreTheMissingGame() { std::ignore = TakeFaults(); }
};

// At angle 0 a bullet moves 12 units a tick towards greater y: 620 becomes 632, and two ticks
// later it is back at 632 with its angle turned by 180. The one in the corner crosses two edges in
// a single tick, so both parts of its direction flip and 135 becomes -45.
TEST_F(WeaponTest, ABulletBouncesOffTheEdges) {
    const WeaponClass& straight = Weapon[FireOwn(Speed, {100, 620})];
    const WeaponClass& cornered = Weapon[FireOwn(Speed, {5, 5}, 135)];
    StepTicks();
    EXPECT_EQ(straight.pos, (ActionVector{100, 632}));
    EXPECT_NEAR(cornered.angle, -45, 0.01);
    StepTicks(2);
    EXPECT_EQ(straight.pos, (ActionVector{100, 632}));
    EXPECT_NEAR(straight.angle, -180, 0.01);
}

// Two limits are at work. A seat may have 15 bullets, so its sixteenth is refused while seat 0
// still gets entry 15. Fireballs do not count against that limit and fill the pool: 71 entries of
// the own seat and one of seat 0 make 72, after which seat 0 is refused too.
TEST_F(WeaponTest, FullPoolsRefuseAShot) {
    for (int shot = 0; shot < 15; ++shot) {
        FireOwn(Speed, kMiddle);
    }
    EXPECT_EQ(FireOwn(Speed, kMiddle), -1);
    EXPECT_EQ(WeaponFire(0, false, Speed, kMiddle, 0, kBet), 15);
    while (FireOwn(Fireball, kMiddle) >= 0) {
    }
    EXPECT_EQ(WeaponStatsGetNum(MainPlayerID, kWeaponStatsTotal), 71);
    EXPECT_EQ(WeaponFire(0, false, Speed, kMiddle, 0, kBet), -1);

    // Frees the own seat's entries and leaves the bullet of seat 0. The two refusals that follow
    // are therefore not due to a lack of room.
    WeaponPlayerCelar(MainPlayerID);
    EXPECT_FALSE(WeaponStatsCheckPlayer(MainPlayerID));
    EXPECT_TRUE(WeaponStatsCheckAllPlayer());
    // A lock shot needs a fish, and none is given here.
    EXPECT_EQ(WeaponFire(0, false, Lock, kMiddle, 0, kBet), -1);
    EXPECT_EQ(FireOwn(Spare, kMiddle), -1);
    // All the refusals in this test together leave a single report, so a full pool is no fault.
    EXPECT_THAT(TakeFaults(), SizeIs(1));
}

// The net goes through its fish in the order in which they were placed. The first escapes on its
// own odds, the second is caught, and from then on the rest in the net are taken without regard to
// their odds, even at 1000. The fish at x 800 is out of reach.
TEST_F(WeaponTest, OneCatchTakesTheRestOfTheNet) {
    const FishClass& missed = PlaceFish(enumFishType::Nemo, kMiddle);
    const FishClass& caught = PlaceFish(enumFishType::Nemo, kMiddle, kAlwaysCaught);
    const FishClass& dragged = PlaceFish(enumFishType::Nemo, kMiddle, 1000);
    const FishClass& outside = PlaceFish(enumFishType::Nemo, {800, 320}, kAlwaysCaught);
    const WeaponClass& bullet = Weapon[FireOwn(Speed, {568, 100})];
    ASSERT_TRUE(StepTicksUntil([&] { return bullet.state == WeaponState::Ending; }));
    EXPECT_THAT((std::array{missed.state, caught.state, dragged.state, outside.state}),
                ElementsAre(FishState::Swimming, FishState::Caught, FishState::Caught, FishState::Swimming));
    EXPECT_GT(missed.hitFlash, 0);
    EXPECT_EQ(TicksUntil([&] { return !bullet.IsLive(); }), 80);
    // The credit follows later, when the coins land: 10 times the odds of both fish, 1 plus 1000.
    EXPECT_TRUE(StepTicksUntil([] { return Me().credit == kStartCredit + kBet * 1001; }));
}

// With odds of 5 about 400 of 2000 rolls should catch. The standard deviation is the root of 2000
// x 0.2 x 0.8, about 18, so a margin of 60 is more than three of them and rarely fails by chance.
TEST_F(WeaponTest, AFishIsCaughtOnceInItsOdds) {
    constexpr int kRolls = 2000;
    WeaponClass& bullet = Weapon[FireOwn(Speed, kMiddle)];
    int catches = 0;
    for (int roll = 0; roll < kRolls; ++roll) {
        // Each roll gets a new fish, because a caught one cannot be rolled for again, and End
        // gives its place back so that the pool does not run full.
        FishClass& fish = PlaceFish(enumFishType::Nemo, kMiddle, 5);
        bullet.NetFish(0, fish.id);
        catches += fish.state == FishState::Caught ? 1 : 0;
        fish.End();
    }
    EXPECT_NEAR(catches, kRolls / 5, 60);
}

// The bullet still opens its net at the fish, and even a fish that the own seat would surely catch
// swims on. Whether it flashes is up to the variant.
TEST_F(WeaponTest, AnotherSeatsBulletCatchesNothing) {
    const FishClass& fish = PlaceFish(enumFishType::Nemo, kMiddle, kAlwaysCaught);
    WeaponFire(0, false, Speed, {568, 300}, 0, kBet);
    StepTicks(2);
    EXPECT_EQ(Weapon[0].state, WeaponState::Ending);
    EXPECT_EQ(fish.state, FishState::Swimming);
    EXPECT_EQ(fish.hitFlash > 0, variant::kRemoteNetsFlashFish);
}

TEST_F(WeaponTest, ALockShotHitsAtOnceAndHoldsItsThreadWhileTheFishSwims) {
    const FishClass& fish = PlaceFish(enumFishType::MantaRay, {818, 200});
    // Counted after the fish is placed, so that a difference later can come from the shot alone.
    const int slots = CountUsedActionSlots();
    const auto fire = [&] { WeaponFire(1, true, Lock, {818, 430}, 0, kBet, fish.id, static_cast<int>(fish.kind)); };
    fire();
    // No tick has passed since the shot: the hit happens inside WeaponFire.
    EXPECT_GT(fish.hitFlash, 0);
    // The thread is stretched to the distance of the fish, here 430 minus 200, or 230 units, which
    // is half of the action's full height.
    EXPECT_FLOAT_EQ(ktaction_fGetRateH(WeaponLock[0].action), 0.5F);
    EXPECT_EQ(TicksUntil([] { return !WeaponLock[0].IsLive(); }), 12);
    EXPECT_EQ(CountUsedActionSlots(), slots);

    fire();
    FishKillAll();
    // With its fish gone the shot ends after 2 ticks instead of 12, as there is nothing left to
    // hold on to.
    EXPECT_EQ(TicksUntil([] { return !WeaponLock[0].IsLive(); }), 2);
}

// Three fish lie on the beam at x 568 and one lies 232 units beside it. All have odds that
// guarantee a catch, so the crab and the carrier survive because of what they are and not by luck.
TEST_F(WeaponTest, TheLaserNetsAlongItsBeamAndSparesCrabsAndCarriers) {
    const FishClass& inBeam = PlaceFish(enumFishType::Nemo, {568, 100}, kAlwaysCaught);
    const FishClass& beside = PlaceFish(enumFishType::Nemo, {800, 100}, kAlwaysCaught);
    const FishClass& crab = PlaceFish(enumFishType::DrillCrab, {568, 200}, kAlwaysCaught);
    FishClass& carrier = PlaceFish(enumFishType::Nemo, {568, 300}, kAlwaysCaught);
    carrier.SetSubtype(enumFishSubtype::Flash, true);
    const WeaponClass& laser = Weapon[FireOwn(Laser, {568, 600})];
    // By the time the laser is armed its net has been cast, so the states can be read here.
    ASSERT_TRUE(StepTicksUntil([&] { return laser.state == WeaponState::Armed; }));
    EXPECT_THAT((std::array{inBeam.state, beside.state, crab.state, carrier.state}),
                ElementsAre(FishState::Caught, FishState::Swimming, FishState::Swimming, FishState::Swimming));
    EXPECT_TRUE(StepTicksUntil([&] { return !laser.IsLive(); }));
    IgnoreTheMissingGame();
}

// The angle of 0 sends the drill from y 10 to the far edge at about 18 units a tick. A bounce
// before its time is up just turns it round, so it arms at the second one.
TEST_F(WeaponTest, TheDrillArmsAtTheFirstBounceAfterItsTime) {
    const WeaponClass& drill = Weapon[FireOwn(Drill, {568, 10}, 0, 1)];
    // It reaches the bottom at tick 35, too early, and the top at tick 71.
    EXPECT_EQ(TicksUntil([&] { return drill.state == WeaponState::Armed; }), 71);
    StepTicks(239);
    // Placed this late, the fish can be caught by nothing but the blast, which comes 241 ticks
    // after arming and reaches at least 350 units.
    const FishClass& fish = PlaceFish(enumFishType::Nemo, drill.pos + ActionVector{350}, kAlwaysCaught);
    EXPECT_EQ(TicksUntil([&] { return fish.state == FishState::Caught; }), 2);
    EXPECT_EQ(TicksUntil([&] { return !drill.IsLive(); }), 104);
    IgnoreTheMissingGame();
}

TEST_F(WeaponTest, TheThunderNetsTheWholeScreen) {
    // The fish is about 530 units from the thunder, near a corner, to show that distance does not
    // matter.
    const FishClass& fish = PlaceFish(enumFishType::Nemo, {1050, 100}, kAlwaysCaught);
    const WeaponClass& thunder = Weapon[FireOwn(Thunder, kMiddle)];
    EXPECT_EQ(TicksUntil([&] { return fish.state == FishState::Caught; }), 20);
    EXPECT_EQ(TicksUntil([&] { return !thunder.IsLive(); }), 42);
    IgnoreTheMissingGame();
}

// The bomb comes from catching the crab and not from WeaponFire. Slots are counted before the crab
// is placed, so crab, bomb and everything shown with them must have given theirs back at the end.
TEST_F(WeaponTest, ABombThatCatchesNothingStillBlastsFiveTimesAndEndsItsGame) {
    const int slots = CountUsedActionSlots();
    PlaceFish(enumFishType::BombCrab, {300, 300}).Geted(MainPlayerID, FeverGameType::None, kBet, 1, false, 0, 0);
    const BombWeaponClass& bomb = WeaponBomb[0];
    for (const ActionVector spot : {kMiddle, {870, 490}, {220, 510}, {890, 150}, {235, 160}}) {
        ASSERT_TRUE(StepTicksUntil([&] { return bomb.state == WeaponState::Blasting; }));
        EXPECT_LT((bomb.pos - spot).Length(), 1) << bomb.chain;
        // Takes the bomb out of its blasting state. Without this the next wait would be met at
        // once by the same blast, at the old spot.
        StepTicks(3);
    }
    EXPECT_FALSE(bomb.IsLive());
    // The seat stays busy after the last blast until the game around the bomb has closed.
    EXPECT_TRUE(StepTicksUntil([] { return !Me().CheckBusy(false); }));
    StepTicks(2);
    EXPECT_EQ(CountUsedActionSlots(), slots);
}

}  // namespace
}  // namespace GAME_VARIANT
