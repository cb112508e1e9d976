/*
 * Feeds key and touch events to the two input layers and checks what the game reads from them tick
 * by tick. The keyboard takes over its keys when process runs, so events between two frames can
 * cancel out. The mouse records touches as they come and needs endTick after each tick, which lets
 * a short tap be seen before it is let go. Positions come in counted from the bottom and are read
 * counted from the top.
 */
#include "Classes/KeyboardTest.h"
#include "tests/support/EngineTest.h"

namespace GAME_VARIANT {
namespace {

using morva::KeyCode;
using morva::TouchPhase;

using InputLayersTest = test::EngineTest;

// The pulse is true in the first frame alone, while the repeat count goes on as 1, 2, 3 for as
// long as the key is held. Both change in process and not when the event arrives.
TEST_F(InputLayersTest, AKeyPulsesInItsFirstFrameAndCountsItsFrames) {
    const auto keyboard = morva::createNode<KeyboardTest>();
    RunEmptyScene()->addChild(keyboard);

    PressKey(KeyCode::F1);
    for (const int frame : {1, 2, 3}) {
        keyboard->process();
        EXPECT_EQ(keyboard->getPulse(KeyCode::F1), frame == 1);
        EXPECT_EQ(keyboard->getRepeatPress(KeyCode::F1), frame);
    }
    ReleaseKey(KeyCode::F1);

    // A press between two frames is never seen, and neither is a code beyond the table.
    constexpr auto kBeyond = static_cast<KeyCode>(300);
    PressKey(KeyCode::F1);
    ReleaseKey(KeyCode::F1);
    PressKey(kBeyond);
    keyboard->process();
    EXPECT_FALSE(keyboard->getPulse(KeyCode::F1));
    EXPECT_FALSE(keyboard->getPress(kBeyond));
}

// Fractions are cut before y is turned round on a height of 640: the press at (100.7, 600.2) reads
// as (100, 40), and the move to (300, 40) as (300, 600). The press point stays put while the
// current point follows the finger.
TEST_F(InputLayersTest, ATouchIsRecordedFromTheTopAndPulsesOncePerPress) {
    RunEmptyScene();
    MouseTest mouse;
    // A cancelled touch has to lift the finger just as an ended one does, or the game would see it
    // held for ever.
    for (const TouchPhase lift : {TouchPhase::Cancelled, TouchPhase::Ended}) {
        Touch(TouchPhase::Began, {100.7F, 600.2F});
        Touch(TouchPhase::Moved, {300, 40});
        EXPECT_TRUE(mouse.getStatus(enumMouseTouch::Finger));
        EXPECT_TRUE(mouse.getPulseStatus(enumMouseTouch::Finger));
        // Reading the pulse uses it up, so a second reader in the same tick gets false.
        EXPECT_FALSE(mouse.getPulseStatus(enumMouseTouch::Finger));

        std::pair<int, int> point;
        mouse.getPrePos(point.first, point.second, true);
        EXPECT_EQ(point, std::pair(100, 40));
        mouse.getCurPos(point.first, point.second, true);
        EXPECT_EQ(point, std::pair(300, 600));

        // Once a tick has ended with the finger down, a lift counts at once. Without this call the
        // touch would be held on, as the next test shows.
        mouse.endTick();
        Touch(lift, {300, 40});
        EXPECT_FALSE(mouse.getStatus(enumMouseTouch::Finger));
    }

    morva::Node button;
    button.setContentSize({20, 20});
    button.setPosition(290, 30);
    // The last touch point, (300, 40), is kept after the lift. It is compared in engine
    // coordinates: the button at y 30 covers it, while the one at y 590 would be hit only if the
    // turned value of 600 were used.
    EXPECT_TRUE(mouse.touchSprite(&button));
    button.setPosition(290, 590);
    EXPECT_FALSE(mouse.touchSprite(&button));
}

// A tap can begin and end between two ticks. The lift is put off until endTick, so that the game
// gets one tick in which to see the finger and its pulse.
TEST_F(InputLayersTest, ATouchThatEndsBeforeAnyTickIsHeldUntilTheNextTickHasEnded) {
    RunEmptyScene();
    MouseTest mouse;
    for (const TouchPhase lift : {TouchPhase::Cancelled, TouchPhase::Ended}) {
        Touch(TouchPhase::Began, {100, 600});
        Touch(lift, {100, 600});
        EXPECT_TRUE(mouse.getStatus(enumMouseTouch::Finger));
        EXPECT_TRUE(mouse.getPulseStatus(enumMouseTouch::Finger));
        EXPECT_FALSE(mouse.getPulseStatus(enumMouseTouch::Finger));
        mouse.endTick();
        EXPECT_FALSE(mouse.getStatus(enumMouseTouch::Finger));
        EXPECT_FALSE(mouse.getPulseStatus(enumMouseTouch::Finger));
    }

    // Pressed again before the tick, the finger is down as a new press.
    Touch(TouchPhase::Began, {100, 600});
    Touch(TouchPhase::Ended, {100, 600});
    Touch(TouchPhase::Began, {100, 600});
    // The lift that was put off belongs to the first press. It must not end the second one, whose
    // pulse is still unread.
    mouse.endTick();
    EXPECT_TRUE(mouse.getStatus(enumMouseTouch::Finger));
    EXPECT_TRUE(mouse.getPulseStatus(enumMouseTouch::Finger));
    Touch(TouchPhase::Ended, {100, 600});
    EXPECT_FALSE(mouse.getStatus(enumMouseTouch::Finger));
}

TEST_F(InputLayersTest, ASecondFingerIsNotHeardWhileTheFirstIsDown) {
    RunEmptyScene();
    MouseTest mouse;
    // The events go straight to the dispatcher because the Touch helper takes no finger number.
    auto& dispatcher = director().getEventDispatcher();
    constexpr int kFirst = 0;
    constexpr int kSecond = 1;
    dispatcher.dispatchTouch(TouchPhase::Began, {{100, 600}, kFirst});
    // Uses up the first finger's pulse, so that one seen in the loop could come only from the
    // second finger.
    EXPECT_TRUE(mouse.getPulseStatus(enumMouseTouch::Finger));
    mouse.endTick();
    // The second finger is lifted once in the tick of its press and once in the next, since a lift
    // is treated differently in these two cases. Neither may release the first finger.
    for (const bool tickBetween : {false, true}) {
        dispatcher.dispatchTouch(TouchPhase::Began, {{500, 100}, kSecond});
        if (tickBetween) {
            mouse.endTick();
        }
        dispatcher.dispatchTouch(TouchPhase::Ended, {{500, 100}, kSecond});
        mouse.endTick();
        dispatcher.dispatchTouch(TouchPhase::Moved, {{110, 600}, kFirst});
        EXPECT_TRUE(mouse.getStatus(enumMouseTouch::Finger)) << tickBetween;
        EXPECT_FALSE(mouse.getPulseStatus(enumMouseTouch::Finger)) << tickBetween;
        std::pair<int, int> point;
        mouse.getCurPos(point.first, point.second, true);
        // The point is the first finger's, 640 minus 600 being 40; nothing of the second finger's
        // (500, 100) remains.
        EXPECT_EQ(point, std::pair(110, 40)) << tickBetween;
    }
    dispatcher.dispatchTouch(TouchPhase::Ended, {{110, 600}, kFirst});
    EXPECT_FALSE(mouse.getStatus(enumMouseTouch::Finger));
}

}  // namespace
}  // namespace GAME_VARIANT
