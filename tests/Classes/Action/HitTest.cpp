/*
 * Checks which points, circles and slots hit one another, and where a picture's hit blocks land
 * once a slot is mirrored, scaled or turned. The fixture starts one fish at (100, 200), and the
 * tests move, fade or re-pose it before asking. A block is a circle given by its offset from the
 * anchor, its radius and an id that several blocks may share.
 */
#include "tests/Classes/Action/ActionTest.h"

namespace test {
namespace {

using namespace testing;

class HitTests : public ActionTest {
protected:
    HitTests() {
        m_art.Add("Fish")
            .PictureAt({5, 10}, Square(20), {{10, 0, 5, 1}, {-10, 4, 3, 2}, {0, 0, 1, 2}})
            .Picture(Square(2), {{0, 50, 5, 7}});
        m_art.Add("Turned")
            .Picture(Square(2), {{10, 0, 4}})
            .Then({.commands = {sample::Scale(2, 2), sample::Angle(90)}});
        m_art.Add("Blank").Picture(Square(2), {{0, 0, 50}}).Then({.hidden = true});
        m_fish = Start("Fish");
        Tick();
    }

    int m_fish = kNoAction;
};

TEST_F(HitTests, APointHitsTheUnscaledImage) {
    ktaction_vSetRate(m_fish, 9);
    // The anchor (5, 10) puts the image at 95 to 114 by 190 to 209, and the rate of 9 does not
    // widen it.
    EXPECT_TRUE(ktaction_bHit(m_fish, 95, 190));
    EXPECT_TRUE(ktaction_bHit(m_fish, 114, 209));
    EXPECT_FALSE(ktaction_bHit(m_fish, 94, 190));
    EXPECT_FALSE(ktaction_bHit(m_fish, 114, 210));
}

TEST_F(HitTests, ACircleMustOverlapAVisibleBlock) {
    // The first block lies at (110, 200) with radius 5. A distance of 10 equals the two radii and
    // only touches; 9 overlaps. A depth of 5 makes the distance 10.3, a miss.
    EXPECT_FALSE(ktaction_bHit(m_fish, {120, 200}, 5));
    EXPECT_FALSE(ktaction_bHit(m_fish, {119, 200, 5}, 5));
    EXPECT_TRUE(ktaction_bHit(m_fish, {119, 200}, 5));

    ktaction_vSetAlpha(m_fish, 0, 1, false);
    Tick();
    EXPECT_FALSE(ktaction_bHit(m_fish, {119, 200}, 5));
    // Alpha 0 hides the fish from a circle but not from another slot, whereas a hidden step of the
    // first slot does prevent a hit.
    EXPECT_TRUE(ktaction_bHit(Start("Fish"), m_fish));
    EXPECT_FALSE(ktaction_bHit(Start("Blank"), m_fish));
}

TEST_F(HitTests, OnlyTheTargetUsesItsBasePicture) {
    const int below = Start("Fish", EndType::Loop, 100, 250);
    // Picture 1 has its block 50 lower, at (100, 250), where the other fish stands. The fish
    // reaches it only as the second argument, and the flag is that block's id, 7.
    ktaction_vChangeBasePicIndex(m_fish, 1);

    EXPECT_FALSE(ktaction_bHit(m_fish, below));
    EXPECT_TRUE(ktaction_bHit(below, m_fish));
    EXPECT_EQ(ActionGetHitFlag(), 7);
    std::array<ActionVector, kMaxHitBlocks> circles;
    EXPECT_EQ(ActionGetHitCircles(m_fish, circles), 3);
    EXPECT_EQ(circles[0], (ActionVector{110, 200, 5}));
}

TEST_F(HitTests, BlocksAreMirroredScaledAndTurned) {
    ktaction_vSetFace(m_fish, true);
    ktaction_vSetRate(m_fish, 2, 3);
    ktaction_vSetRotate(m_fish, 90);

    // The first block with id 2, (-10, 4), is mirrored and scaled to (20, 12). The last argument 0
    // leaves out the turn, -1 applies the slot's 90 degrees, giving (-12, 20). An unknown id gives
    // (-1000, -1000).
    EXPECT_THAT(ktaction_vBlockPos(m_fish, 2, 0), IsAt(120, 212));
    EXPECT_THAT(ktaction_vBlockPos(m_fish, 2, -1), IsAt(88, 220));
    EXPECT_THAT(ktaction_vBlockPos(m_fish, 3, 0), IsAt(-1000, -1000));
}

TEST_F(HitTests, BlockQueriesFillNoMoreThanTheyAreGiven) {
    std::array<ActionVector, 1> block;
    EXPECT_EQ(ktaction_iGetBlockData(m_fish, 2, block), 1);
    EXPECT_EQ(block[0], (ActionVector{90, 204, 3}));

    // Unlike the tests, this query follows the step's own scale and angle.
    ktaction_iGetBlockData(Start("Turned"), 0, block);
    EXPECT_THAT(block[0], IsAt(100, 220));
    EXPECT_EQ(block[0].z, 8);

    std::array<ActionVector, 2> raw;
    float radius = 0;
    std::uint16_t id = 0;
    EXPECT_EQ(ActionGetBlockVector(m_fish, raw, radius, id), 2);
    // The raw offsets have y pointing up, so 4 becomes -4; radius and id are those of the first
    // block.
    EXPECT_THAT(std::tie(raw[1], radius, id), FieldsAre(IsAt(-10, -4), 5, 1));
}

TEST(HitObject, RectanglesThatShareAnEdgeDoNotOverlap) {
    EXPECT_FALSE(HitObject2D(0, 0, 10, 10, 10, 0, 10, 10));
    EXPECT_FALSE(HitObject2D(0, 10, 10, 10, 0, 0, 10, 10));
    EXPECT_TRUE(HitObject2D(9, 9, 10, 10, 0, 0, 10, 10));
    // The right edge, 60000, does not fit in a signed 16-bit number, so the sum needs a wider
    // type.
    EXPECT_TRUE(HitObject2D(30000, 0, 30000, 1, 32000, 0, 1, 1));
}

}  // namespace
}  // namespace test
