/*
 * Sets up a quiet table around one main seat and offers fish, guests and taps in game coordinates.
 * SetUp starts at seat 1, and a test may start again elsewhere, which first leaves the running
 * game.
 */
#include "tests/support/game/SeatTest.h"

#include "platform/engine/Sprite.h"

namespace GAME_VARIANT {

void SeatTest::StartAtSeat(int seat) {
    if (GameLayer != nullptr) {
        LeaveGame();
    }
    // Chosen before the launch, and Me() reads it right afterwards.
    MainPlayerID = seat;
    StartGameWithEmptySea();
    Me().credit = kStartCredit;
    StepTicks();
}

void SeatTest::StartOnMap(EnumMap map) {
    StartAtSeat(1);
    GoToMap(map);
    // GoToMap leaves the scene running, so it has to be paused and cleared again.
    EmptySea();
    StepTicks();
}

void SeatTest::TearDown() {
    EXPECT_THAT(TakeFaults(), testing::IsEmpty());
}

PlayerClass& SeatTest::SeatGuest(int seat) {
    // The id follows the seat, so guests stay distinct: seat 2 gets 72.
    Player[seat]->Login("guest", 3, 70 + seat, kStartCredit, 10, enumPlayerGun::Speed, false);
    StepTicks();
    return *Player[seat];
}

FishClass& SeatTest::PlaceFish(enumFishType type, ActionVector at, int odds) {
    FishClass& fish = Fish.at(FishUse());
    EXPECT_TRUE(fish.Active(type, at, 0, kNoFlockGroup));
    fish.SetCraftDriven(false);
    fish.SetPosition(at.x, at.y);
    fish.CraftResetPosi();
    fish.kindOdds = odds;
    return fish;
}

void SeatTest::TapAt(ActionVector at) {
    TouchAt(morva::TouchPhase::Began, at.x, at.y);
    StepTicks();
    TouchAt(morva::TouchPhase::Ended, at.x, at.y);
    StepTicks();
}

void SeatTest::TapPicture(int handle) {
    TapAt(MiddleOf(handle));
}

void SeatTest::QuickTapAt(ActionVector at) {
    TouchAt(morva::TouchPhase::Began, at.x, at.y);
    TouchAt(morva::TouchPhase::Ended, at.x, at.y);
    StepTicks();
}

ActionVector SeatTest::MiddleOf(int handle) {
    const auto sprite = ActionGetccSprite(handle);
    const morva::Vec2 middle = sprite->convertToWorldSpace(sprite->getContentSize().center());
    // Turns y downwards again, the reverse of TouchAt, so the result can be tapped as it is.
    return {middle.x, director().getVisibleSize().height - middle.y};
}

int SeatTest::TicksUntil(const std::function<bool()>& condition) {
    // Starts at -1 because the condition is asked before the first tick: holding at once gives 0,
    // holding after two ticks gives 2.
    int ticks = -1;
    const bool held = StepTicksUntil([&] {
        ++ticks;
        return condition();
    });
    return held ? ticks : -1;
}

}  // namespace GAME_VARIANT
