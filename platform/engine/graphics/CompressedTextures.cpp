/*
 * Turns DDS and PKM files into plain images. The two public functions read the size and codec from
 * the header and pass the data after it to decodeBlocks, with a decoder for one 4 by 4 block, or
 * to decodeMasked for uncompressed pixels. The block decoders read their bytes as one or two
 * 64-bit words and pick fields out with bitsAt. They do not check lengths themselves: decodeBlocks
 * does so once for the whole image before it calls them.
 */
#include "platform/engine/graphics/CompressedTextures.h"

#include <algorithm>
#include <bit>
#include <string_view>

namespace morva {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::size_t kBlockSide = 4;
constexpr std::size_t kWordSize = 8;
// Row by row.
using Block = std::array<Color4B, kBlockSide * kBlockSide>;

// DDS fields and DXT words have their lowest byte first, so that bit 0 is the lowest bit of the
// first byte. PKM fields and ETC1 words need bigEndian instead.
std::uint64_t littleEndian(Bytes bytes) {
    std::uint64_t value = 0;
    for (std::size_t index = bytes.size(); index-- > 0;) {
        value = value << 8 | bytes[index];
    }
    return value;
}

std::uint64_t bigEndian(Bytes bytes) {
    std::uint64_t value = 0;
    for (const std::uint8_t byte : bytes) {
        value = value << 8 | byte;
    }
    return value;
}

int bitsAt(std::uint64_t word, std::size_t first, int count) {
    return static_cast<int>(word >> first & ((1U << count) - 1));
}

// Stretches a value of 4 to 8 bits to a byte by repeating its leading bits.
std::uint8_t widened(int value, int bits) {
    // Repeating the bits makes the ends exact: 31 of 5 bits gives 248 | 7 = 255, where a bare
    // shift would stop at 248. In between, 19 gives 152 | 4 = 156.
    return static_cast<std::uint8_t>(value << (8 - bits) | value >> (2 * bits - 8));
}

// The value so many of so many parts of the way.
std::uint8_t between(int from, int to, int part, int parts) {
    // Rounds down. A third of the way from 255 to 0 is (255 * 2 + 0 * 1) / 3 = 170.
    return static_cast<std::uint8_t>((from * (parts - part) + to * part) / parts);
}

Color4B between(Color4B from, Color4B to, int part, int parts) {
    return Color4B::of(
        {between(from.r, to.r, part, parts), between(from.g, to.g, part, parts), between(from.b, to.b, part, parts)});
}

Color4B from565(int color) {
    return Color4B::of(
        {widened(bitsAt(color, 11, 5), 5), widened(bitsAt(color, 5, 6), 6), widened(bitsAt(color, 0, 5), 5)});
}

// Two end colours, then two bits a pixel. In DXT1 ends in ascending order trade a shade for transparency.
Block dxtColors(Bytes bytes, bool mayBeTransparent) {
    const std::uint64_t word = littleEndian(bytes);
    const int first = bitsAt(word, 0, 16);
    const int second = bitsAt(word, 16, 16);
    const Color4B from = from565(first);
    const Color4B to = from565(second);
    // The order of the two ends is itself the mode switch, so they are compared as raw 16-bit
    // values, before widening. Ends 0xF800 (red) and 0x001F (blue) descend, so code 2 is (170, 0,
    // 85) and code 3 is (85, 0, 170). Swapped in DXT1, code 2 is the middle (127, 0, 127) and code
    // 3 is transparent. DXT3 and DXT5 carry their own alpha and keep four shades whatever the
    // order.
    const auto palette = mayBeTransparent && first <= second
                             ? std::array{from, to, between(from, to, 1, 2), Color4B{}}
                             : std::array{from, to, between(from, to, 1, 3), between(from, to, 2, 3)};
    Block block;
    for (std::size_t pixel = 0; pixel < block.size(); ++pixel) {
        block[pixel] = palette[bitsAt(word, 32 + 2 * pixel, 2)];
    }
    return block;
}

Block dxt1(Bytes bytes) {
    return dxtColors(bytes, true);
}

// Four bits of alpha a pixel, then the colours.
Block dxt3(Bytes bytes) {
    const std::uint64_t word = littleEndian(bytes.first(kWordSize));
    Block block = dxtColors(bytes.subspan(kWordSize), false);
    for (std::size_t pixel = 0; pixel < block.size(); ++pixel) {
        // Replaces the alpha that dxtColors left; 4 bits widen evenly, so 15 gives 255 and 8 gives
        // 136.
        block[pixel].a = widened(bitsAt(word, 4 * pixel, 4), 4);
    }
    return block;
}

// Two end alphas and three bits a pixel, then the colours. Ascending ends trade two shades for 0 and 255.
Block dxt5(Bytes bytes) {
    const std::uint64_t word = littleEndian(bytes.first(kWordSize));
    std::array<std::uint8_t, 8> palette{bytes[0], bytes[1], 0, 0, 0, 0, 0, kOpaque};
    // With ends 210 and 0, seven parts fill entries 2 to 7 with 180, 150, 120, 90, 60 and 30. With
    // ends 0 and 210, five parts fill entries 2 to 5 with 42, 84, 126 and 168, and entries 6 and 7
    // keep the 0 and kOpaque set above.
    const int parts = bytes[0] > bytes[1] ? 7 : 5;
    for (int part = 1; part < parts; ++part) {
        palette[part + 1] = between(bytes[0], bytes[1], part, parts);
    }
    Block block = dxtColors(bytes.subspan(kWordSize), false);
    for (std::size_t pixel = 0; pixel < block.size(); ++pixel) {
        // The codes start after the two end bytes, and 16 of 3 bits use up the remaining 48 bits
        // of the word.
        block[pixel].a = palette[bitsAt(word, 16 + 3 * pixel, 3)];
    }
    return block;
}

// A channel's byte holds two values of four bits, or one of five and the signed difference of the second.
int etcBase(std::uint8_t channel, bool differential, bool secondHalf) {
    if (!differential) {
        return widened(bitsAt(channel, secondHalf ? 0 : 4, 4), 4);
    }
    // The low three bits are in two's complement, hence the top one counts as -4. A byte of 0x87
    // holds 16 and 3 - 4 = -1: the first half gets 16, widened to 132, and the second 15, widened
    // to 123. The clamp keeps a sum outside five bits from spilling over in widened.
    const int difference = bitsAt(channel, 0, 2) - 4 * bitsAt(channel, 2, 1);
    return widened(std::clamp(bitsAt(channel, 3, 5) + (secondHalf ? difference : 0), 0, 31), 5);
}

// Two halves, side by side or stacked, each with a base colour that its pixels brighten or darken.
Block etc1(Bytes bytes) {
    constexpr int kSteps[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
    const std::uint64_t word = bigEndian(bytes);
    const bool stacked = bitsAt(word, 32, 1) != 0;
    const bool differential = bitsAt(word, 33, 1) != 0;
    Block block;
    for (std::size_t pixel = 0; pixel < block.size(); ++pixel) {
        // ETC1 numbers its pixels down the columns, unlike DXT, so pixel 1 lies below pixel 0. The
        // result is stored row by row like the others.
        const std::size_t x = pixel / kBlockSide;
        const std::size_t y = pixel % kBlockSide;
        const bool secondHalf = (stacked ? y : x) >= kBlockSide / 2;
        // A pixel's two bits lie 16 apart in the word: the lower picks the small or large step,
        // the upper its sign. With table row 0, the changes are 2, 8, -2 and -8.
        const int step = kSteps[bitsAt(word, secondHalf ? 34 : 37, 3)][bitsAt(word, pixel, 1)];
        const int change = bitsAt(word, 16 + pixel, 1) != 0 ? -step : step;
        const auto channel = [&](std::size_t index) {
            return static_cast<std::uint8_t>(
                std::clamp<int>(etcBase(bytes[index], differential, secondHalf) + change, 0, kOpaque));
        };
        block[y * kBlockSide + x] = Color4B::of({channel(0), channel(1), channel(2)});
    }
    return block;
}

bool isValidSize(std::size_t width, std::size_t height) {
    return width > 0 && height > 0 && width <= Image::kMaxSide && height <= Image::kMaxSide;
}

std::optional<Image> decodeBlocks(Bytes data, std::size_t width, std::size_t height, std::size_t blockSize,
                                  Block (*decodeBlock)(Bytes)) {
    // Sides are rounded up to whole blocks: 5 by 5 pixels take 2 columns and 4 blocks, which is 32
    // bytes at 8 bytes a block.
    const std::size_t columns = (width + kBlockSide - 1) / kBlockSide;
    const std::size_t blocks = columns * ((height + kBlockSide - 1) / kBlockSide);
    // The sides are checked before the byte count is multiplied out. Data beyond the first image,
    // such as mipmaps, is allowed and left unread.
    if (!isValidSize(width, height) || data.size() < blocks * blockSize) {
        return std::nullopt;
    }
    Image image(static_cast<int>(width), static_cast<int>(height));
    for (std::size_t index = 0; index < blocks; ++index) {
        const Block block = decodeBlock(data.subspan(index * blockSize, blockSize));
        for (std::size_t pixel = 0; pixel < block.size(); ++pixel) {
            const std::size_t x = index % columns * kBlockSide + pixel % kBlockSide;
            const std::size_t y = index / columns * kBlockSide + pixel / kBlockSide;
            // Blocks at the right and bottom edges may reach past the image; their surplus pixels
            // are dropped.
            if (x < width && y < height) {
                image.pixels()[y * width + x] = block[pixel];
            }
        }
    }
    return image;
}

// Each mask selects one byte of a pixel; a channel without a mask is full.
std::optional<Image> decodeMasked(Bytes data, std::size_t width, std::size_t height, std::size_t bits,
                                  const std::array<std::uint64_t, 4>& masks) {
    const std::size_t pixelSize = bits / 8;
    // The tests run in this order so that the product is formed only from a pixel size of 3 or 4
    // and bounded sides.
    if ((bits != 24 && bits != 32) || !isValidSize(width, height) || data.size() < width * height * pixelSize) {
        return std::nullopt;
    }
    Image image(static_cast<int>(width), static_cast<int>(height));
    for (std::size_t index = 0; index < width * height; ++index) {
        const std::uint64_t pixel = littleEndian(data.subspan(index * pixelSize, pixelSize));
        const auto channel = [&](std::uint64_t mask) {
            // Shifts the mask's lowest bit down to bit 0, and the cast drops the bits above the
            // byte: 0x00FF0000 shifts by 16. A zero mask must not get here, as it would shift by
            // 64, which is undefined.
            return mask != 0 ? static_cast<std::uint8_t>(pixel >> std::countr_zero(mask)) : kOpaque;
        };
        image.pixels()[index] = {channel(masks[0]), channel(masks[1]), channel(masks[2]), channel(masks[3])};
    }
    return image;
}

}  // namespace

std::optional<Image> decodeDds(Bytes file) {
    constexpr std::size_t kHeaderSize = 128;
    enum Field {
        Height = 12,
        Width = 16,
        Flags = 80,
        Codec = 84,
        Bits = 88,
        Red = 92,
        Green = 96,
        Blue = 100,
        Alpha = 104
    };
    constexpr std::uint64_t kHasAlpha = 0x1;
    constexpr std::uint64_t kIsPlain = 0x40;
    // Must come before any read, since the fields are offsets from the start of the file and
    // subspan does not check its bounds.
    if (file.size() < kHeaderSize) {
        return std::nullopt;
    }
    const auto read = [&](Field field) { return littleEndian(file.subspan(field, 4)); };
    const Bytes data = file.subspan(kHeaderSize);
    if ((read(Flags) & kIsPlain) != 0) {
        const std::uint64_t alpha = (read(Flags) & kHasAlpha) != 0 ? read(Alpha) : 0;
        return decodeMasked(data, read(Width), read(Height), read(Bits), {read(Red), read(Green), read(Blue), alpha});
    }
    const std::string_view codec(reinterpret_cast<const char*>(&file[Codec]), 4);
    if (codec == "DXT1") {
        return decodeBlocks(data, read(Width), read(Height), kWordSize, dxt1);
    }
    if (codec == "DXT3" || codec == "DXT5") {
        return decodeBlocks(data, read(Width), read(Height), 2 * kWordSize, codec == "DXT3" ? dxt3 : dxt5);
    }
    return std::nullopt;
}

std::optional<Image> decodePkm(Bytes file) {
    constexpr std::size_t kHeaderSize = 16;
    enum Field { Codec = 6, Width = 12, Height = 14 };
    constexpr std::uint64_t kEtc1 = 0;
    const auto read = [&](Field field) { return bigEndian(file.subspan(field, 2)); };
    // The length is tested first, so that read is not called on a file too short for its header.
    if (file.size() < kHeaderSize || read(Codec) != kEtc1) {
        return std::nullopt;
    }
    return decodeBlocks(file.subspan(kHeaderSize), read(Width), read(Height), kWordSize, etc1);
}

}  // namespace morva
