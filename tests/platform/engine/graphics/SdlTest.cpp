// A decoder's surface becomes an image without a converted copy of the whole of it beside the image.
#include <gmock/gmock.h>

#include "platform/engine/graphics/Sdl.h"
#include "tests/support/EnginePrinters.h"

namespace morva {
namespace {

// The third colour is half transparent, as a PNG's palette may make it.
constexpr SDL_Color kPalette[] = {{200, 10, 20, 255}, {10, 200, 20, 255}, {10, 20, 200, 128}, {90, 90, 90, 255}};
constexpr int kKeyIndex = 1;

// More rows than a strip of the conversion, and some over.
constexpr int kWidth = 5;
constexpr int kHeight = 150;

// As many colours of the palette as the form holds, up to four.
int IndexAt(int x, int y, int bits) {
    return (x + y) % std::min(1 << bits, static_cast<int>(std::size(kPalette)));
}

Color4B Expected(int index) {
    const SDL_Color color = kPalette[index];
    return index == kKeyIndex ? Color4B{color.r, color.g, color.b, 0} : Color4B{color.r, color.g, color.b, color.a};
}

TEST(SurfaceTest, APaletteAndAColourKeyHoldInEveryRowOfEveryFormThatADecoderMakes) {
    for (const Uint32 format : {SDL_PIXELFORMAT_INDEX8, SDL_PIXELFORMAT_INDEX4MSB, SDL_PIXELFORMAT_INDEX1MSB}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        const SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 0, format));
        ASSERT_TRUE(surface);
        SDL_Palette& palette = *surface->format->palette;
        ASSERT_EQ(SDL_SetPaletteColors(&palette, kPalette, 0, std::min<int>(palette.ncolors, std::size(kPalette))), 0);
        ASSERT_EQ(SDL_SetColorKey(surface.get(), SDL_TRUE, kKeyIndex), 0);
        const int bits = SDL_BITSPERPIXEL(format);
        for (int y = 0; y < kHeight; ++y) {
            auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
            for (int x = 0; x < kWidth; ++x) {
                const int shift = 8 - bits - (x * bits) % 8;
                row[x * bits / 8] |= static_cast<Uint8>(IndexAt(x, y, bits) << shift);
            }
        }
        const Image image = imageOfSurface(surface.get()).value();
        // What SDL's conversion of the whole surface gives.
        const SurfacePtr whole(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
        ASSERT_EQ(image.getHeight(), kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                ASSERT_EQ(image.at(x, y), Expected(IndexAt(x, y, bits))) << x << ", " << y;
                const auto* converted = static_cast<const Color4B*>(whole->pixels) + y * (whole->pitch / 4) + x;
                ASSERT_EQ(image.at(x, y), *converted) << x << ", " << y;
            }
        }
    }
}

// The largest block that SDL allocates while it lives, through SDL's own functions.
class LargestAllocation {
public:
    LargestAllocation() {
        SDL_GetMemoryFunctions(&g_malloc, &g_calloc, &g_realloc, &g_free);
        g_largest = 0;
        SDL_SetMemoryFunctions(&Malloc, &Calloc, &Realloc, g_free);
    }
    ~LargestAllocation() { SDL_SetMemoryFunctions(g_malloc, g_calloc, g_realloc, g_free); }
    LargestAllocation(const LargestAllocation&) = delete;

    [[nodiscard]] static std::size_t bytes() { return g_largest; }

private:
    static void* Malloc(std::size_t size) {
        g_largest = std::max(g_largest, size);
        return g_malloc(size);
    }
    static void* Calloc(std::size_t count, std::size_t size) {
        g_largest = std::max(g_largest, count * size);
        return g_calloc(count, size);
    }
    static void* Realloc(void* memory, std::size_t size) {
        g_largest = std::max(g_largest, size);
        return g_realloc(memory, size);
    }

    static inline SDL_malloc_func g_malloc = nullptr;
    static inline SDL_calloc_func g_calloc = nullptr;
    static inline SDL_realloc_func g_realloc = nullptr;
    static inline SDL_free_func g_free = nullptr;
    static inline std::size_t g_largest = 0;
};

// A one-bit picture of 2,048 x 2,048 is half a megabyte as the decoder leaves it, and 16 MiB as an image.
TEST(SurfaceTest, AConversionThroughAPaletteHoldsNoMoreThanAStripBesideTheImage) {
    constexpr int kSide = 2048;
    const SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 0, SDL_PIXELFORMAT_INDEX1MSB));
    ASSERT_TRUE(surface);
    std::optional<Image> image;
    {
        const LargestAllocation largest;
        image = imageOfSurface(surface.get());
        EXPECT_LT(largest.bytes(), kSide * kSide * sizeof(Color4B) / 8);
    }
    ASSERT_TRUE(image);
    EXPECT_EQ(image->at(kSide - 1, kSide - 1), Color4B(255, 255, 255, 255));
}

}  // namespace
}  // namespace morva
