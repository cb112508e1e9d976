/*
 * Poses, mixes, queues and draws a small skeleton, and checks that bad files are refused with a
 * stated cause. The fixture writes a two-bone fish and its atlas, reads them into the cache under
 * a name, makes a node from that name and puts it in a running scene. Tests then set animations,
 * step frames by chosen seconds and compare bone positions, pixels or logged error lines with
 * values that follow from the JSON. The caches, settings and image side limit are reached through
 * static calls, so a test that changes a limit puts it back at its end.
 */
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/graphics/TextureCache.h"
#include "platform/engine/skeleton/SkeletonAnimation.h"
#include "platform/engine/skeleton/SkeletonCache.h"
#include "tests/support/EnginePrinters.h"
#include "tests/support/EngineTest.h"

namespace morva {
namespace {

using namespace test;

class SkeletonTest : public EngineTest {
protected:
    SkeletonTest() {
        Image image(20, 10, kRed);
        // The green pixel is the middle of "spotted", at (5, 5) of that region, so the centre of a
        // drawn fin tells the two regions apart.
        image.at(15, 5) = kGreen;
        WriteResource("fish/parts.png", image);
        WriteResource("fish/fish.atlas.txt",
                      R"({"image": "parts.png", "regions": {"plain": [0, 0, 10, 10], "spotted": [10, 0, 10, 10]}})");
        WriteResource("fish/fish.json", R"({
            "bones": [{"name": "root"}, {"name": "tail", "parent": "root", "x": 100}],
            "slots": [{"name": "fin", "bone": "tail", "region": "plain", "x": 20}],
            "skins": {"rare": {"fin": "spotted"}},
            "animations": {
                "SWIM": {"duration": 1, "bones": {"tail": {"y": [[0, 0], [1, 40]]}},
                         "events": [{"time": 0.75, "name": "stop"}, {"time": 0, "name": "move"}]},
                "TURN": {"duration": 2, "bones": {"root": {"rotation": [[0, 0], [2, 180]]}}}}})");
        // This must come before createFromCache, which finds the skeleton by name and gives null
        // for a name that the cache lacks.
        Read("fish", "fish/fish.json");
        m_fish = SkeletonAnimation::createFromCache("fish");
        RunEmptyScene()->addChild(m_fish);
    }

    static bool Read(const std::string& name, const std::string& file) {
        return SkeletonCache::getInstance().read(name, file, "fish/fish.atlas.txt");
    }

    // Steps one frame of the whole length, so a single step can run past the end of an animation
    // and into the next.
    Vec2 TailAfter(float seconds) {
        StepFrames(1, seconds);
        return m_fish->getBonePosition("tail").value();
    }

    std::shared_ptr<SkeletonAnimation> m_fish;
};

TEST_F(SkeletonTest, BonesFollowTheAnimationTheirParentsAndTheNode) {
    EXPECT_FALSE(m_fish->setAnimation("FLY", true));
    EXPECT_FALSE(m_fish->getBonePosition("wing"));
    m_fish->setAnimation("TURN", false);
    m_fish->setTimeScale(2);
    // At double speed, 0.5 s reaches second 1 of TURN, which is 90 of its 180 degrees and takes
    // the tail from (100, 0) to (0, -100).
    EXPECT_THAT(TailAfter(0.5F), IsNear(0, -100));
    // Past its end, an animation that does not loop holds its last pose, here 180 degrees.
    EXPECT_THAT(TailAfter(5), IsNear(-100, 0));
    m_fish->setPosition(500, 300);
    m_fish->setScale(2);
    // The node's scale applies before its position: (-100, 0) * 2 + (500, 300) = (300, 300).
    EXPECT_THAT(m_fish->getBonePositionInParent("tail").value(), IsNear(300, 300));
}

TEST_F(SkeletonTest, AQueuedAnimationLoopsAndTellsEachEventOncePerPass) {
    std::string events;
    m_fish->setEventListener(
        [&](const std::string& animation, const std::string& event) { events += animation + '.' + event + ' '; });
    m_fish->setAnimation("TURN", false);
    m_fish->addAnimation("SWIM", true);
    // TURN uses up 2 s and the remaining 0.25 s goes to SWIM, so y is 0.25 * 40 = 10. SWIM does
    // not key the root, whose rotation falls back to 0.
    EXPECT_THAT(TailAfter(2.25F), IsNear(100, 10));
    EXPECT_EQ(m_fish->getCurrentAnimation(), "SWIM");
    // SWIM is now 1.5 s in, halfway through its second pass.
    EXPECT_THAT(TailAfter(1.25F), IsNear(100, 20));
    m_fish->pause();
    EXPECT_THAT(TailAfter(1), IsNear(100, 20));
    // Events come in order of time, though the JSON lists "stop" first. The second "stop" would be
    // due 1.75 s into SWIM, which the pause at 1.5 s prevents.
    EXPECT_EQ(events, "SWIM.move SWIM.stop SWIM.move ");
}

TEST_F(SkeletonTest, AMixStartsFromThePoseBefore) {
    m_fish->setMix("TURN", "SWIM", 2);
    m_fish->setAnimation("TURN", false);
    StepFrames(1, 1);
    m_fish->setAnimation("SWIM", true);
    EXPECT_THAT(TailAfter(0), IsNear(0, -100));
    // Halfway through the mix, 90 degrees has shrunk to 45, and 100 * cos(45) = 70.71. SWIM has
    // just looped back to y = 0, so it adds no height.
    EXPECT_THAT(TailAfter(1), IsNear(70.71, -70.71));
    EXPECT_THAT(TailAfter(1), IsNear(100, 0));
}

TEST_F(SkeletonTest, DrawsItsSkinEvenAfterLeavingTheCache) {
    const auto data = SkeletonCache::getInstance().find("fish");
    // The name is already cached, so the read succeeds and keeps the old data although the file
    // does not exist.
    EXPECT_TRUE(Read("fish", "absent.json"));
    EXPECT_EQ(SkeletonCache::getInstance().find("fish"), data);
    SkeletonCache::getInstance().remove("fish");
    // Removing a name that is already gone must do no harm.
    SkeletonCache::getInstance().remove("fish");
    EXPECT_EQ(SkeletonAnimation::createFromCache("fish"), nullptr);

    m_fish->setPosition(0, 600);
    StepFrames();
    // The tail is at (100, 600) and the fin 20 further right, at (120, 600), which is row 40 of
    // the screenshot, counted from the top.
    EXPECT_EQ(Screenshot().at(120, 40), kRed);
    EXPECT_FALSE(m_fish->setSkin("absent"));
    m_fish->setSkin("rare");
    StepFrames();
    EXPECT_EQ(Screenshot().at(120, 40), kGreen);
}

TEST_F(SkeletonTest, RefusesFilesThatNameWhatIsNotThere) {
    // In turn: no JSON at all, a bone that is its own parent, a slot on an unknown bone, a slot
    // with an unknown region, a skin for an unknown slot and an animation of an unknown bone.
    for (const char* content :
         {"", R"({"bones": [{"name": "a", "parent": "a"}]})", R"({"slots": [{"bone": "a", "region": "plain"}]})",
          R"({"bones": [{"name": "a"}], "slots": [{"bone": "a", "region": "absent"}]})",
          R"({"skins": {"rare": {"fin": "plain"}}})", R"({"animations": {"A": {"bones": {"a": {}}}}})"}) {
        WriteResource("faulty.json", content);
        EXPECT_FALSE(Read("faulty", "faulty.json")) << content;
    }
    // Only "fish" remains. A refused skeleton that stayed cached would also let the next read of
    // "faulty" succeed by its name.
    EXPECT_EQ(SkeletonCache::getInstance().size(), 1U);
}

// The line names the skeleton, its atlas, the atlas's image and why that cannot be had.
TEST_F(SkeletonTest, AnAtlasWhoseImageCannotBeHadIsNamedWithItsCause) {
    Image::limitSides(16);
    WriteResource("fish/wide.png", Image(20, 10, kRed));
    // The PNG signature is intact but no image follows it, so the failure comes from decoding and
    // not from a missing file.
    WriteResource("fish/spoiled.png", std::string("\x89PNG\r\n\x1A\nspoiled"));
    const struct {
        const char* image;
        const char* shown;
        const char* cause;
    } cases[] = {
        {"wide.png", "fish/wide.png",
         "which cannot be decoded: it claims 20 x 10 pixels, and a texture's side takes at most 16"},
        {"spoiled.png", "fish/spoiled.png", "which cannot be decoded: unknown format or damaged"},
        {"none.png", "none.png", "and there is no such file"},
    };
    for (const auto& [image, shown, cause] : cases) {
        SCOPED_TRACE(image);
        // The atlas has no regions although fish.json needs "plain"; the single line expected
        // below shows that the image's failure is the one reported.
        WriteResource("fish/odd.atlas.txt", formatText(R"({"image": "%s", "regions": {}})", image));
        forgetRecentErrorLines();
        EXPECT_FALSE(SkeletonCache::getInstance().read("odd", "fish/fish.json", "fish/odd.atlas.txt"));
        EXPECT_EQ(recentErrorLines(),
                  std::vector{formatText("cannot load the skeleton fish/fish.json: the atlas fish/odd.atlas.txt names "
                                         "the image \"%s\", %s",
                                         shown, cause)});
    }
    Image::limitSides(Image::kMaxSide);
}

// Atlases count with the textures that the cache keeps, while a skeleton made of them lives.
TEST_F(SkeletonTest, AnAtlasIsHeldWithinTheBudgetOfTheTextures) {
    // One pixel short of two 20 x 10 images: the fish's atlas holds 200, and another 200 would
    // make 400.
    Settings::set(TextureCache::kMaxHeldPixelsSetting, "399");
    WriteResource("fish/second.png", Image(20, 10, kRed));
    WriteResource("fish/second.atlas.txt",
                  R"({"image": "second.png", "regions": {"plain": [0, 0, 10, 10], "spotted": [10, 0, 10, 10]}})");
    const auto readSecond = [] {
        return SkeletonCache::getInstance().read("second", "fish/fish.json", "fish/second.atlas.txt");
    };
    forgetRecentErrorLines();
    EXPECT_FALSE(readSecond());
    EXPECT_EQ(TextureCache::getInstance().addImage("fish/second.png"), nullptr);
    const std::string held = "it has 200 pixels, and the pictures in use take 200 of the 399 of image.maxHeldPixels";
    EXPECT_EQ(recentErrorLines(),
              (std::vector{"cannot load the skeleton fish/fish.json: the atlas fish/second.atlas.txt names the image "
                           "\"fish/second.png\", which cannot be held: " +
                               held,
                           "cannot load the image fish/second.png: " + held}));

    SkeletonCache::getInstance().remove("fish");
    // The cache, the scene and m_fish each refer to the fish, so all three let go before its 200
    // pixels can be freed.
    std::exchange(m_fish, nullptr)->removeFromParent();
    StepFrames();
    EXPECT_TRUE(readSecond());
    // Just the second atlas is counted now; had the first stayed, the read above would have been
    // refused again.
    EXPECT_EQ(TextureCache::getInstance().heldPixels(), 200);
    Settings::reset();
}

}  // namespace
}  // namespace morva
