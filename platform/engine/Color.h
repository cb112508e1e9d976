#pragma once

#include <cmath>
#include <cstdint>

namespace morva {

inline constexpr std::uint8_t kOpaque = 255;

// The nearest value that a channel can hold.
[[nodiscard]] inline std::uint8_t toChannel(float value) {
    return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(value, 0.0F), float{kOpaque})));
}

struct Color3B {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend constexpr bool operator==(Color3B, Color3B) = default;
};

inline constexpr Color3B kWhite{255, 255, 255};
inline constexpr Color3B kBlack{0, 0, 0};

// A colour with straight (not premultiplied) alpha.
struct Color4B {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    friend constexpr bool operator==(Color4B, Color4B) = default;
    [[nodiscard]] static constexpr Color4B of(Color3B color, std::uint8_t alpha = kOpaque) {
        return {color.r, color.g, color.b, alpha};
    }
    [[nodiscard]] constexpr Color3B rgb() const { return {r, g, b}; }

    // Tints one colour by another.
    friend constexpr Color4B operator*(Color4B left, Color4B right) {
        const auto product = [](unsigned first, unsigned second) {
            return static_cast<std::uint8_t>(first * second / kOpaque);
        };
        return {product(left.r, right.r), product(left.g, right.g), product(left.b, right.b), product(left.a, right.a)};
    }
};

inline constexpr Color4B kUntinted = Color4B::of(kWhite);

// How a source pixel meets what is already drawn.
enum class BlendMode : std::uint8_t {
    Alpha,
    Additive,
    Multiply,  // source times destination
    Replace,   // source times destination alpha, which on the opaque screen is the source alone
};

}  // namespace morva
