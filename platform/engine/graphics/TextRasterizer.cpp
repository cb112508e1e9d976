#include "platform/engine/graphics/TextRasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include <fontconfig/fontconfig.h>

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/ShownName.h"
#include "platform/engine/graphics/Fonts.h"
#include "platform/engine/graphics/Sdl.h"

namespace morva {
namespace {

constexpr float kLargestFontSize = 512;
constexpr int kLongestText = 4096;  // characters; no box could show more
constexpr char32_t kZeroWidthSpace = 0x200B;
constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kKhmerSubscriptSign = 0x17D2;

struct CodeRange {
    char32_t first;
    char32_t last;

    [[nodiscard]] constexpr bool has(char32_t code) const { return code >= first && code <= last; }
};

constexpr CodeRange kThai{0x0E00, 0x0E7F};
constexpr CodeRange kKhmer{0x1780, 0x17FF};
constexpr CodeRange kIdeographs{0x3400, 0x9FFF};
// What is written on or after the letter before it: accents, and the vowels and tones of Thai and Khmer.
constexpr std::array<CodeRange, 5> kMarks{
    {{0x0300, 0x036F}, {0x0E30, 0x0E3A}, {0x0E47, 0x0E4E}, {0x17B4, 0x17D3}, {kZeroWidthSpace, kZeroWidthJoiner}}};

// A letter with its marks. Neither a line nor a font changes within it.
struct Cluster {
    std::string text;
    char32_t base = 0;
    char32_t last = 0;
    TTF_Font* font = nullptr;
};

using Line = std::span<const Cluster>;

// Neighbours that are shaped together.
struct Run {
    std::string text;
    TTF_Font* font = nullptr;
    std::string_view script;

    [[nodiscard]] TTF_Font* preparedFont() const {
        TTF_SetFontScriptName(font, script.data());
        return font;
    }
    [[nodiscard]] int width() const {
        int result = 0;
        TTF_SizeUTF8(preparedFont(), text.c_str(), &result, nullptr);
        return result;
    }
};

std::vector<Cluster> splitIntoClusters(std::string_view text, const TextStyle& style) {
    const auto size = static_cast<int>(std::lround(std::fmin(std::fmax(style.size, 1.0F), kLargestFontSize)));
    std::vector<Cluster> clusters;
    for (int count = 0; !text.empty() && count < kLongestText; ++count) {
        FcChar32 code = 0;
        const int length = FcUtf8ToUcs4(reinterpret_cast<const FcChar8*>(text.data()), &code,
                                        static_cast<int>(std::min<std::size_t>(text.size(), FC_UTF8_MAX_LEN)));
        code = length > 0 ? code : kReplacement;
        const std::string_view bytes = length > 0 ? text.substr(0, length) : "\uFFFD";
        text.remove_prefix(std::max(length, 1));

        const bool isMark = std::ranges::any_of(kMarks, [&](CodeRange range) { return range.has(code); });
        if (code < ' ' && code != '\n') {
            continue;
        }
        if (!clusters.empty() && code != '\n' && (isMark || clusters.back().last == kKhmerSubscriptSign)) {
            clusters.back().text += bytes;
            clusters.back().last = code;
        } else if (TTF_Font* font = findFont(style.font, size, std::max<char32_t>(code, ' '))) {
            clusters.push_back({std::string(bytes), code, code, font});
        }
    }
    return clusters;
}

std::vector<Run> splitIntoRuns(Line line) {
    std::vector<Run> runs;
    for (const Cluster& cluster : line) {
        const std::string_view script = kThai.has(cluster.base) ? "Thai" : kKhmer.has(cluster.base) ? "Khmr" : "Latn";
        if (runs.empty() || runs.back().font != cluster.font || runs.back().script != script) {
            runs.push_back({{}, cluster.font, script});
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

// How many clusters go on the first line: up to the last break that fits, or else as many as fit.
std::size_t fittingCount(Line paragraph, float wrapWidth) {
    std::size_t lastBreak = 0;
    for (std::size_t count = 1; count < paragraph.size(); ++count) {
        const Cluster& before = paragraph[count - 1];
        const Cluster& next = paragraph[count];
        if (before.last == ' ' || before.last == kZeroWidthSpace || kIdeographs.has(next.base)) {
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

void drawRun(const Run& run, int left, int baseline, Image& target) {
    const SurfacePtr surface(
        TTF_RenderUTF8_Blended(run.preparedFont(), run.text.c_str(), {kOpaque, kOpaque, kOpaque, kOpaque}));
    const Image glyphs = imageOfSurface(surface.get()).value_or(Image());
    const int top = baseline - TTF_FontAscent(run.font);
    for (int y = 0; y < std::min(glyphs.getHeight(), target.getHeight() - top); ++y) {
        for (int x = 0; x < std::min(glyphs.getWidth(), target.getWidth() - left); ++x) {
            std::uint8_t& coverage = target.at(left + x, top + y).a;
            coverage = std::max(coverage, glyphs.at(x, y).a);
        }
    }
}

// The most clusters of the line whose picture, of the line's height, fits in `pixels`.
Line fittingLine(Line line, std::int64_t lineHeight, std::int64_t pixels) {
    std::size_t fits = 0;
    std::size_t fitsNot = line.size() + 1;
    while (fitsNot - fits > 1) {
        const std::size_t count = fits + (fitsNot - fits) / 2;
        (widthOf(line.first(count)) * lineHeight <= pixels ? fits : fitsNot) = count;
    }
    return line.first(fits);
}

// The lines whose picture fits in text.maxPixels: the first lines, the last of them cut when it is too wide alone, and
// each within the largest side. What is left out past the budget is logged with the text's start.
std::vector<Line> fittingLines(std::string_view utf8, std::vector<Line> lines, int lineHeight) {
    const std::int64_t most = textMaxPixels();
    std::int64_t width = 0;
    std::int64_t wholeWidth = 0;
    std::size_t kept = 0;
    bool isCut = false;
    for (Line& line : lines) {
        std::int64_t lineWidth = widthOf(line);
        wholeWidth = std::max(wholeWidth, lineWidth);
        if (isCut) {
            continue;
        }
        // The picture shows no more of a line than its largest side; none of it is drawn.
        if (lineWidth > Image::kMaxSide) {
            line = fittingLine(line, 1, Image::kMaxSide);
            lineWidth = widthOf(line);
        }
        const auto height = static_cast<std::int64_t>(kept + 1) * lineHeight;
        if (std::max(width, lineWidth) * height <= most) {
            width = std::max(width, lineWidth);
            ++kept;
            continue;
        }
        isCut = true;
        // Room for a part of this line only when it is the first: the picture is as wide as its widest line.
        const Line part = kept == 0 ? fittingLine(line, lineHeight, most) : Line();
        if (!part.empty()) {
            line = part;
            ++kept;
        }
    }
    if (isCut) {
        constexpr std::size_t kShownStart = 32;
        log("cannot draw the whole text \"%.*s...\": its picture would take %lld x %lld pixels, more than the %lld of "
            "%s; it is cut to %zu of its %zu lines",
            static_cast<int>(Utf8StartWithin(utf8, kShownStart)), utf8.data(), static_cast<long long>(wholeWidth),
            static_cast<long long>(lines.size()) * lineHeight, static_cast<long long>(most), kTextMaxPixelsSetting,
            kept, lines.size());
        lines.resize(kept);
    }
    return lines;
}

}  // namespace

std::int64_t textMaxPixels() {
    return Settings::number(kTextMaxPixelsSetting, kDefaultTextMaxPixels,
                            std::int64_t{Image::kMaxSide} * Image::kMaxSide);
}

Image rasterizeText(std::string_view utf8, const TextStyle& style) {
    const std::vector<Cluster> clusters = splitIntoClusters(utf8, style);
    int ascent = 0;
    int descent = 0;
    for (const Cluster& cluster : clusters) {
        ascent = std::max(ascent, TTF_FontAscent(cluster.font));
        descent = std::max(descent, TTF_FontHeight(cluster.font) - TTF_FontAscent(cluster.font));
    }
    const std::vector<Line> lines = fittingLines(utf8, splitIntoLines(clusters, style.wrapWidth), ascent + descent);
    int width = 0;
    for (const Line line : lines) {
        width = std::max(width, widthOf(line));
    }

    const int height = static_cast<int>(lines.size()) * (ascent + descent);
    Image image(std::min(width, Image::kMaxSide), std::min(height, Image::kMaxSide), Color4B::of(kWhite, 0));
    int baseline = ascent;
    for (const Line line : lines) {
        auto left = static_cast<int>(static_cast<float>(width - widthOf(line)) * leadingShare(style.alignment));
        for (const Run& run : splitIntoRuns(line)) {
            drawRun(run, left, baseline, image);
            left += run.width();
        }
        baseline += ascent + descent;
    }
    return image;
}

}  // namespace morva
