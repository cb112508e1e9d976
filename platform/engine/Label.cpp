#include "platform/engine/Label.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/ShownName.h"
#include "platform/engine/graphics/DrawList.h"

namespace morva {
namespace {

constexpr char kEllipsis[] = "\u2026";

// Takes the first line off the text.
std::string_view takeLine(std::string_view& text) {
    const std::string_view line = text.substr(0, text.find('\n'));
    text.remove_prefix(std::min(line.size() + 1, text.size()));
    return line;
}

}  // namespace

Label::Label(std::string text, TextStyle style) : m_text(std::move(text)), m_style(std::move(style)) {
    setAnchorPoint(kAnchorCenter);
    rasterize();
}

std::shared_ptr<Label> Label::createWithSystemFont(std::string text, std::string font, float size) {
    return createNode<Label>(std::move(text), TextStyle{std::move(font), size});
}

void Label::setString(std::string_view text) {
    if (text != m_text) {
        m_text = text;
        rasterize();
    }
}

void Label::setStringWithin(std::string_view text, float width) {
    setString(text);
    if (getContentSize().width <= width) {
        return;
    }
    // The ends, in bytes, of each start of the text that ends with a character as seen, short of the whole.
    std::vector<std::size_t> starts = SeenCharacterEnds(text);
    starts.pop_back();
    // The widths grow with the start, so the longest that fits is found by halving.
    std::size_t fitting = 0;  // how many of the starts fit, the longest of them last
    std::size_t wider = starts.size() + 1;
    while (wider - fitting > 1) {
        const std::size_t middle = fitting + (wider - fitting) / 2;
        setString(std::string(text.substr(0, starts[middle - 1])) + kEllipsis);
        (getContentSize().width <= width ? fitting : wider) = middle;
    }
    setString(std::string(text.substr(0, fitting == 0 ? 0 : starts[fitting - 1])) + kEllipsis);
}

void Label::setStyle(TextStyle style) {
    if (style != m_style) {
        m_style = std::move(style);
        rasterize();
    }
}

// The label is as large as what is drawn, marks that stand out of the lines included, so that a placement that keeps
// the label within the window keeps them too.
void Label::rasterize() {
    TextPicture text = m_text.empty() ? TextPicture() : textPicture(m_text, m_style);
    m_rowsAbove = text.rowsAbove;
    m_rowsBelow = text.rowsBelow;
    m_picture = SpriteFrame::whole(m_text.empty() ? nullptr : Texture::create(std::move(text.image)));
    setContentSize(m_picture.originalSize);
}

void Label::draw(DrawList& list, const Placement& placement) {
    list.addFrame(m_picture, placement.transform, placement.tint, BlendMode::Alpha);
}

CharMapLabel::CharMapLabel(std::shared_ptr<Texture> texture, int itemWidth, int itemHeight, int startChar)
    : m_texture(std::move(texture)),
      m_cell{static_cast<float>(std::max(itemWidth, 1)), static_cast<float>(std::max(itemHeight, 1))},
      m_startChar(startChar) {
    setAnchorPoint(kAnchorCenter);
}

std::shared_ptr<CharMapLabel> CharMapLabel::create(std::shared_ptr<Texture> texture, int itemWidth, int itemHeight,
                                                   int startChar) {
    return createNode<CharMapLabel>(std::move(texture), itemWidth, itemHeight, startChar);
}

void CharMapLabel::setString(std::string_view text) {
    m_text = text;
    Size size;
    for (std::string_view rest = m_text; !rest.empty(); size.height += m_cell.height) {
        size.width = std::max(size.width, static_cast<float>(takeLine(rest).size()) * m_cell.width);
    }
    setContentSize(size);
}

void CharMapLabel::draw(DrawList& list, const Placement& placement) {
    if (!m_texture) {
        return;
    }
    const auto columns = static_cast<int>(m_texture->getSize().width / m_cell.width);
    const auto rows = static_cast<int>(m_texture->getSize().height / m_cell.height);
    SpriteFrame glyph = SpriteFrame::part(m_texture, Rect::of(m_cell));
    Vec2 pen{0, getContentSize().height};
    for (std::string_view rest = m_text; !rest.empty();) {
        const std::string_view line = takeLine(rest);
        pen.x = (getContentSize().width - static_cast<float>(line.size()) * m_cell.width) * leadingShare(m_alignment);
        pen.y -= m_cell.height;
        for (const unsigned char character : line) {
            if (const int cell = character - m_startChar; cell >= 0 && cell < columns * rows) {
                const int row = cell / columns;
                glyph.rect.x = static_cast<float>(cell % columns) * m_cell.width;
                glyph.rect.y = static_cast<float>(row) * m_cell.height;
                list.addFrame(glyph, placement.transform * Transform{.origin = pen}, placement.tint, m_blendMode);
            }
            pen.x += m_cell.width;
        }
    }
}

}  // namespace morva
