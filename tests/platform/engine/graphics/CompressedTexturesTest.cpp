/*
 * Builds DDS and PKM files of a few bytes by hand, decodes them with Image::decode and compares
 * single pixels with values worked out from the block formats. The helpers write just the header
 * fields that matter here, and the tests append the blocks. Refusals are checked last.
 */
#include <gmock/gmock.h>

#include "platform/engine/graphics/Image.h"

namespace morva {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ElementsAre;

Bytes Dds(std::string_view codec, std::uint8_t width, std::uint8_t height, const Bytes& data) {
    Bytes file{'D', 'D', 'S', ' '};
    file.resize(128);
    // DDS sizes are four-byte little-endian fields; writing the low byte alone limits a side to
    // 255.
    file[12] = height;
    file[16] = width;
    std::ranges::copy(codec, &file[84]);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

Bytes Pkm(std::uint8_t width, std::uint8_t height, const Bytes& data) {
    // The padded sizes are fixed at 4 x 4, so this describes a single block.
    Bytes file{'P', 'K', 'M', ' ', '1', '0', 0, 0, 0, 4, 0, 4, 0, width, 0, height};
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

std::vector<Color4B> Pixels(const Bytes& file) {
    const Image image = Image::decode(file).value();
    return {image.pixels().begin(), image.pixels().end()};
}

TEST(CompressedTextures, Dxt1HasFourShadesOrThreeAndAHole) {
    // Red as 0xF800 exceeds blue as 0x001F, which selects four shades: the third is (2 * 255 + 0)
    // / 3 = 170 red. Indices start at the low bits.
    EXPECT_THAT(Pixels(Dds("DXT1", 4, 1, {0x00, 0xF8, 0x1F, 0x00, 0b11'10'01'00, 0, 0, 0})),
                ElementsAre(Color4B{255, 0, 0, 255}, Color4B{0, 0, 255, 255}, Color4B{170, 0, 85, 255},
                            Color4B{85, 0, 170, 255}));
    // Here the first colour is the smaller, so index 2 is the mean, 255 / 2 = 127, and index 3 is
    // the hole.
    EXPECT_THAT(Pixels(Dds("DXT1", 2, 1, {0x00, 0x00, 0xE0, 0x07, 0b11'10, 0, 0, 0})),
                ElementsAre(Color4B{0, 127, 0, 255}, Color4B{}));
}

TEST(CompressedTextures, Dxt3AndDxt5CarryAlpha) {
    const auto white = [](std::uint8_t alpha) { return Color4B::of(kWhite, alpha); };
    const auto withWhite = [](Bytes alphas) {
        alphas.resize(8);
        alphas.insert(alphas.end(), {0xFF, 0xFF, 0, 0, 0, 0, 0, 0});
        return alphas;
    };
    EXPECT_THAT(Pixels(Dds("DXT3", 2, 1, withWhite({0xF3}))), ElementsAre(white(0x33), white(255)));
    // 210 > 0 gives eight levels: code 2 is 6 * 210 / 7 = 180, code 7 is 210 / 7 = 30.
    EXPECT_THAT(Pixels(Dds("DXT5", 2, 1, withWhite({210, 0, 0b111'010}))), ElementsAre(white(180), white(30)));
    // 0 < 100 gives six levels, code 2 being 100 / 5 = 20, and code 7 means opaque.
    EXPECT_THAT(Pixels(Dds("DXT5", 2, 1, withWhite({0, 100, 0b111'010}))), ElementsAre(white(20), white(255)));
}

TEST(CompressedTextures, PlainDdsPixelsFollowTheirMasks) {
    Bytes file = Dds("", 1, 1, {1, 2, 3, 4});
    file[80] = 0x41;
    file[88] = 32;
    // The masks put red in the third byte, green in the second, blue in the first and alpha in the
    // fourth.
    file[94] = file[97] = file[100] = file[107] = 0xFF;
    EXPECT_THAT(Pixels(file), ElementsAre(Color4B{3, 2, 1, 4}));
}

TEST(CompressedTextures, Etc1HalvesHaveTheirOwnBaseAndSteps) {
    // Side by side; the pixel at (0, 1) takes the large step down.
    const Image apart = Image::decode(Pkm(4, 4, {0x82, 0x40, 0x0F, 0b000'001'0'0, 0, 0b10, 0, 0b10})).value();
    // Four-bit bases double their digit: 8 becomes 0x88 = 136, plus the small step 2.
    EXPECT_EQ(apart.at(1, 0), (Color4B{138, 70, 2, 255}));
    EXPECT_EQ(apart.at(0, 1), (Color4B{128, 60, 0, 255}));
    EXPECT_EQ(apart.at(2, 0), (Color4B{39, 5, 255, 255}));
    // Stacked, with the differences -1, +3 and 0.
    const Image related = Image::decode(Pkm(4, 4, {0b10000'111, 0b00001'011, 0, 0b11, 0, 0, 0, 0})).value();
    EXPECT_EQ(related.at(3, 1), (Color4B{134, 10, 2, 255}));
    // Red 16 - 1 = 15 widens from five bits to 123, plus 2; green 1 + 3 = 4 widens to 33, plus 2.
    EXPECT_EQ(related.at(0, 2), (Color4B{125, 35, 2, 255}));
}

TEST(CompressedTextures, FilesThatAreCutShortOrOfAnotherCodecAreRefused) {
    for (const Bytes& file :
         {Dds("DXT1", 5, 4, Bytes(8)), Dds("DXT5", 4, 4, Bytes(15)), Dds("ATI2", 4, 4, Bytes(16)),
          Dds("DXT1", 0, 4, Bytes(8)), Pkm(4, 4, Bytes(7)), Bytes{'D', 'D', 'S', ' '}, Bytes{'P', 'K', 'M', ' '}}) {
        EXPECT_FALSE(Image::decode(file));
    }
}

}  // namespace
}  // namespace morva
