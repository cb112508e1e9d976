// A small anti-aliased painter. Coordinates are pixels from the top left; angles are degrees, clockwise on the screen.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace sample {

struct Point {
    float x = 0;
    float y = 0;

    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Point operator*(Point a, float by) { return {a.x * by, a.y * by}; }
};

// The point at that distance from the origin; 0 degrees is to the right.
[[nodiscard]] Point Polar(float distance, float degrees);

// Not premultiplied.
struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    [[nodiscard]] constexpr Color WithAlpha(std::uint8_t value) const { return {red, green, blue, value}; }
    // The amount runs from 0, this colour, to 1, the other.
    [[nodiscard]] Color Mixed(Color other, float amount) const;
    [[nodiscard]] Color Lighter(float amount) const;
    [[nodiscard]] Color Darker(float amount) const;

    friend constexpr bool operator==(Color, Color) = default;
};

[[nodiscard]] constexpr Color Rgb(std::uint32_t rrggbb, std::uint8_t alpha = 255) {
    return {static_cast<std::uint8_t>(rrggbb >> 16), static_cast<std::uint8_t>(rrggbb >> 8),
            static_cast<std::uint8_t>(rrggbb), alpha};
}

inline constexpr Color kWhite = Rgb(0xFFFFFF);
inline constexpr Color kBlack = Rgb(0x000000);
inline constexpr Color kClear{};

// What a shape is filled with: a colour or a gradient.
class Paint {
public:
    Paint(Color color) : m_from(color), m_to(color) {}  // NOLINT(google-explicit-constructor)
    [[nodiscard]] static Paint Linear(Point start, Color from, Point end, Color to);
    [[nodiscard]] static Paint Vertical(float top, Color from, float bottom, Color to);
    [[nodiscard]] static Paint Radial(Point centre, float radius, Color inner, Color outer);

    [[nodiscard]] Color At(Point point) const;

private:
    enum class Kind { Solid, Linear, Radial };

    Kind m_kind = Kind::Solid;
    Color m_from;
    Color m_to;
    Point m_origin;
    // Scaled so that a point's projection on it, or for Radial its distance times x, is the amount of m_to.
    Point m_slope;
};

// An RGBA picture, transparent at first. Each shape is blended over what is there.
class Canvas {
public:
    Canvas(int width, int height);

    [[nodiscard]] int Width() const { return m_width; }
    [[nodiscard]] int Height() const { return m_height; }
    [[nodiscard]] Point Centre() const {
        return Point{static_cast<float>(m_width), static_cast<float>(m_height)} * 0.5F;
    }
    // Four bytes a pixel, row by row from the top.
    [[nodiscard]] std::span<const std::uint8_t> Bytes() const;

    Canvas& Fill(const Paint& paint);
    Canvas& Circle(Point centre, float radius, const Paint& paint);
    Canvas& Ring(Point centre, float radius, float thickness, const Paint& paint);
    // A soft light that fades to nothing at the radius.
    Canvas& Glow(Point centre, float radius, Color color);
    Canvas& Ellipse(Point centre, float radiusX, float radiusY, const Paint& paint, float degrees = 0);
    Canvas& Rectangle(Point topLeft, float width, float height, const Paint& paint, float cornerRadius = 0);
    // With round ends.
    Canvas& Line(Point from, Point to, float thickness, const Paint& paint);
    Canvas& Polygon(const std::vector<Point>& corners, const Paint& paint);
    // Its first tip points up, unless it is turned.
    Canvas& Star(Point centre, float outerRadius, float innerRadius, int tips, const Paint& paint, float degrees = 0);
    // One line of UTF-8, centred on the point. The size is the font's, in pixels.
    Canvas& Text(std::string_view text, Point centre, float size, const Paint& paint, Color outline = kClear);
    // Makes a disc transparent again.
    Canvas& Erase(Point centre, float radius);
    Canvas& Draw(const Canvas& other, int left, int top);

    [[nodiscard]] static int TextWidth(std::string_view text, float size);

    friend bool operator==(const Canvas&, const Canvas&) = default;

private:
    template <typename Distance>
    Canvas& Shape(Point centre, Point reach, const Paint& paint, Distance distance);
    void Blend(int x, int y, Color color, float coverage);

    int m_width;
    int m_height;
    // Packed colours: plain numbers are copied and compared in bulk even by an unoptimised build.
    std::vector<std::uint32_t> m_pixels;
};

// A canvas that just holds the text.
[[nodiscard]] Canvas Caption(std::string_view text, float size, const Paint& paint, Color outline = kBlack);
// A shaded plate with a rim and a centred text: a button, a panel or a banner.
[[nodiscard]] Canvas Plate(int width, int height, Color color, std::string_view text = {});

}  // namespace sample
