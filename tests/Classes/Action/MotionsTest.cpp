/*
 * Starts one looping dot and samples its size, angle, alpha, colour or position after each tick,
 * to check motions that run by themselves. Each test sets a motion and compares the trace with
 * values worked out by hand, including the ticks after the motion has ended. Some motions free the
 * slot when they finish, so the last samples then look only at its state.
 */
#include "tests/Classes/Action/ActionTest.h"

namespace test {
namespace {

using namespace testing;
using enum ActionState;

class Motions : public ActionTest {
protected:
    Motions() {
        m_art.Add("Dot");
        m_dot = Start("Dot", EndType::Loop, 0, 0);
    }

    static float X(int handle) { return Position(handle).x; }

    int m_dot = kNoAction;
};

TEST_F(Motions, SizesGrowShrinkAndPulse) {
    const std::tuple<SizeKind, float, float, std::vector<float>> kCases[] = {
        {SizeKind::Grow, 2, 1, {1.25, 1.5, 1.75, 2, 2}},       {SizeKind::Shrink, 1, 1.5, {1.25, 1, 1, 1, 1}},
        {SizeKind::Pulse, 1, 1.5, {1.25, 1.5, 1.25, 1, 1.25}}, {SizeKind::PulseOnce, 1, 1.5, {1.25, 1.5, 1.25, 1, 1}},
        {SizeKind::PulseOnce, 1.5, 1, {1.25, 1, 1, 1, 1}},
    };
    for (const auto& [kind, from, to, rates] : kCases) {
        // The kind sets the direction, so the sign of the step is ignored, and Grow and Shrink
        // sort the two ends themselves. Quarter steps are exact in binary, so the floats can be
        // compared for equality.
        ktaction_AutoSize(m_dot, kind, from, to, -0.25F);
        EXPECT_EQ(Trace(5, m_dot, ktaction_fGetRateH), rates);
    }
}

TEST_F(Motions, ATurnStopsAtItsTargetAndASpinDoesNot) {
    ktaction_vSetRotate(m_dot, 45.5F);
    ktaction_AutoRotate(m_dot, enumRotateType::TurnBy, 25, -10);
    // The angle starts at 45 without its fraction. The target is 45 - 25 = 20, so the last step is
    // cut from 10 to 5.
    EXPECT_THAT(Trace(4, m_dot, ktaction_fGetDegree), ElementsAre(35, 25, 20, 20));
    EXPECT_FALSE(ktaction_blGetAotoRotate(m_dot));

    ktaction_AutoRotate(m_dot, true, 100, 3);
    EXPECT_THAT(Trace(2, m_dot, ktaction_fGetDegree), ElementsAre(23, 26));
    EXPECT_EQ(ActionGetccSprite(m_dot)->getRotation(), 126);
}

TEST_F(Motions, ATimedAlphaMayFreeTheSlot) {
    ktaction_vSetAlpha(m_dot, 0, 10, true);

    // Ten equal parts of 255, rounded: 229.5 gives 230. The slot stays active through the ninth
    // tick and is freed on the tenth.
    EXPECT_THAT(Trace(3, m_dot, ktaction_bGetAlpha), ElementsAre(230, 204, 179));
    Tick(5);
    EXPECT_THAT(Trace(2, m_dot, ActionGetState), ElementsAre(Active, Free));
}

TEST_F(Motions, FadesStepByWholeAmounts) {
    ktaction_FadeOutActionName("Dot", 10);
    Tick(9);
    // 255 / 10 is cut to 25, so ten ticks leave 5 and an eleventh is needed.
    EXPECT_THAT(Trace(2, m_dot, ktaction_bGetAlpha), ElementsAre(5, 0));
    EXPECT_FALSE(ktaction_blGetShow(m_dot));

    ktaction_vAlphaFade(m_dot, FadeMode::In, 4, 100, 200, true);
    EXPECT_THAT(Trace(3, m_dot, ktaction_bGetAlpha), ElementsAre(150, 200, 200));
    EXPECT_TRUE(ktaction_blGetShow(m_dot));

    // A length of 0 jumps to the end value at the first tick.
    ActionAutoAlpha(*m_layer, FadeMode::Out, 0, 255, 7, false);
    EXPECT_THAT(Trace(1, m_dot, ktaction_bGetAlpha), ElementsAre(7));
}

TEST_F(Motions, ColourFadesDarkenAndNeverWrap) {
    const auto red = [](int handle) { return ActionGetccSprite(handle)->getColor().r; };
    ActionAllAutoFade(ColorFade::ToBlack, 2);
    EXPECT_THAT(Trace(3, m_dot, red), ElementsAre(127, 0, 0));

    ActionAutoFade(m_dot, ColorFade::Brighten, 2);
    EXPECT_THAT(Trace(2, m_dot, red), Each(255));
}

TEST_F(Motions, AStraightMoveRunsForItsCountOrForEver) {
    ktaction_vSetAutoMove(m_dot, 2, 0, 3);
    EXPECT_THAT(Trace(4, m_dot, X), ElementsAre(2, 4, 6, 6));

    ktaction_vSetAutoMove(m_dot, 1, 0, -1);
    ktaction_vAddAutoMoveVector(m_dot, 1, 0);
    // From 6, fifty ticks at 1 + 1 give 106; a count of -1 has no end.
    Tick(50);
    EXPECT_EQ(X(m_dot), 106);
}

TEST_F(Motions, ABezierMoveArrivesThenFadesAway) {
    ktaction_vSetAutoBezier(m_dot, {100, 0}, {100, 40}, 2, 2);

    // Halfway, x is 0.5 * 100 + 0.25 * 100 = 75 and y is 0.25 * 40 = 10.
    EXPECT_THAT(Trace(2, m_dot, Position), ElementsAre(IsAt(75, 10), IsAt(100, 40)));
    EXPECT_THAT(Trace(3, m_dot, ActionGetState), ElementsAre(Active, Active, Free));
}

}  // namespace
}  // namespace test
