/*
 * Puts a small textured model into an action slot and checks its depth order, its animation clock
 * and the handling of bad model files. The fixture writes the model and its texture as resources
 * and activates them at (200, 100). Colours are read from the screen, and animation progress from
 * the x of the sprite's pose, which does not include the slot's position.
 */
#include "platform/engine/model/Sprite3D.h"
#include "tests/Classes/Action/ActionTest.h"

namespace test {
namespace {

using namespace testing;

class Models : public ActionTest {
protected:
    // A red triangle in front of a larger blue one.
    Models() {
        // The nearer triangle comes first in the list, so drawing in list order without a depth
        // test would cover it with the blue one. The animation's x grows by 100 a second, which
        // turns travel into time.
        WriteResource("sail.json", R"({
            "vertices": [[-20, -20, 9, 0.1, 0.5], [20, -20, 9, 0.1, 0.5], [0, 20, 9, 0.1, 0.5],
                         [-60, -40, 0, 0.9, 0.5], [60, -40, 0, 0.9, 0.5], [0, 60, 0, 0.9, 0.5]],
            "triangles": [[0, 1, 2], [3, 4, 5]],
            "animations": [{"x": [[0, 0], [4, 400]]}]})");
        morva::Image texture(8, 1, morva::Color4B::of(kBlue));
        // The left half of the texture is red, so u 0.1 reads red and u 0.9 blue.
        std::ranges::fill(texture.pixels().first(4), morva::Color4B::of(kRed));
        WriteResource("sail.png", texture);
        Action3DActive(m_handle, 200, 100, "sail.json", "sail.png", 0, 1);
    }

    static morva::Color3B ColorAt(int x, int y) {
        Tick();
        StepFrames();
        return Screenshot().at(x, y).rgb();
    }

    [[nodiscard]] float Travel() const { return Action3DGetSprite(m_handle)->getPose().position.x; }

    static constexpr morva::Color3B kRed{255, 0, 0};
    static constexpr morva::Color3B kBlue{0, 0, 255};
    int m_handle = ActionUse(ActionPool::Low);
};

TEST_F(Models, NearerFacesCoverFartherOnes) {
    EXPECT_EQ(ColorAt(200, 100), kRed);
    EXPECT_EQ(ColorAt(240, 130), kBlue);

    Action3DSetRotation(m_handle, 0, 180, 0);
    EXPECT_GT(ColorAt(200, 100).b, 250);

    ActionFree(m_handle);
    EXPECT_THAT(m_layer->getChildren(), IsEmpty());
}

TEST_F(Models, APausedAnimationMovesOnlyByHand) {
    // The clip starts at second 1 and lasts 2 seconds. At double speed a step of 0.25 reaches
    // second 1.5, an x of 150.
    Action3DRunAction(m_handle, 1, 2);
    Action3DSetSpeed(m_handle, 2);
    StepFrames(1, 0.25F);
    EXPECT_FLOAT_EQ(Travel(), 150);

    Action3DPauseAll();
    // Pauses do not add up: the single resume below ends both.
    Action3DPauseAll();
    StepFrames(1, 0.25F);
    // An update by hand passes the pause and adds 0.5 * 2 = 1 second, to 2.5. After the resume,
    // 3.5 runs past the end at 3 and wraps to 1.5.
    Action3DUpdate(0.5F);
    EXPECT_FLOAT_EQ(Travel(), 250);

    Action3DResumeAll();
    StepFrames(1, 0.5F);
    EXPECT_FLOAT_EQ(Travel(), 150);
}

TEST_F(Models, AFaultyModelIsReportedAndChangesNothing) {
    // The triangle names vertex 1, but there is only vertex 0.
    WriteResource("torn.json", R"({"vertices": [[0, 0, 0]], "triangles": [[0, 0, 1]]})");
    const auto sprite = Action3DGetSprite(m_handle);
    const int other = ActionUse(ActionPool::Low);

    Action3DChangeModel(m_handle, "torn.json", "");
    EXPECT_THAT(TakeReports(), SizeIs(1));
    Action3DActive(other, 0, 0, "absent.json", "", 0, 1);
    EXPECT_THAT(TakeReports(), SizeIs(1));
    EXPECT_THAT(m_layer->getChildren(), ElementsAre(sprite));
    // A failed activation leaves the slot reserved.
    EXPECT_EQ(ActionGetState(other), ActionState::Reserved);
}

}  // namespace
}  // namespace test
