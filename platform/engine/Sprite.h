#pragma once

#include "platform/engine/Node.h"
#include "platform/engine/graphics/DrawList.h"
#include "platform/engine/graphics/SpriteFrame.h"

namespace morva {

// Shows a part of a texture. Its anchor starts at the centre; without a texture it draws nothing.
class Sprite : public Node {
public:
    Sprite();

    [[nodiscard]] static std::shared_ptr<Sprite> create() { return createNode<Sprite>(); }
    // These two give null when the picture cannot be had.
    [[nodiscard]] static std::shared_ptr<Sprite> create(const std::string& imageFile);
    [[nodiscard]] static std::shared_ptr<Sprite> createWithSpriteFrameName(std::string_view name);
    [[nodiscard]] static std::shared_ptr<Sprite> createWithTexture(const std::shared_ptr<Texture>& texture);

    // Shows the whole texture, unless it is the one already shown.
    void setTexture(const std::shared_ptr<Texture>& texture);
    [[nodiscard]] const std::shared_ptr<Texture>& getTexture() const { return m_frame.texture; }
    // In pixels from the texture's top left. It becomes the content size; what lies beyond the texture is transparent.
    void setTextureRect(const Rect& rect);
    [[nodiscard]] const Rect& getTextureRect() const { return m_textureRect; }
    void setSpriteFrame(const SpriteFrame& frame);
    // False, changing nothing, when the sprite-frame cache has no such frame.
    bool setSpriteFrame(std::string_view name);
    [[nodiscard]] const SpriteFrame& getSpriteFrame() const { return m_frame; }

    // Mirrors the picture within the content rectangle; the children stay. Setting the same flip keeps the corners.
    void setFlippedX(bool flipped) {
        if (flipped != m_flippedX) {
            m_flippedX = flipped;
            m_corners = {};
        }
    }
    void setFlippedY(bool flipped) {
        if (flipped != m_flippedY) {
            m_flippedY = flipped;
            m_corners = {};
        }
    }
    [[nodiscard]] bool isFlippedX() const { return m_flippedX; }
    [[nodiscard]] bool isFlippedY() const { return m_flippedY; }
    void setBlendMode(BlendMode mode) { m_blendMode = mode; }
    [[nodiscard]] BlendMode getBlendMode() const { return m_blendMode; }

protected:
    void draw(DrawList& list, const Placement& placement) override;

private:
    void drawWithNewCorners(DrawList& list, const Placement& placement);

    SpriteFrame m_frame;
    FrameCorners m_corners;  // of m_frame and the flips; stale while its revision is not the texture's
    BlendMode m_blendMode = BlendMode::Alpha;
    bool m_flippedX = false;
    bool m_flippedY = false;
    Rect m_textureRect;
};

}  // namespace morva
