#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Color.h"

namespace morva {

// Large buffers get pages of their own rather than a place on the heap, where letting one go would leave a hole that
// the process keeps. Images come and go in megabytes: decoded, uploaded and let go. Throws std::bad_alloc.
[[nodiscard]] void* allocatePages(std::size_t bytes);
void freePages(void* pages, std::size_t bytes);

template <typename Value>
struct PagedAllocator {
    using value_type = Value;

    PagedAllocator() = default;
    template <typename Other>
    explicit PagedAllocator(const PagedAllocator<Other>& /*other*/) {}

    [[nodiscard]] Value* allocate(std::size_t count) {
        return static_cast<Value*>(allocatePages(count * sizeof(Value)));
    }
    void deallocate(Value* values, std::size_t count) { freePages(values, count * sizeof(Value)); }
    bool operator==(const PagedAllocator& /*other*/) const = default;
};

// Pixels in memory: RGBA with straight alpha, row by row from the top. Usable on any thread.
class Image {
public:
    static constexpr int kMaxSide = 16384;
    enum class Alpha { Keep, Drop };
    // Where encoded bytes come from, which sets how many pixels they may claim.
    enum class Origin { Content, Network };
    static constexpr char kMaxPixelsSetting[] = "image.maxPixels";
    static constexpr char kMaxNetworkPixelsSetting[] = "image.maxNetworkPixels";
    static constexpr std::int64_t kDefaultMaxPixels = 64LL << 20;
    static constexpr std::int64_t kDefaultMaxNetworkPixels = 4LL << 20;

    Image() = default;
    // Throws std::invalid_argument for a side below 0 or above kMaxSide.
    Image(int width, int height, Color4B fill = {});

    // Empty when the size is out of range or the bytes are too few.
    [[nodiscard]] static std::optional<Image> fromRgba(std::span<const std::uint8_t> bytes, int width, int height);
    // From the bytes of a PNG, JPEG, WebP, PVR, DDS or PKM file. Empty, and the refusal says why, when they are none,
    // or when their header claims a side beyond getLargestSide() or more pixels than maxPixels(origin): a picture is
    // measured before it is decoded.
    [[nodiscard]] static std::optional<Image> decode(std::span<const std::uint8_t> bytes,
                                                     std::string* refusal = nullptr, Origin origin = Origin::Content);
    // Through the search paths.
    [[nodiscard]] static std::optional<Image> load(const std::string& file);

    // Whether the pixels of the bytes depend on the decoder's settings, as those of archived and PVR images do.
    [[nodiscard]] static bool decodingDependsOnSettings(std::span<const std::uint8_t> bytes);
    // Settings of the decoder, made once at launch.
    static void setPvrImagesHavePremultipliedAlpha(bool premultiplied);
    static void setArchiveKey(const std::array<std::uint32_t, 4>& parts);
    // The longest side of a picture that decode() takes: kMaxSide, or less when the renderer's textures are smaller.
    [[nodiscard]] static int getLargestSide();
    static void limitSides(int largest);
    // The most pixels that decode() makes of bytes from the origin: image.maxPixels or image.maxNetworkPixels.
    [[nodiscard]] static std::int64_t maxPixels(Origin origin);
    // The pixels that the header of the bytes (of an archive, once opened) claims; nothing when it is unreadable.
    [[nodiscard]] static std::optional<std::int64_t> claimedPixels(std::span<const std::uint8_t> bytes);

    // Empty, or false, on failure.
    [[nodiscard]] std::vector<std::uint8_t> encodePng(Alpha alpha = Alpha::Keep) const;
    bool savePng(const std::filesystem::path& file, Alpha alpha = Alpha::Keep) const;

    [[nodiscard]] int getWidth() const { return m_width; }
    [[nodiscard]] int getHeight() const { return m_height; }
    [[nodiscard]] std::span<const Color4B> pixels() const { return m_pixels; }
    [[nodiscard]] std::span<Color4B> pixels() { return m_pixels; }
    [[nodiscard]] Color4B at(int x, int y) const { return m_pixels[indexOf(x, y)]; }
    [[nodiscard]] Color4B& at(int x, int y) { return m_pixels[indexOf(x, y)]; }

private:
    [[nodiscard]] std::size_t indexOf(int x, int y) const { return static_cast<std::size_t>(y) * m_width + x; }

    int m_width = 0;
    int m_height = 0;
    std::vector<Color4B, PagedAllocator<Color4B>> m_pixels;
};

}  // namespace morva
