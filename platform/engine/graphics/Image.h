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

// Pixels in memory: RGBA with straight alpha, row by row from the top. Usable on any thread.
class Image {
public:
    static constexpr int kMaxSide = 16384;
    enum class Alpha { Keep, Drop };

    Image() = default;
    // Throws std::invalid_argument for a side below 0 or above kMaxSide.
    Image(int width, int height, Color4B fill = {});

    // Empty when the size is out of range or the bytes are too few.
    [[nodiscard]] static std::optional<Image> fromRgba(std::span<const std::uint8_t> bytes, int width, int height);
    // From the bytes of a PNG, JPEG, WebP, PVR, DDS or PKM file. Empty when they are none.
    [[nodiscard]] static std::optional<Image> decode(std::span<const std::uint8_t> bytes);
    // Through the search paths.
    [[nodiscard]] static std::optional<Image> load(const std::string& file);

    // Whether the pixels of the bytes depend on the decoder's settings, as those of archived and PVR images do.
    [[nodiscard]] static bool decodingDependsOnSettings(std::span<const std::uint8_t> bytes);
    // Settings of the decoder, made once at launch.
    static void setPvrImagesHavePremultipliedAlpha(bool premultiplied);
    static void setArchiveKey(const std::array<std::uint32_t, 4>& parts);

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
    std::vector<Color4B> m_pixels;
};

}  // namespace morva
