#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/graphics/Image.h"

namespace morva {

enum class TextAlignment { Left, Center, Right };

struct TextStyle {
    std::string font = "Arial";  // a family name or a font file
    float size = 20;
    TextAlignment alignment = TextAlignment::Left;
    float wrapWidth = 0;  // 0: lines break only at line feeds

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// The share of a line's spare room that lies to its left.
[[nodiscard]] constexpr float leadingShare(TextAlignment alignment) {
    return static_cast<float>(alignment) / static_cast<float>(TextAlignment::Right);
}

inline constexpr char kTextMaxPixelsSetting[] = "text.maxPixels";
inline constexpr std::int64_t kDefaultTextMaxPixels = 2LL << 20;
// The most pixels of a text's picture.
[[nodiscard]] std::int64_t textMaxPixels();

// A text's picture, and how many of its rows lie beyond its lines: those of marks stacked over the font's ascent on its
// first line, and under its descent on its last. A layout places the text by its lines, and the marks stand out.
struct TextPicture {
    Image image;
    int rowsAbove = 0;
    int rowsBelow = 0;
};

// Far more than any box shows.
inline constexpr std::size_t kMostDrawnCodePoints = 4096;
// Whether a picture of the text shows all of it, not cut at kMostDrawnCodePoints. Any thread.
[[nodiscard]] bool isDrawnWhole(std::string_view utf8);

// White text on a transparent ground, shaped, each script in a font that has it, each line as tall as what it draws.
// Each maximal ill-formed part of UTF-8 is drawn as one U+FFFD. A text of more than kMostDrawnCodePoints code points
// shows its start, ending with "…", within them. Its picture holds no more than text.maxPixels: the lines past it are
// left out, and a first line too large alone is cut, with a line in the log; no line is drawn past the largest side.
// Main thread only.
[[nodiscard]] TextPicture textPicture(std::string_view utf8, const TextStyle& style);
[[nodiscard]] Image rasterizeText(std::string_view utf8, const TextStyle& style);

}  // namespace morva
