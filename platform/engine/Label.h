#pragma once

#include "platform/engine/Node.h"
#include "platform/engine/graphics/SpriteFrame.h"
#include "platform/engine/graphics/TextRasterizer.h"

namespace morva {

// UTF-8 text in a system font. Its anchor starts at the centre and its content size is that of the text's picture,
// marks stacked over or under its lines included.
class Label : public Node {
public:
    Label(std::string text, TextStyle style);
    // The font is a family name or a font file; characters that it lacks come from other installed fonts.
    [[nodiscard]] static std::shared_ptr<Label> createWithSystemFont(std::string text, std::string font, float size);

    void setString(std::string_view text);
    // The text, or where it would be wider than `width` pixels, the longest start of it that fits with "…" after it
    // (only "…" when none does).
    void setStringWithin(std::string_view text, float width);
    [[nodiscard]] const std::string& getString() const { return m_text; }
    void setStyle(TextStyle style);
    [[nodiscard]] const TextStyle& getStyle() const { return m_style; }
    // Whether marks stand out over the first line's font or under the last's, which the size then holds.
    [[nodiscard]] bool hasMarksBeyondLines() const { return m_rowsAbove > 0 || m_rowsBelow > 0; }
    // How far the middle of its lines lies above the middle of its size, which such marks move.
    [[nodiscard]] float getLinesRaise() const { return static_cast<float>(m_rowsBelow - m_rowsAbove) / 2; }

protected:
    void draw(DrawList& list, const Placement& placement) override;

private:
    void rasterize();

    std::string m_text;
    TextStyle m_style;
    SpriteFrame m_picture;
    int m_rowsAbove = 0;  // of marks over the first line's font
    int m_rowsBelow = 0;  // under the last's
};

// Text whose glyphs are the equal cells of a texture, row by row from the cell of the start character.
// Its anchor starts at the centre. A character without a cell leaves a gap.
class CharMapLabel : public Node {
public:
    CharMapLabel(std::shared_ptr<Texture> texture, int itemWidth, int itemHeight, int startChar);
    [[nodiscard]] static std::shared_ptr<CharMapLabel> create(std::shared_ptr<Texture> texture, int itemWidth,
                                                              int itemHeight, int startChar);

    void setString(std::string_view text);
    [[nodiscard]] const std::string& getString() const { return m_text; }
    // How lines of different lengths stand to each other.
    void setHorizontalAlignment(TextAlignment alignment) { m_alignment = alignment; }
    [[nodiscard]] TextAlignment getHorizontalAlignment() const { return m_alignment; }
    void setBlendMode(BlendMode mode) { m_blendMode = mode; }
    [[nodiscard]] BlendMode getBlendMode() const { return m_blendMode; }

protected:
    void draw(DrawList& list, const Placement& placement) override;

private:
    std::shared_ptr<Texture> m_texture;
    Size m_cell;
    int m_startChar;
    std::string m_text;
    TextAlignment m_alignment = TextAlignment::Left;
    BlendMode m_blendMode = BlendMode::Alpha;
};

}  // namespace morva
