/*
 * Checks that a timed move carries a picture to its target and gives up the picture when asked to.
 * Each case takes a picture at the origin, starts a move on it, steps the game and reads the
 * picture's place or state. Moves are told apart by owner, picture and slot number.
 */
#include "Classes/Action/ktaction.h"
#include "Classes/Game/scene.h"
#include "Classes/Game/scene/SceneMaps.h"
#include "tests/support/game/GameTest.h"

namespace GAME_VARIANT {
namespace {

class MoveActTest : public GameTest {
protected:
    void SetUp() override { StartGameWithEmptySea(); }

    static int NewPicture() {
        const int handle = ktaction_iUse(ActionPool::Low);
        ktaction_iActiveXY(handle, 0, 0, SceneObjGroup_Trans, "BackGround_00", false, 0, EndType::Loop, 1);
        return handle;
    }

    static float XAfter(int ticks, int handle) {
        StepTicks(ticks);
        ActionVector place;
        ktaction_vGetXY(handle, place.x, place.y);
        return place.x;
    }
};

TEST_F(MoveActTest, EasesOutFromWhereThePictureStandsAfterTheDelay) {
    const int picture = NewPicture();
    MoveActActive(kMoveActOwner, picture, 500, 0, 60, true, 5);
    ktaction_vSetXY(picture, 100, 0);
    EXPECT_EQ(XAfter(4, picture), 100);
    // Half of the 60 steps covers three quarters of the way from 100 to 500: 100 + 400 * (1 - 0.5
    // * 0.5) = 400.
    EXPECT_EQ(XAfter(30, picture), 400);
    EXPECT_NEAR(XAfter(29, picture), 500, 0.2);
    StepTicks();
    EXPECT_EQ(ActionGetState(picture), ActionState::Free);
}

TEST_F(MoveActTest, OnlyItsOwnerStopsItAndItEndsQuietlyWithItsPicture) {
    const int picture = NewPicture();
    const int slot = MoveActActive(kMoveActOwner, picture, 400, 0, 2, false, 1);
    // Each of these three stops has one argument wrong, so the move must go on.
    MoveActStop(1, picture, slot);
    MoveActStop(kMoveActOwner, picture + 1, slot);
    MoveActStop(kMoveActOwner, picture, -1);
    EXPECT_EQ(XAfter(1, picture), 300);
    MoveActStop(kMoveActOwner, picture, slot);
    EXPECT_EQ(XAfter(1, picture), 300);

    MoveActActive(kMoveActOwner, picture, 7, 0, 0, false, 1);
    EXPECT_EQ(XAfter(1, picture), 7);

    MoveActActive(kMoveActOwner, picture, 0, 0, 2, true, 1);
    ktaction_iFree(picture);
    StepTicks(3);
    EXPECT_THAT(TakeFaults(), testing::IsEmpty());
}

TEST_F(MoveActTest, AMoveWithoutAWayOrAFreeSlotStillFreesItsPicture) {
    const int arrived = NewPicture();
    MoveActActive(kMoveActOwner, arrived, 0, 0, 60, true, 1);
    // No tick has passed: the call itself freed the picture, and took no slot, as the loop below
    // still gets 0 first.
    EXPECT_EQ(ActionGetState(arrived), ActionState::Free);

    for (int slot = 0; slot < 128; ++slot) {
        ASSERT_EQ(MoveActActive(kMoveActOwner, NewPicture(), 1, 1, 60, false, 1), slot);
    }
    const int spare = NewPicture();
    EXPECT_EQ(MoveActActive(kMoveActOwner, spare, 1, 1, 60, true, 1), 0);
    EXPECT_EQ(ActionGetState(spare), ActionState::Free);
}

}  // namespace
}  // namespace GAME_VARIANT
