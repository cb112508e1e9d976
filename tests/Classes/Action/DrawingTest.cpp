/*
 * Draws two-coloured flags over a grey ground and reads single pixels back, so that placing,
 * blending, clipping and shadows are judged by the picture on the screen. The fixture fills the
 * art group with actions, the tests start slots from them, and Frame advances and draws before it
 * takes the screenshot. Other tests skip the pixels and follow a sprite's position, size or
 * visibility from tick to tick. Screen y runs downwards from the top, while sprite positions run
 * upwards in a height of 640.
 */
#include "tests/Classes/Action/ActionTest.h"

namespace test {
namespace {

using namespace testing;
using morva::Color3B;
using sample::Rgb;

class Drawing : public ActionTest {
protected:
    Drawing() {
        // Red on the left, green on the right, held by its top left corner.
        sample::Canvas flag = Square(20, Rgb(0xC80000));
        flag.Rectangle({10, 0}, 10, 20, Rgb(0x00C800));
        m_art.Add("Flag").PictureAt({}, flag);
        m_art.Add("Mirrored").PictureAt({}, flag).Then({.mirrorX = true, .mirrorY = true});
        m_art.Add("Glow").Additive().PictureAt({}, flag);
        // The two pictures differ in width, so the content size tells which one is showing.
        m_art.Add("Blink").Picture(Square(1)).Picture(Square(2));
        // The ground lies behind the sprites at order -10, and its known grey enters the blend
        // results.
        m_layer->addChild(morva::LayerColor::create(morva::Color4B::of(kGround)), -10);
    }

    // Each call uses up one tick, which counts in tests of effects that last a number of ticks.
    static morva::Image Frame() {
        Tick();
        StepFrames();
        return Screenshot();
    }

    // Each colour may be off by 2 to allow for rounding, and alpha is ignored. The byte becomes a
    // double because DoubleNear compares doubles.
    static auto Near(int red, int green, int blue) {
        const auto near = [](int level) {
            return ResultOf([](std::uint8_t byte) { return byte * 1.0; }, DoubleNear(level, 2));
        };
        return FieldsAre(near(red), near(green), near(blue), _);
    }

    static constexpr Color3B kGround{40, 40, 40};
};

TEST_F(Drawing, MirrorsAndRotationPivotOnTheAnchor) {
    Start("Flag", EndType::Loop, 100, 100);
    Start("Flag", EndType::Loop, 200, 100, true);
    Start("Mirrored", EndType::Loop, 300, 100, true);
    ktaction_vSetRotate(Start("Flag", EndType::Loop, 400, 100), 90);

    const morva::Image frame = Frame();
    // Each row gives a red point, then a green one. The third flag is mirrored in x by both slot
    // and step, which cancel out, and in y by the step alone, so it lies above its anchor. The
    // quarter turn takes the offset (5, 10) to (-10, 5), which is (390, 105).
    const std::array<int, 4> kRedThenGreen[] = {
        {105, 110, 115, 110}, {195, 110, 185, 110}, {305, 90, 315, 90}, {390, 105, 390, 115}};
    for (const auto& [redX, redY, greenX, greenY] : kRedThenGreen) {
        EXPECT_THAT(frame.at(redX, redY), Near(200, 0, 0)) << redX;
        EXPECT_THAT(frame.at(greenX, greenY), Near(0, 200, 0)) << greenX;
    }
}

TEST_F(Drawing, BlendsTintAndAlphaMeetTheGround) {
    Start("Glow", EndType::Loop, 100, 100);
    ktaction_vSetTgaMode(Start("Flag", EndType::Loop, 200, 100), ActionBlend::Multiply);
    ktaction_vSetAlpha(Start("Flag", EndType::Loop, 300, 100), 128, 1, false);
    const int tinted = Start("Flag", EndType::Loop, 400, 100);
    ktaction_vSetColorUV(tinted, 0, 128, 255, 255);
    ktaction_vSetBright(tinted, 0.5F);
    // The invalid mode is reported and the flag is still drawn opaque, as the last pixel below
    // shows.
    ktaction_vSetTgaMode(tinted, static_cast<ActionBlend>(-1));

    const morva::Image frame = Frame();
    // Over a ground of 40, adding gives 200 + 40 = 240, multiplying 200 * 40 / 255 = 31, and alpha
    // 128 about 100 + 20 = 120. The tint and half brightness give 200 * 128 / 255 * 0.5 = 50.
    EXPECT_THAT(frame.at(105, 110), Near(240, 40, 40));
    EXPECT_THAT(frame.at(205, 110), Near(31, 0, 0));
    EXPECT_THAT(frame.at(305, 110), Near(120, 20, 20));
    EXPECT_THAT(frame.at(405, 110), Near(50, 0, 0));
    EXPECT_THAT(TakeReports(), ElementsAre("blend mode out of range"));
}

TEST_F(Drawing, AShadowLiesBelowAndALightAboveForItsTicks) {
    const int handle = Start("Flag", EndType::Loop, 100, 100);
    ktaction_vSetShadow(handle, -10, -10, 128, 1);
    ktaction_SetLight(handle, 3, 64, 0, 0);

    Tick();
    // This is the second tick, and the light set with 3 still shows; at the third it is gone. The
    // light adds the picture scaled by 64 / 255, so 200 becomes 250. The shadow halves the ground
    // from 40 to 20.
    const morva::Image lit = Frame();
    EXPECT_THAT(lit.at(95, 125), Near(20, 20, 20));
    EXPECT_THAT(lit.at(105, 115), Near(250, 0, 0));
    EXPECT_THAT(Frame().at(105, 115), Near(200, 0, 0));
}

TEST_F(Drawing, AViewportClipsAndCountsFromItsCorner) {
    const int handle = Start("Flag", EndType::Loop, 5, 5);
    ktaction_vSetViewPort(handle, 1);
    EXPECT_THAT(TakeReports(), ElementsAre(StartsWith("viewport ")));
    // A viewport must be defined before a slot can take it, so the choice above is reported and
    // made again below. In viewport 1 the flag starts at x 105 and is cut at 114, which hides its
    // green half from 115 on.
    ktaction_vSetViewPort(1, 100, 200, 14, 50, 0);
    ktaction_vSetViewPort(2, 300, 200, 50, 50, 0);

    ktaction_vSetViewPort(handle, 1);
    const morva::Image clipped = Frame();
    EXPECT_THAT(clipped.at(110, 210), Near(200, 0, 0));
    EXPECT_EQ(clipped.at(120, 210).rgb(), kGround);

    ktaction_vSetViewPort(handle, 2);
    EXPECT_THAT(Frame().at(320, 210), Near(0, 200, 0));
    ktaction_vSetViewPort(handle, kNoViewPort);
    const morva::Image free = Frame();
    EXPECT_THAT(free.at(20, 10), Near(0, 200, 0));
    EXPECT_EQ(free.at(320, 210).rgb(), kGround);
}

TEST_F(Drawing, AShakeDecaysAndMovesOnlyThoseWhoTakePart) {
    const auto position = [](int handle) { return ActionGetccSprite(handle)->getPosition(); };
    const int shaken = Start("Flag", EndType::Loop, 0, 0);
    const int steady = Start("Flag", EndType::Loop, 0, 0);
    ActionSetSysEnable(steady, false);
    ktaction_SetSysXY(1.7F, -1);

    // Each axis moves 0.5 towards zero a tick, and a rest smaller than that is dropped: 1.7, 1.2,
    // 0.7, 0.
    EXPECT_THAT(Trace(3, shaken, position), ElementsAre(IsAt(1.2, 640.5), IsAt(0.7, 640), IsAt(0, 640)));
    ktaction_AddSysX(6);
    EXPECT_THAT(Trace(1, steady, position), ElementsAre(IsAt(0, 640)));
}

TEST_F(Drawing, ABlinkAlternatesEveryFourDraws) {
    const int handle = Start("Flag");
    EXPECT_EQ(ktaction_vChangePicAction(handle, "Glow", 9), 0);
    EXPECT_THAT(TakeReports(), ElementsAre(HasSubstr("fewer than two pictures")));
    EXPECT_EQ(ktaction_vChangePicAction(handle, "Blink", 9), 1);
    // A blink already running refuses another, so the 9 draws stand.
    EXPECT_EQ(ktaction_vChangePicAction(handle, "Blink", 50), 0);

    // With 9 draws left the first picture shows for 9 and 8, the second for 7 to 4, the first
    // again for 3 to 1; then the flag returns with its width of 20.
    EXPECT_THAT(Trace(10, handle, [](int slot) { return ActionGetccSprite(slot)->getContentSize().width; }),
                ElementsAre(1, 1, 2, 2, 2, 2, 1, 1, 1, 20));
}

TEST_F(Drawing, APictureBeyondTheActionIsReportedAndNotDrawn) {
    ktaction_vChangeBasePicIndex(Start("Flag"), 3);
    Tick();

    EXPECT_THAT(VisibleSprites(), IsEmpty());
    EXPECT_THAT(
        TakeReports(),
        ElementsAre("ktaction_iProcess() 3 over BasePicIndex:1\n\nFile: rom/Test.rom\nActionName: Flag\nActionNo: 0"));
}

TEST_F(Drawing, AnAttachedLayerIsPosedLikeASprite) {
    const auto panel = morva::Layer::create();
    const int handle = ActionUse(ActionPool::Low);
    ActionLayerActive(handle, 30, 40, panel, Art(), "Mirrored", EndType::Loop, 2);
    Tick();
    // y 40 from the top is 600 from the bottom. The top left anchor (0, 1), mirrored both ways,
    // becomes (1, 0).
    EXPECT_THAT(panel->getPosition(), IsAt(30, 600));
    EXPECT_THAT(panel->getAnchorPoint(), IsAt(1, 0));
    EXPECT_EQ(panel->getScaleY(), 2);

    ActionSetShow(handle, false);
    Tick();
    EXPECT_FALSE(panel->isVisible());
}

}  // namespace
}  // namespace test
