// Lays out the glyphs of the three kinds of sprite text.
#include <algorithm>

#include "Classes/Action/action/Slots.h"

namespace slots {
namespace {

// Turns a slot's text into placed sprites. CountGlyphs tells how many sprites the text needs, and
// DrawGlyphs later walks the same text with a Pen that hands those sprites out in order. Both
// choose by use type and treat whatever is neither an object string nor ASCII as Big5. They share
// the tests for what a glyph is, so a change to one of these tests affects counting and drawing
// together. Each drawing ends by hiding the sprites it did not use.
constexpr char kFirstAscii = '!';
constexpr char kLastAscii = '~';
// The images of a Big5 font: the symbols, then ASCII, then the characters.
constexpr int kFirstAsciiImage = 408;
// The 94 characters from '!' to '~' fill images 408 to 501, so the three ranges must move
// together.
constexpr int kFirstCharacterImage = 502;

// Leaves out the space, which moves the pen but needs no sprite.
bool IsAsciiGlyph(char character) {
    return character >= kFirstAscii && character <= kLastAscii;
}

// The place in the list is the picture number: '0' gives 0, 'a' gives 10 and 'A' gives 36. Other
// characters give nothing.
std::optional<int> ObjectStringPicture(char character) {
    constexpr std::string_view kGlyphs = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::size_t picture = kGlyphs.find(character);
    return picture != std::string_view::npos ? std::optional<int>(picture) : std::nullopt;
}

struct Big5Character {
    bool wide = false;
    bool space = false;
    std::optional<int> image;
};

// Takes the first character off the text.
Big5Character TakeBig5(std::string_view& text) {
    // The text must not be empty. A last byte standing alone is decoded with 0 as its trail byte.
    GlyphKind kind{};
    const char first = text.front();
    const int code = Big5Code(first, text.size() > 1 ? text[1] : 0, kind);
    Big5Character character{.wide = kind != GlyphKind::SingleByte, .space = first == ' '};
    text.remove_prefix(character.wide ? 2 : 1);
    if (kind == GlyphKind::Symbol && code >= 0 && code < kFirstAsciiImage) {
        character.image = code;
    } else if (kind == GlyphKind::Character && kFirstCharacterImage + code < GroupContent::kMaxImages) {
        character.image = kFirstCharacterImage + code;
    } else if (IsAsciiGlyph(first)) {
        // 'A' is 65 and '!' is 33, so its image is 408 + 65 - 33 = 440. A wide character that no
        // case accepts keeps an empty image and is not drawn.
        character.image = kFirstAsciiImage + first - kFirstAscii;
    }
    return character;
}

// Hands out a slot's sprites, one glyph after another.
class Pen {
public:
    // The offset is measured along the unturned line.
    Pen(Slot& slot, float offset, float degrees) : m_slot(slot), m_position(slot.pos + VRotate2D(degrees, {offset})) {}

    void Move(ActionVector distance) { m_position += distance; }

    // Returns null, after a report, once all of the slot's sprites are used, which happens with
    // text longer than the sprite cap. The digit flag only chooses the form of that report.
    const ActionImage* Draw(int picture, std::optional<int> image = {}, bool digit = false) {
        if (m_next < m_slot.spriteCount) {
            return DrawSprites(m_slot, m_next++, picture, m_position, image);
        }
        digit ? REPORT_FAULT("inx=%d, %d", m_next, m_slot.spriteCount) : REPORT_FAULT();
        return nullptr;
    }

    // Sprites from m_next on may still show an earlier, longer text.
    void HideUnused() { HideSprites(m_slot, m_next); }

private:
    Slot& m_slot;
    ActionVector m_position;
    int m_next = 0;
};

// The span runs from the first glyph's position to the last one's.
float StartOffset(TextAlign align, float span) {
    // Four glyphs 10 apart span 30, so the line starts at -15 when centred, at -30 when
    // right-aligned and at 0 otherwise.
    if (align == TextAlign::Centre) {
        return -span / 2;
    }
    return align == TextAlign::Right ? -span : 0;
}

void DrawObjectString(Slot& slot, float width) {
    constexpr int kDigitPictures = 10;
    // The signed size keeps an empty text from wrapping round to a huge span.
    float offset = StartOffset(slot.align, static_cast<float>(std::ssize(slot.text) - 1) * width);
    // A separator moves the pen by only half a width, which the span does not know. Right-aligned
    // at width 10, four digits and one separator span 40, so the start moves from -40 to -35 and
    // the last digit lands on 0.
    if (slot.moneySymbolFlag && (slot.align == TextAlign::Centre || slot.align == TextAlign::Right)) {
        offset += static_cast<float>(std::ranges::count(slot.text, kSeparator)) * width / 2;
    }
    // alwayDegree, when its flag is set, turns only the steps from glyph to glyph; the start
    // offset still turns with degree.
    const float heading = slot.alwayDegreeFlag ? slot.alwayDegree : slot.degree;
    const ActionVector advance = VRotate2D(heading - slot.baseDegree, {width});
    Pen pen(slot, offset, slot.degree - slot.baseDegree);
    for (const char character : slot.text) {
        if (const std::optional<int> picture = ObjectStringPicture(character)) {
            pen.Draw(slot.basePicIndex + *picture, {}, *picture < kDigitPictures);
            pen.Move(slot.moneySymbolFlag && character == kSeparator ? ActionVector{advance.x / 2, advance.y}
                                                                     : advance);
        } else if (character == ' ') {
            pen.Move(advance);
        }
    }
    pen.HideUnused();
}

// The width is unscaled, and 0 without a picture or image. Call it only for characters that pass
// IsAsciiGlyph, or the subtraction wraps.
float AsciiWidth(const Slot& slot, char character) {
    const std::vector<ActionPicture>& pictures = slot.action->pictures;
    const std::size_t picture = character - kFirstAscii;
    const ActionImage* image = picture < pictures.size() ? ImageOf(slot, pictures[picture].image) : nullptr;
    return image != nullptr ? static_cast<float>(image->width) : 0;
}

// A vector of almost no length is not divided. Tiny components become 0, so rounding errors of the
// rotation do not tilt a level or upright line.
ActionVector Normalized(ActionVector vector) {
    const float length = vector.Length();
    const ActionVector unit = length > kEpsilon ? vector / length : vector;
    return {std::abs(unit.x) < kEpsilon ? 0 : unit.x, std::abs(unit.y) < kEpsilon ? 0 : unit.y};
}

void DrawAscii(Slot& slot, float width) {
    const float scale = slot.Scale().x;
    // Glyphs have their own widths here, so the line is measured in a first pass before the second
    // can place it. Glyphs of 8 and 12 around a space of 10 make a total of 30 and, less one word
    // width, a span of 20.
    float total = 0;
    for (const char character : slot.text) {
        if (IsAsciiGlyph(character)) {
            total += scale * AsciiWidth(slot, character);
        } else if (character == ' ') {
            total += width;
        }
    }
    const ActionVector direction = Normalized(VRotate2D(slot.degree, {total - width}));
    Pen pen(slot, StartOffset(slot.align, total - width), slot.degree);
    for (const char character : slot.text) {
        if (character == ' ') {
            pen.Move(direction * width);
        } else if (const ActionImage* image = IsAsciiGlyph(character) ? pen.Draw(character - kFirstAscii) : nullptr) {
            pen.Move(direction * (scale * static_cast<float>(image->width)));
        }
    }
    pen.HideUnused();
}

void DrawBig5(Slot& slot, float width) {
    // Each byte takes half a glyph's width.
    const float total = static_cast<float>(slot.text.size()) * width / 2;
    const ActionVector advance = VRotate2D(slot.degree, {width});
    Pen pen(slot, StartOffset(slot.align, total - width), slot.degree);
    for (std::string_view rest = slot.text; !rest.empty();) {
        const Big5Character character = TakeBig5(rest);
        if (character.image) {
            pen.Draw(0, character.image);
        }
        // Moves even when nothing was drawn, in keeping with the byte count above: two wide
        // characters and one ASCII character at width 20 move 20 + 20 + 10 = 50, and five bytes
        // give the same total.
        pen.Move(character.wide ? advance : advance / 2);
    }
    pen.HideUnused();
}

}  // namespace

int CountGlyphs(const Slot& slot) {
    if (slot.useType == UseType::ObjectString) {
        return static_cast<int>(std::ranges::count_if(
            slot.text, [](char character) { return ObjectStringPicture(character).has_value(); }));
    }
    if (slot.useType == UseType::Ascii) {
        return static_cast<int>(std::ranges::count_if(slot.text, IsAsciiGlyph));
    }
    int count = 0;
    for (std::string_view rest = slot.text; !rest.empty();) {
        // A character without an image is counted too, so the count may exceed the sprites drawn;
        // HideUnused takes care of the rest.
        count += TakeBig5(rest).space ? 0 : 1;
    }
    return count;
}

void DrawGlyphs(Slot& slot) {
    const float width = slot.Scale().x * slot.wordWidth;
    if (slot.useType == UseType::ObjectString) {
        DrawObjectString(slot, width);
    } else if (slot.useType == UseType::Ascii) {
        DrawAscii(slot, width);
    } else {
        DrawBig5(slot, width);
    }
}

}  // namespace slots
