// The textures that the cache holds together stay within image.maxHeldPixels.
#include <gmock/gmock.h>

#include "platform/engine/Settings.h"
#include "platform/engine/graphics/TextureCache.h"
#include "tests/support/EngineTest.h"

namespace morva {
namespace {

using testing::HasSubstr;

// A picture has 64 pixels, and the fixture's budget of three pictures is 192.
constexpr int kSide = 8;
constexpr std::int64_t kPixels = kSide * kSide;

// Writes six picture files but gives the cache a budget for three, so that a test can run past it
// with files alone.
class TextureCacheTest : public test::EngineTest {
protected:
    TextureCacheTest() {
        Settings::set(TextureCache::kMaxHeldPixelsSetting, std::to_string(3 * kPixels));
        for (int index = 0; index < 6; ++index) {
            WriteResource(Name(index), Image(kSide, kSide, {255, 0, 0, 255}));
        }
    }
    ~TextureCacheTest() override {
        // The cache is a singleton: its textures, like the budget in the settings, would otherwise
        // reach into the next test.
        cache().removeAllTextures();
        Settings::reset();
    }

    static TextureCache& cache() { return TextureCache::getInstance(); }
    static std::string Name(int index) { return "art/picture" + std::to_string(index) + ".png"; }
};

TEST_F(TextureCacheTest, PicturesPastTheBudgetTakeThePlaceOfThoseThatNothingUses) {
    for (int index = 0; index < 6; ++index) {
        testing::internal::CaptureStderr();
        // The returned pointer is gone at the end of the statement, so nothing uses the picture
        // and a later one may take its place. Twelve pictures pass through the three places this
        // way, without a line in the log.
        EXPECT_NE(cache().addImage(Name(index)), nullptr) << Name(index);
        EXPECT_NE(cache().addImage(Image(kSide, kSide), "made" + std::to_string(index)), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_LE(cache().heldPixels(), 3 * kPixels);
    }
    EXPECT_EQ(cache().size(), 3U);
}

TEST_F(TextureCacheTest, WithAllInUseTheNextIsRefusedWithItsLineUntilOneIsReleased) {
    // Holding the pointers is what makes the pictures count as in use; without them the cache
    // could drop one and admit the next.
    std::vector<std::shared_ptr<Texture>> held;
    for (int index = 0; index < 3; ++index) {
        held.push_back(cache().addImage(Name(index)));
    }
    const std::string held192 = "it has 64 pixels, and the pictures in use take 192 of the 192 of image.maxHeldPixels";
    // Measured before it is decoded: only its header is there.
    const std::vector<std::uint8_t> png = Image(kSide, kSide).encodePng();
    // 33 bytes are the signature's 8 and the IHDR chunk's 25 (length 4, type 4, data 13, checksum
    // 4). With no pixel data behind them, a refusal that speaks of the budget has to come before
    // decoding.
    WriteResource("art/header.png", std::string(png.begin(), png.begin() + 33));
    testing::internal::CaptureStderr();
    EXPECT_EQ(cache().addImage(Name(3)), nullptr);
    EXPECT_EQ(cache().addImage("art/header.png"), nullptr);
    EXPECT_EQ(cache().addImage(Image(kSide, kSide), "made"), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, HasSubstr("cannot load the image " + Name(3) + ": " + held192));
    EXPECT_THAT(log, HasSubstr("cannot load the image art/header.png: " + held192));
    EXPECT_THAT(log, HasSubstr("cannot keep the image made: " + held192));
    // What is held is still found, and is no picture more.
    EXPECT_EQ(cache().addImage(Name(1)), held[1]);
    EXPECT_EQ(cache().size(), 3U);

    // Frees 64 of the 192 pixels for use. The picture stays in the cache until the next one needs
    // its place, after which its key finds nothing and the sum is 192 again.
    held[1] = nullptr;
    const auto admitted = cache().addImage(Name(3));
    ASSERT_NE(admitted, nullptr);
    EXPECT_EQ(cache().getTextureForKey(Name(1)), nullptr);
    EXPECT_EQ(cache().getTextureForKey(Name(3)), admitted);
    EXPECT_EQ(cache().heldPixels(), 3 * kPixels);
}

// Sums at the budget's edge, and budgets at the setting's.
TEST_F(TextureCacheTest, APictureIsKeptWhenTheSumIsAtMostTheBudget) {
    // The sums around 100: 50 + 49 = 99 and 50 + 50 = 100 are kept, 50 + 51 = 101 is refused. A
    // picture without pixels fits even a full budget. The last two cases need 524288 pixels, which
    // a budget of 0 taken literally would refuse, so they show that the default took over.
    const struct {
        const char* budget;
        std::vector<std::pair<int, int>> held;
        std::pair<int, int> next;
        bool kept;
    } cases[] = {
        {"100", {{10, 5}}, {7, 7}, true},
        {"100", {{10, 5}}, {10, 5}, true},
        {"100", {{10, 5}}, {3, 17}, false},
        {"100", {{10, 5}, {10, 5}}, {1, 1}, false},
        {"100", {{10, 5}, {7, 7}}, {1, 1}, true},
        {"100", {}, {101, 1}, false},
        {"1", {}, {1, 1}, true},
        {"1", {{1, 1}}, {0, 0}, true},
        {"1", {{1, 1}}, {1, 1}, false},
        // Past the most, which is what 4 GiB holds: the default, 2^28, holds.
        {"1073741825", {{16384, 16}}, {16384, 16}, true},
        {"0", {{16384, 16}}, {16384, 16}, true},
    };
    for (const auto& [budget, held, next, kept] : cases) {
        SCOPED_TRACE(testing::Message() << budget << " " << next.first << "x" << next.second);
        // Needed as the cases share their keys: a "next" left from the case before would be found
        // instead of measured.
        cache().removeAllTextures();
        testing::internal::CaptureStderr();
        Settings::set(TextureCache::kMaxHeldPixelsSetting, budget);
        std::vector<std::shared_ptr<Texture>> holders;
        for (const auto& [width, height] : held) {
            // The name is built before the pointer is added, so the keys run held0, held1. The
            // holders keep these pictures in use, so that none can give way to "next".
            holders.push_back(cache().addImage(Image(width, height), "held" + std::to_string(holders.size())));
            ASSERT_NE(holders.back(), nullptr);
        }
        EXPECT_EQ(cache().addImage(Image(next.first, next.second), "next") != nullptr, kept);
        testing::internal::GetCapturedStderr();
    }
}

}  // namespace
}  // namespace morva
