#include "platform/engine/skeleton/SkeletonAnimation.h"
#include "tests/Classes/Game/fish/FishTest.h"

namespace GAME_VARIANT {
namespace {

// The same operations, on a fish that is an action and on one that is a skeleton.
class FishDrawingTest : public FishTest, public testing::WithParamInterface<enumFishType> {
protected:
    FishDrawingTest() { m_fish.SetCraftDriven(false); }

    [[nodiscard]] float ShownScale() const {
        return m_fish.skeleton ? m_fish.skeleton->getScaleX() : ktaction_fGetRateW(m_fish.actHandle);
    }

    // Of the picture at the fish's middle.
    [[nodiscard]] int ShownGreen() const { return Screenshot().at(568, 320).g; }

    FishClass& m_fish = Place(GetParam());
};

TEST_P(FishDrawingTest, TheBodyFollowsADrawingThatIsMovedForIt) {
    m_fish.SetPosition(100, 50);
    m_fish.SetRotation(30);
    EXPECT_EQ(m_fish.body.position, kMiddle);
    m_fish.AutoMove(2, 3, 10);
    StepTicks(20);
    // A skeleton's move counts y upwards.
    EXPECT_LT((m_fish.body.position - ActionVector{120, m_fish.skeleton ? 20.0F : 80.0F}).Length(), 0.01);
    EXPECT_EQ(m_fish.body.orientation, 30);
    // So does the point that it is moved to.
    m_fish.StartMoveAct(200, 100, 10);
    StepTicks(20);
    EXPECT_LT((m_fish.body.position - ActionVector{200, m_fish.skeleton ? 540.0F : 100.0F}).Length(), 0.01);
}

TEST_P(FishDrawingTest, OnlyAFishOfItsNaturalSizeScalesDown) {
    m_fish.ScaleDown(10);
    m_fish.ScaleDown(10);
    StepTicks(20);
    EXPECT_FLOAT_EQ(ShownScale(), 2.0F / 3);
    m_fish.AutoScaleTo(2, 10);
    StepTicks(20);
    EXPECT_FLOAT_EQ(ShownScale(), 2);
    m_fish.OffsetScale(1);
    m_fish.AdjustScale(-0.5F);
    EXPECT_FLOAT_EQ(ShownScale(), 1.5F);
}

TEST_P(FishDrawingTest, AHitTintsItRedForEightTicksFromTheLastOne) {
    StepTicks();
    const int plain = ShownGreen();
    m_fish.Hitted(0);
    StepTicks(5);
    m_fish.Hitted(0);
    StepTicks(7);
    EXPECT_LT(ShownGreen(), plain * 2 / 3);
    StepTicks(1);
    EXPECT_GT(ShownGreen(), plain * 2 / 3);
}

INSTANTIATE_TEST_SUITE_P(Drawings, FishDrawingTest,
                         testing::Values(enumFishType::SeaTurtle, enumFishType::HumpbackWhale),
                         [](const auto& each) { return FishType[each.param].name; });

}  // namespace
}  // namespace GAME_VARIANT
