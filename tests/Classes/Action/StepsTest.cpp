/*
 * Checks how a playing action advances: what follows its last step, how steps move, turn and scale
 * the slot, and how commands jump, spawn children or set looks. The fixture's Walk is action 0, so
 * actions that a test adds count from 1, and the numbers given to JumpTo and SpawnChild rely on
 * that. Start takes its slot from the high pool, which leaves low slot 0 for the first child.
 */
#include "tests/Classes/Action/ActionTest.h"

namespace test {
namespace {

using namespace testing;
using namespace sample;

class Steps : public ActionTest {
protected:
    // Moves of 1, 10 and 100 let the final x tell which steps were played and how often.
    Steps() { m_art.Add("Walk").Then({.dx = 1}).Then({.dx = 10}).Then({.dx = 100}); }

    // The step at activation and after each tick.
    static std::vector<int> StepsOf(int handle, int ticks) {
        const int first = ktaction_sGetNowStep(handle);
        std::vector<int> steps = Trace(ticks, handle, ktaction_sGetNowStep);
        steps.insert(steps.begin(), first);
        return steps;
    }
};

TEST_F(Steps, EndTypesDecideWhatFollowsTheLastStep) {
    // A step moves the slot as it is entered, the first one at activation. Loop enters 0, 1, 2, 0,
    // 1, 2, 0, 1, which makes 111 + 111 + 11 = 233. Steps played backwards subtract, so PingPong
    // ends at 111 - 111 + 11 = 11.
    const std::tuple<EndType, std::vector<int>, float> kCases[] = {
        {EndType::Hold, {0, 1, 2, 2, 2, 2, 2, 2}, 111},
        {EndType::Loop, {0, 1, 2, 0, 1, 2, 0, 1}, 233},
        {EndType::PingPong, {0, 1, 2, 2, 1, 0, 0, 1}, 11},
        {EndType::LoopBackwards, {2, 1, 0, 2, 1, 0, 2, 1}, -332},
        {EndType::HoldBackwards, {2, 1, 0, 0, 0, 0, 0, 0}, -111},
    };
    for (const auto& [endType, steps, x] : kCases) {
        const int handle = Start("Walk", endType, 0, 0);
        EXPECT_EQ(StepsOf(handle, 7), steps);
        EXPECT_THAT(Position(handle), IsAt(x, 0));
        EXPECT_TRUE(ktaction_bGetPlayEnd(handle));
    }
}

TEST_F(Steps, SomeEndTypesFreeOrHideTheSlot) {
    using enum ActionState;
    EXPECT_THAT(Trace(3, Start("Walk", EndType::Free), ActionGetState), ElementsAre(Active, Active, Free));
    EXPECT_THAT(Trace(3, Start("Walk", EndType::Hide), ktaction_blGetShow), ElementsAre(true, true, false));
    const int counted = Start("Walk", EndType::LoopUntilCounted);
    ActionSetFreeCounter(counted, 5);
    EXPECT_THAT(Trace(5, counted, ActionGetState), ElementsAre(Active, Active, Active, Active, Free));
}

TEST_F(Steps, AStepMovesOncePerRepetition) {
    m_art.Add("Twice").Then({.ticks = 3, .repeat = 2, .dx = 5}).Then({});
    m_art.Add("Long").Then({.repeat = 256, .dx = 1});
    const int twice = Start("Twice", EndType::Hold, 0, 0);
    // Two repetitions of 3 ticks hold step 0 for 6 ticks and move 5 each. The speed of -1 below
    // takes a tick off each repetition, leaving 2 x 2 = 4.
    EXPECT_THAT(StepsOf(twice, 6), ElementsAre(0, 0, 0, 0, 0, 0, 1));
    EXPECT_THAT(Position(twice), IsAt(10, 0));

    ktaction_vSetPlaySpeed(twice, -1);
    ktaction_vPlay(twice, true, EndType::Hold);
    EXPECT_THAT(StepsOf(twice, 4), ElementsAre(0, 0, 0, 0, 1));

    // 256 is one more than a byte can hold; the move must still be made 256 times and then stop.
    const int wrapping = Start("Long", EndType::Hold, 0, 0);
    Tick(300);
    EXPECT_THAT(Position(wrapping), IsAt(256, 0));
}

TEST_F(Steps, MovementIsMirroredTurnedAndScaledWithTheSlot) {
    // The first step is empty because a move is applied on entering, which for the first step is
    // before the slot can be turned or scaled.
    m_art.Add("Climb").Then({}).Then({.dx = 10, .dy = 2}).Record().flags = RomAction::kHeight;
    const int handle = Start("Climb", EndType::Hold, 0, 0, true);
    ktaction_vSetRotate(handle, 90);
    ktaction_vSetRate(handle, 2, 3);
    ktaction_SetMoveRate(handle, true);
    Tick();
    // The move is turned before it is scaled: (10, 2) becomes 2 along x and 10 along y, and the
    // rates 2 and 3 make that 4 and 30. The height flag gives z the vertical part too.
    EXPECT_THAT(Position(handle), IsAt(-4, -30));
    EXPECT_NEAR(ktaction_fGetZ(handle), -30, 1e-3);

    ActionVector follower;
    ActionSetPosPointer(handle, &follower);
    // With a position pointer set, entering the step again moves the vector and leaves the slot
    // where it is. The height goes into the vector's z while its y stays 0.
    ktaction_vSetNowStep(handle, 1);
    EXPECT_THAT(Position(handle), IsAt(-4, -30));
    EXPECT_THAT(follower, IsAt(-4, 0));
    EXPECT_NEAR(follower.z, 10, 1e-3);

    ktaction_vSetGoHome(handle, true);
    Tick();
    EXPECT_THAT(Position(handle), IsAt(0, 0));
}

TEST_F(Steps, AJumpWaitsForItsLoop) {
    m_art.Add("Looping").Then({.commands = {LoopMark(2), JumpTo(0)}}).Then({.commands = {LoopBack()}}).Then({});
    m_art.Add("Endless").Then({.commands = {LoopMark(0), JumpTo(0)}}).Then({.commands = {LoopBack()}});

    // The jump stands in the first step but takes effect on the sixth tick, when the loop has run
    // out. A mark of 0 keeps looping, so neither the jump nor the end type comes into play.
    EXPECT_THAT(Trace(6, Start("Looping"), ktaction_iGetNo), ElementsAre(1, 1, 1, 1, 1, 0));
    EXPECT_THAT(Trace(50, Start("Endless", EndType::Free), ktaction_iGetNo), Each(2));
}

TEST_F(Steps, JumpsAndChildrenOutsideTheGroupAreReportedAndSkipped) {
    m_art.Add("Broken").Then({.commands = {JumpTo(40), SpawnChild(-1)}}).Then({});

    EXPECT_THAT(StepsOf(Start("Broken", EndType::Hold), 2), ElementsAre(0, 1, 1));
    EXPECT_THAT(TakeReports(), SizeIs(2));
    EXPECT_EQ(ActionGetState(0), ActionState::Free);
}

TEST_F(Steps, AChildTakesAfterItsParentAndEndsByItself) {
    m_art.Add("Parent").Picture(Square(1)).Picture(Square(2)).Then({}).Then({.commands = {SpawnChild(2, 10, 0, 3)}});
    m_art.Add("Child").Picture(Square(1)).Picture(Square(2)).Then({.ticks = 2});
    const int parent = Start("Parent", EndType::Hold, 100, 200, true);
    ktaction_vSetRate(parent, 2, 4);
    ktaction_vSetRotate(parent, 90);
    ktaction_vSetAlpha(parent, 99, 1, false);
    ktaction_vChangeBasePicIndex(parent, 1);
    Tick();

    constexpr int kChild = 0;
    // The offset of 10 is scaled by the parent's 2 and then turned onto y: 200 - 20 = 180.
    EXPECT_THAT(Position(kChild), IsAt(100, 180));
    EXPECT_EQ(ktaction_iGetPriority(kChild), 3);
    EXPECT_EQ(ktaction_fGetRateH(kChild), 4);
    EXPECT_EQ(ktaction_bGetAlpha(kChild), 99);
    EXPECT_EQ(ktaction_GetNowBasePic(kChild), 1);
    EXPECT_THAT(Trace(2, kChild, ActionGetState), ElementsAre(ActionState::Active, ActionState::Free));
}

TEST_F(Steps, AChildThatSpawnsItselfStopsAtTheEndOfThePool) {
    m_art.Add("Rabbit").Then({.commands = {SpawnChild(1)}});

    // Commands of the first step run at activation, so this one call fills the low pool with a
    // chain of children until no handle is left.
    Start("Rabbit", EndType::Free);
    EXPECT_THAT(TakeReports(), ElementsAre("ActionUse() Out of Handle (kind=0)"));
    Tick();
    EXPECT_FALSE(ActionCheckGroupInUsed(Art()));
}

TEST_F(Steps, CommandsSetTheLooksOfOneStep) {
    m_art.Add("Looks").Then({.commands = {Opacity(0.5F), Scale(0.5F, 2), Angle(90), PlaySound(4)}}).Then({});
    std::vector<int> sounds;
    ActionSetSoundPlayFunction([&](int id) { sounds.push_back(id); });
    const int handle = Start("Looks");
    ktaction_vSetRate(handle, 2);
    ktaction_vSetRotate(handle, 300);
    EXPECT_EQ(ktaction_bGetAlpha(handle), 128);
    EXPECT_EQ(ktaction_fGetRate(handle, RateKind::StepX), 1);
    // The slot's 300 and the step's 90 make 390, which wraps to 30. When mirrored, the step's
    // angle is subtracted: 300 - 90 = 210.
    EXPECT_EQ(ktaction_GetNowDegree(handle, true), 30);
    ktaction_vSetFace(handle, true);
    EXPECT_EQ(ktaction_GetNowDegree(handle, true), 210);

    Tick();
    EXPECT_EQ(ktaction_bGetAlpha(handle), 255);
    EXPECT_EQ(ktaction_fGetRate(handle, RateKind::StepY), 2);
    m_group.SetSoundEnabled(false);
    Tick();
    EXPECT_THAT(sounds, ElementsAre(4));
}

TEST_F(Steps, ChangingToThePlayingActionNeedsARestart) {
    const int handle = Start("Walk");
    Tick();

    EXPECT_EQ(ktaction_vChangeAction(handle, "Ghost", true), 0);
    EXPECT_EQ(ktaction_vChangeAction(handle, Art(), "Walk"), 1);
    ktaction_vChangeAction(handle, 9);
    EXPECT_THAT(TakeReports(), SizeIs(1));
    ktaction_vPause(handle, true);
    // Still step 1: neither the failed changes nor the change to the same action restarted it, and
    // the pause now holds it there.
    EXPECT_THAT(StepsOf(handle, 2), Each(1));

    ktaction_vChangeAction(handle, "Walk", true);
    EXPECT_EQ(ktaction_sGetNowStep(handle), 0);
}

TEST_F(Steps, ADelayedSlotWaitsHiddenAndStartsAfresh) {
    const int handle = Start("Walk");
    ktaction_vSetDelay(handle, 3);

    // The show flag returns on the third tick, but the slot becomes visible only on the one after,
    // which already leads to step 1.
    EXPECT_THAT(Trace(3, handle, ktaction_blGetShow), ElementsAre(false, false, true));
    EXPECT_EQ(ActionGetTotalActived(), 0);
    EXPECT_FALSE(ActionGetVisible(handle));
    EXPECT_THAT(StepsOf(handle, 1), ElementsAre(0, 1));
    EXPECT_TRUE(ActionGetVisible(handle));
}

}  // namespace
}  // namespace test
