// Each picture is measured by its header before its pixels are made.
#include <gmock/gmock.h>

#include "platform/engine/Settings.h"
#include "platform/engine/graphics/TextureCache.h"
#include "tests/support/EngineTest.h"

namespace morva {
namespace {

using testing::HasSubstr;

// Past the largest side of 16384, yet below 65536, so that the two-byte sizes of JPEG and PKM can
// carry it.
constexpr std::uint32_t kClaimed = 60'000;
// Within a texture's side, but 2^28 pixels: a gigabyte decoded.
constexpr std::uint32_t kLargestSide = Image::kMaxSide;

// Takes the highest of the asked bytes first and drops what lies above them: 60000 is 0xEA60, so
// two bytes give EA 60.
std::string BigEndian(std::uint64_t value, int bytes) {
    std::string text;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        text += static_cast<char>(value >> shift & 0xFF);
    }
    return text;
}

std::string LittleEndian(std::uint64_t value, int bytes) {
    std::string text = BigEndian(value, bytes);
    std::ranges::reverse(text);
    return text;
}

// Of a PNG chunk's type and data, so that the chunk passes as sound.
std::string Crc(std::string_view bytes) {
    constexpr std::uint32_t kPolynomial = 0xEDB88320;
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        // Without the cast a byte of 0x80 or more could be sign-extended where char is signed, and
        // would flip the upper bits of the sum as well.
        crc ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // The polynomial is in its reflected form, so bits leave at the low end, as PNG's
            // CRC-32 wants. The complement and the big-endian order at the end belong to the same
            // standard.
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? kPolynomial : 0);
        }
    }
    return BigEndian(~crc, 4);
}

// Overwrites the sizes in place. Each string has to be as long as its field, or everything behind
// it would shift.
std::string WithSidesAt(std::string file, std::size_t widthAt, std::size_t heightAt, const std::string& width,
                        const std::string& height) {
    file.replace(widthAt, width.size(), width);
    file.replace(heightAt, height.size(), height);
    return file;
}

// Headers of under 130 bytes that claim `side` x `side` pixels, and a few bytes of what would follow.
struct Claim {
    const char* format;
    std::string file;
};

// A side has to fit in 16 bits, since JPEG and PKM get only its two low bytes. The sides are
// equal, so the order in which a format stores width and height does not show in the message.
std::vector<Claim> HugeClaims(std::uint32_t side = kClaimed) {
    const std::string side32 = BigEndian(side, 4);
    const std::string side16 = BigEndian(side, 2);
    std::string pvr = "PVR\3" + std::string(4, '\0') + "rgba\10\10\10\10" + std::string(40, '\0');
    std::string dds = "DDS " + std::string(124, '\0');
    // These are the 13 data bytes that the PNG chunk's length announces: two sides of four bytes,
    // depth 8, colour type 6 (RGBA) and three zeros. The type is part of the string because the
    // checksum covers it too.
    const std::string ihdr = "IHDR" + side32 + side32 + "\x08\x06" + std::string(3, '\0');
    // WebP's extended header stores each side less one in three bytes, hence side - 1. The JPEG
    // frame's length of 17 counts itself: 2 + 1 + 2 + 2 + 1 + 9.
    return {
        {"PNG",
         "\x89PNG\r\n\x1a\n" + BigEndian(13, 4) + ihdr + Crc(ihdr) + BigEndian(20, 4) + "IDAT" + std::string(20, 'x')},
        {"JPEG", "\xFF\xD8\xFF\xE0" + BigEndian(16, 2) + "JFIF" + std::string(10, '\0') + "\xFF\xC0" +
                     BigEndian(17, 2) + "\x08" + side16 + side16 + "\x03" + std::string(9, '\x11') + "\xFF\xDA" +
                     std::string(12, '\0')},
        {"WebP", "RIFF" + LittleEndian(30, 4) + "WEBPVP8X" + LittleEndian(10, 4) + std::string(4, '\0') +
                     LittleEndian(side - 1, 3) + LittleEndian(side - 1, 3) + std::string(8, '\0')},
        {"PVR", WithSidesAt(pvr, 28, 24, LittleEndian(side, 4), LittleEndian(side, 4)) + std::string(16, 'x')},
        {"DDS", WithSidesAt(dds, 16, 12, LittleEndian(side, 4), LittleEndian(side, 4)) + "DXT1" + std::string(16, 'x')},
        {"PKM", std::string("PKM 10") + std::string(6, '\0') + side16 + side16 + std::string(16, 'x')},
    };
}

// The span borrows the text's memory, so the string has to outlive its use.
std::span<const std::uint8_t> AsBytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A whole, decodable picture, unlike the claims above: when it is refused, a limit is the reason
// and not its data.
std::string Png(int width, int height) {
    const std::vector<std::uint8_t> bytes = Image(width, height, Color4B::of(kWhite)).encodePng();
    return {bytes.begin(), bytes.end()};
}

class ImageHeaders : public test::EngineTest {
protected:
    // The limit on sides is static and would outlast the test. Restoring it here also covers a
    // test that ends early.
    ~ImageHeaders() override { Image::limitSides(Image::kMaxSide); }
};

TEST_F(ImageHeaders, APictureThatClaimsMoreThanATextureTakesIsRefusedWithALineNamingIt) {
    for (const auto& [format, file] : HugeClaims()) {
        SCOPED_TRACE(format);
        const std::string name = std::string("huge-") + format;
        WriteResource(name, file);
        testing::internal::CaptureStderr();
        EXPECT_EQ(TextureCache::getInstance().addImage(name), nullptr);
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    HasSubstr("cannot load the image " + name +
                              ": it claims 60000 x 60000 pixels, and a texture's side takes at most 16384"));
    }
}

TEST_F(ImageHeaders, APictureThatClaimsMorePixelsThanItsBudgetIsRefusedFromItsHeader) {
    // Both sides are just allowed, so the check of sides passes and the pixel budget has to
    // refuse: 16384 * 16384 is 268435456, four times the budget for content.
    for (const auto& [format, file] : HugeClaims(kLargestSide)) {
        SCOPED_TRACE(format);
        const std::string name = std::string("wide-") + format;
        WriteResource(name, file);
        testing::internal::CaptureStderr();
        EXPECT_EQ(TextureCache::getInstance().addImage(name), nullptr);
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    HasSubstr("cannot load the image " + name +
                              ": it claims 16384 x 16384 pixels, more than the 67108864 of image.maxPixels"));
        std::string refusal;
        // Decoded directly, as the cache call above is measured against the content budget, while
        // the origin given here selects the smaller one for the network.
        EXPECT_FALSE(Image::decode(AsBytes(file), &refusal, Image::Origin::Network));
        EXPECT_EQ(refusal, "it claims 16384 x 16384 pixels, more than the 4194304 of image.maxNetworkPixels");
    }
}

TEST_F(ImageHeaders, EachOriginHasABudgetOfItsOwnThatAPictureMayFill) {
    // 400 pixels, so a budget of 400 is filled exactly and one of 399 falls short by one.
    const std::string png = Png(40, 10);
    const struct {
        const char* contentPixels;
        const char* networkPixels;
        bool isContent;
        bool isNetwork;
    } cases[] = {
        {"400", "400", true, true},
        {"399", "400", false, true},
        {"400", "399", true, false},
    };
    for (const auto& [contentPixels, networkPixels, isContent, isNetwork] : cases) {
        SCOPED_TRACE(std::string(contentPixels) + " " + networkPixels);
        Settings::set(Image::kMaxPixelsSetting, contentPixels);
        Settings::set(Image::kMaxNetworkPixelsSetting, networkPixels);
        std::string refusal;
        EXPECT_EQ(Image::decode(AsBytes(png), &refusal).has_value(), isContent);
        EXPECT_EQ(Image::decode(AsBytes(png), &refusal, Image::Origin::Network).has_value(), isNetwork);
        // One string serves both decodes. It may be empty, and if it holds a refusal, that has to
        // name 399, the only budget in the cases that is too small.
        EXPECT_THAT(refusal,
                    testing::AnyOf(testing::IsEmpty(), HasSubstr("it claims 40 x 10 pixels, more than the 399")));
    }
    // A budget beyond a picture of the largest sides means nothing, and the default holds.
    Settings::set(Image::kMaxPixelsSetting, std::to_string(std::int64_t{Image::kMaxSide} * Image::kMaxSide + 1));
    // The setting is 268435457, one more than 16384 * 16384, and so is ignored instead of being
    // cut down to the most allowed.
    EXPECT_EQ(Image::maxPixels(Image::Origin::Content), Image::kDefaultMaxPixels);
}

TEST_F(ImageHeaders, TheRenderersLimitHoldsForEveryFormat) {
    const std::string png = Png(40, 10);
    // ETC1 of 8 x 4: two blocks.
    const std::string pkm =
        std::string("PKM 10") + std::string(6, '\0') + BigEndian(8, 2) + BigEndian(4, 2) + std::string(16, '\0');
    for (const std::string& file : {png, pkm}) {
        // Below the longer side of both pictures, 40 and 8, though the height of 4 in the PKM
        // would pass.
        Image::limitSides(6);
        std::string refusal;
        EXPECT_FALSE(Image::decode(AsBytes(file), &refusal));
        EXPECT_THAT(refusal, HasSubstr("and a texture's side takes at most 6"));
        Image::limitSides(Image::kMaxSide);
        // The same bytes decode once the limit is lifted, which shows that the refusal came from
        // the limit and not from a faulty file.
        EXPECT_TRUE(Image::decode(AsBytes(file)));
    }
}

}  // namespace
}  // namespace morva
