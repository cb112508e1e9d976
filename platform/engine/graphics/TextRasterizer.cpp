#include "platform/engine/graphics/TextRasterizer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <ranges>
#include <span>

#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/ShownName.h"
#include "platform/engine/TextBreaks.h"
#include "platform/engine/graphics/Fonts.h"
#include "platform/engine/graphics/Sdl.h"

namespace morva {
namespace {

constexpr float kLargestFontSize = 512;
constexpr char kEllipsis[] = "\u2026";

// A character as seen. Neither a line nor a font changes within it.
struct Cluster {
    std::string_view text;  // of the text being drawn, or its ending "…"
    char32_t base = 0;      // its first code point
    TTF_Font* font = nullptr;
    const char* script = nullptr;  // ISO 15924, as the shaper takes it
    bool mayStartLine = false;
};

using Line = std::span<const Cluster>;

// Neighbours that are shaped together.
struct Run {
    std::string text;
    TTF_Font* font = nullptr;
    const char* script = nullptr;

    [[nodiscard]] TTF_Font* preparedFont() const {
        TTF_SetFontScriptName(font, script);
        return font;
    }
    [[nodiscard]] int width() const {
        int result = 0;
        TTF_SizeUTF8(preparedFont(), text.c_str(), &result, nullptr);
        return result;
    }
    [[nodiscard]] Image picture(int style = TTF_STYLE_NORMAL) const {
        TTF_SetFontStyle(font, style);
        const SurfacePtr surface(
            TTF_RenderUTF8_Blended(preparedFont(), text.c_str(), {kOpaque, kOpaque, kOpaque, kOpaque}));
        TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
        return imageOfSurface(surface.get()).value_or(Image());
    }
};

// The first row in which the pictures differ; the height of the first when none does.
int firstRowThatDiffers(const Image& picture, const Image& other) {
    for (int y = 0; y < picture.getHeight(); ++y) {
        for (int x = 0; x < picture.getWidth(); ++x) {
            if (y >= other.getHeight() || x >= other.getWidth() || picture.at(x, y).a != other.at(x, y).a) {
                return y;
            }
        }
    }
    return picture.getHeight();
}

// How much of a run's picture lies above its baseline and below it, as its renderer draws it.
struct Extent {
    std::int64_t width = 0;
    std::int64_t above = 0;
    std::int64_t below = 0;

    [[nodiscard]] std::int64_t height() const { return above + below; }
};

// The renderer puts a run's baseline at its font's ascent, lower by as much as marks stacked above the letters reach
// over that, and says not where: its underline lies at a fixed distance below the baseline, so the row where the
// underline starts in the run's picture, against that row in a space's, gives it. A picture larger than `most` pixels
// is neither drawn nor looked at: it fits no picture of the text.
Extent extentOf(const Run& run, std::int64_t most) {
    int width = 0;
    int height = 0;
    TTF_SizeUTF8(run.preparedFont(), run.text.c_str(), &width, &height);
    const int ascent = TTF_FontAscent(run.font);
    const int grown = std::max(height - TTF_FontHeight(run.font), 0);
    int baseline = ascent;
    if (grown > 0 && std::int64_t{width} * height <= most && std::max(width, height) <= Image::kMaxSide) {
        const auto underlineRow = [](const Run& underlined) {
            return firstRowThatDiffers(underlined.picture(TTF_STYLE_UNDERLINE), underlined.picture());
        };
        baseline += std::clamp(underlineRow(run) - underlineRow({" ", run.font, run.script}), 0, grown);
    } else {
        baseline += grown;
    }
    return {width, baseline, height - baseline};
}

const char* scriptOf(char32_t code) {
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(static_cast<UChar32>(code), &status);
    return U_FAILURE(status) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED ? nullptr
                                                                                        : uscript_getShortName(script);
}

// Punctuation, digits and spaces are shaped in the script of the letters before them, or else after them.
void giveScripts(std::vector<Cluster>& clusters) {
    static constexpr char kLatin[] = "Latn";
    const char* script = nullptr;
    for (Cluster& cluster : clusters) {
        script = cluster.script ? cluster.script : script;
        cluster.script = script;
    }
    script = kLatin;
    for (Cluster& cluster : std::views::reverse(clusters)) {
        script = cluster.script ? cluster.script : script;
        cluster.script = script;
    }
}

// Each maximal ill-formed part of the bytes as one U+FFFD, as Unicode advises: what a font draws as one box.
std::string wellFormed(std::string_view utf8) {
    std::string text;
    icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())))
        .toUTF8String(text);
    return text;
}

// Of well-formed text.
std::size_t codePointsOf(std::string_view text) {
    return static_cast<std::size_t>(std::ranges::count_if(text, [](char byte) { return !U8_IS_TRAIL(byte); }));
}

// Of well-formed text, within kMostDrawnCodePoints: a text that is longer ends with "…" in their place.
std::vector<Cluster> splitIntoClusters(std::string_view text, const TextStyle& style) {
    const auto size = static_cast<int>(std::lround(std::fmin(std::fmax(style.size, 1.0F), kLargestFontSize)));
    const std::vector<std::size_t> lineStarts = textBreaks(text, TextBreak::Line);
    const bool isCut = codePointsOf(text) > kMostDrawnCodePoints;
    const std::size_t most = isCut ? kMostDrawnCodePoints - codePointsOf(kEllipsis) : kMostDrawnCodePoints;
    std::vector<Cluster> clusters;
    std::size_t start = 0;
    std::size_t codePoints = 0;
    for (const std::size_t end : textBreaks(text, TextBreak::Character, most)) {
        const std::string_view bytes = text.substr(start, end - start);
        codePoints += codePointsOf(bytes);
        if (codePoints > most) {
            break;
        }
        UChar32 base = 0;
        std::int32_t at = 0;
        U8_NEXT_OR_FFFD(bytes.data(), at, static_cast<std::int32_t>(bytes.size()), base);
        const bool isNewLine = bytes.find('\n') != std::string_view::npos;
        const bool mayStartLine = std::ranges::binary_search(lineStarts, start);
        start = end;
        if (base < ' ' && !isNewLine) {
            continue;
        }
        if (TTF_Font* font = findFont(style.font, size, isNewLine ? U' ' : static_cast<char32_t>(base))) {
            const auto code = isNewLine ? U'\n' : static_cast<char32_t>(base);
            clusters.push_back({bytes, code, font, scriptOf(code), mayStartLine});
        }
    }
    if (isCut) {
        constexpr char32_t kEllipsisCode = U'\u2026';
        if (TTF_Font* font = findFont(style.font, size, kEllipsisCode)) {
            clusters.push_back({kEllipsis, kEllipsisCode, font, scriptOf(kEllipsisCode), false});
        }
    }
    giveScripts(clusters);
    return clusters;
}

std::vector<Run> splitIntoRuns(Line line) {
    std::vector<Run> runs;
    for (const Cluster& cluster : line) {
        if (runs.empty() || runs.back().font != cluster.font || runs.back().script != cluster.script) {
            runs.push_back({{}, cluster.font, cluster.script});
        }
        runs.back().text += cluster.text;
    }
    return runs;
}

int widthOf(Line line) {
    int width = 0;
    for (const Run& run : splitIntoRuns(line)) {
        width += run.width();
    }
    return width;
}

// The line's extent, at least that of a line of the text's fonts.
Extent extentOf(Line line, const Extent& fontLine, std::int64_t most) {
    Extent extent{0, fontLine.above, fontLine.below};
    for (const Run& run : splitIntoRuns(line)) {
        const Extent part = extentOf(run, most);
        extent = {extent.width + part.width, std::max(extent.above, part.above), std::max(extent.below, part.below)};
    }
    return extent;
}

// How many clusters go on the first line: up to the last place where a line may break that fits, or else as many as
// fit.
std::size_t fittingCount(Line paragraph, float wrapWidth) {
    std::size_t lastBreak = 0;
    for (std::size_t count = 1; count < paragraph.size(); ++count) {
        const Cluster& next = paragraph[count];
        if (next.mayStartLine) {
            lastBreak = count;
        }
        if (next.base != ' ' && static_cast<float>(widthOf(paragraph.first(count + 1))) > wrapWidth) {
            return lastBreak > 0 ? lastBreak : count;
        }
    }
    return paragraph.size();
}

std::vector<Line> splitIntoLines(Line text, float wrapWidth) {
    std::vector<Line> lines;
    while (!text.empty()) {
        const Line paragraph(text.begin(), std::ranges::find(text, U'\n', &Cluster::base));
        Line line = paragraph.first(wrapWidth > 0 ? fittingCount(paragraph, wrapWidth) : paragraph.size());
        const bool isWrapped = line.size() < paragraph.size();
        text = text.subspan(std::min(line.size() + (isWrapped ? 0 : 1), text.size()));
        while (isWrapped && !line.empty() && line.back().base == ' ') {
            line = line.first(line.size() - 1);
        }
        lines.push_back(line);
    }
    return lines;
}

void drawRun(const Run& run, int left, int top, Image& target) {
    const Image glyphs = run.picture();
    for (int y = std::max(-top, 0); y < std::min(glyphs.getHeight(), target.getHeight() - top); ++y) {
        for (int x = 0; x < std::min(glyphs.getWidth(), target.getWidth() - left); ++x) {
            std::uint8_t& coverage = target.at(left + x, top + y).a;
            coverage = std::max(coverage, glyphs.at(x, y).a);
        }
    }
}

// The most clusters of the line that `fits`.
Line fittingLine(Line line, const std::function<bool(Line)>& fits) {
    std::size_t fitting = 0;
    std::size_t fitsNot = line.size() + 1;
    while (fitsNot - fitting > 1) {
        const std::size_t count = fitting + (fitsNot - fitting) / 2;
        (fits(line.first(count)) ? fitting : fitsNot) = count;
    }
    return line.first(fitting);
}

// A line, and its extent.
struct LaidLine {
    Line clusters;
    Extent extent;
};

// The lines whose picture fits in text.maxPixels and the largest side: the first lines, the last of them cut when it
// is too large alone, and each within the largest side. What is left out past the budget is logged with the text's
// start.
std::vector<LaidLine> fittingLines(std::string_view utf8, const std::vector<Line>& lines, const Extent& fontLine) {
    const std::int64_t most = textMaxPixels();
    std::vector<LaidLine> kept;
    std::int64_t wholeWidth = 0;  // of all the lines, each whole
    std::int64_t wholeHeight = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool isCut = false;
    for (const Line& each : lines) {
        Line line = each;
        // Past the cut the extent is only told, and no picture is looked at for it.
        Extent extent = extentOf(line, fontLine, isCut ? 0 : most);
        wholeWidth = std::max(wholeWidth, extent.width);
        wholeHeight += extent.height();
        if (isCut) {
            continue;
        }
        // The picture shows no more of a line than its largest side; none of it is drawn.
        if (extent.width > Image::kMaxSide) {
            line = fittingLine(line, [](Line part) { return widthOf(part) <= Image::kMaxSide; });
            extent = extentOf(line, fontLine, most);
        }
        const auto fitsWith = [&](const Extent& next) {
            const std::int64_t sides = std::max(width, next.width) * (height + next.height());
            return height + next.height() <= Image::kMaxSide && sides <= most;
        };
        if (fitsWith(extent)) {
            kept.push_back({line, extent});
            width = std::max(width, extent.width);
            height += extent.height();
            continue;
        }
        isCut = true;
        // Room for a part of this line only when it is the first: the picture is as wide as its widest line.
        const Line part = kept.empty()
                              ? fittingLine(line, [&](Line start) { return fitsWith(extentOf(start, fontLine, most)); })
                              : Line();
        if (!part.empty()) {
            kept.push_back({part, extentOf(part, fontLine, most)});
        }
    }
    if (isCut) {
        constexpr std::size_t kShownStart = 32;
        log("cannot draw the whole text \"%.*s...\": its picture would take %lld x %lld pixels, more than the %lld of "
            "%s; it is cut to %zu of its %zu lines",
            static_cast<int>(Utf8StartWithin(utf8, kShownStart)), utf8.data(), static_cast<long long>(wholeWidth),
            static_cast<long long>(wholeHeight), static_cast<long long>(most), kTextMaxPixelsSetting, kept.size(),
            lines.size());
    }
    return kept;
}

}  // namespace

std::int64_t textMaxPixels() {
    return Settings::number(kTextMaxPixelsSetting, kDefaultTextMaxPixels,
                            std::int64_t{Image::kMaxSide} * Image::kMaxSide);
}

bool isDrawnWhole(std::string_view utf8) {
    return codePointsOf(wellFormed(utf8)) <= kMostDrawnCodePoints;
}

TextPicture textPicture(std::string_view utf8, const TextStyle& style) {
    const std::string text = wellFormed(utf8);
    const std::vector<Cluster> clusters = splitIntoClusters(text, style);
    Extent fontLine;
    for (const Cluster& cluster : clusters) {
        fontLine.above = std::max<std::int64_t>(fontLine.above, TTF_FontAscent(cluster.font));
        fontLine.below =
            std::max<std::int64_t>(fontLine.below, TTF_FontHeight(cluster.font) - TTF_FontAscent(cluster.font));
    }
    const std::vector<LaidLine> lines = fittingLines(text, splitIntoLines(clusters, style.wrapWidth), fontLine);
    std::int64_t width = 0;
    std::int64_t height = 0;
    for (const LaidLine& line : lines) {
        width = std::max(width, line.extent.width);
        height += line.extent.height();
    }

    TextPicture picture{Image(static_cast<int>(width), static_cast<int>(height), Color4B::of(kWhite, 0))};
    if (!lines.empty()) {
        picture.rowsAbove = static_cast<int>(lines.front().extent.above - fontLine.above);
        picture.rowsBelow = static_cast<int>(lines.back().extent.below - fontLine.below);
    }
    std::int64_t top = 0;
    for (const auto& [line, extent] : lines) {
        auto left = static_cast<int>(static_cast<float>(width - extent.width) * leadingShare(style.alignment));
        const std::int64_t baseline = top + extent.above;
        for (const Run& run : splitIntoRuns(line)) {
            drawRun(run, left, static_cast<int>(baseline - extentOf(run, textMaxPixels()).above), picture.image);
            left += run.width();
        }
        top += extent.height();
    }
    return picture;
}

Image rasterizeText(std::string_view utf8, const TextStyle& style) {
    return textPicture(utf8, style).image;
}

}  // namespace morva
