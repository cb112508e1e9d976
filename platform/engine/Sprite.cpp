/*
 * Shows a frame, which is a rectangle of a texture, and takes its content size from it. Changing
 * the frame clears the corners kept for drawing; the next draw finds that their revision is not
 * the texture's, works them out and keeps them for the draws that follow. A new revision of the
 * texture itself is noticed in the same way.
 */
#include "platform/engine/Sprite.h"

#include "platform/engine/graphics/DrawList.h"
#include "platform/engine/graphics/SpriteFrameCache.h"
#include "platform/engine/graphics/TextureCache.h"

namespace morva {

Sprite::Sprite() {
    setAnchorPoint(kAnchorCenter);
}

std::shared_ptr<Sprite> Sprite::create(const std::string& imageFile) {
    const auto texture = TextureCache::getInstance().addImage(imageFile);
    return texture ? createWithTexture(texture) : nullptr;
}

std::shared_ptr<Sprite> Sprite::createWithSpriteFrameName(std::string_view name) {
    auto sprite = create();
    // An unknown name gives null, not a sprite without a picture.
    return sprite->setSpriteFrame(name) ? sprite : nullptr;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(const std::shared_ptr<Texture>& texture) {
    auto sprite = create();
    sprite->setTexture(texture);
    return sprite;
}

void Sprite::setTexture(const std::shared_ptr<Texture>& texture) {
    // Setting the texture that is already shown keeps the current rectangle instead of going back
    // to the whole picture.
    if (texture != m_frame.texture) {
        setSpriteFrame(SpriteFrame::whole(texture));
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    const Rect kept = rect.intersection(Rect::of(m_frame.texture ? m_frame.texture->getSize() : Size{}));
    // How far the centre of the part on the texture lies from that of the rectangle asked for.
    // With x -10 and width 30, the part kept starts at 0 and is 20 wide: 10 + 10 - 15 moves it 5
    // to the right. The y part changes sign below, as rows count downwards.
    const Vec2 shift = Vec2{kept.x - rect.x, kept.y - rect.y} + kept.size().center() - rect.size().center();
    m_frame = {std::move(m_frame.texture), kept, rect.size(), {shift.x, -shift.y}};
    m_corners = {};
    m_textureRect = rect;
    // The full size asked for, even where part of it lies off the texture.
    setContentSize(rect.size());
}

void Sprite::setSpriteFrame(const SpriteFrame& frame) {
    m_frame = frame;
    m_corners = {};
    m_textureRect = frame.rect;
    setContentSize(frame.originalSize);
}

bool Sprite::setSpriteFrame(std::string_view name) {
    const SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (frame != nullptr) {
        setSpriteFrame(*frame);
    }
    return frame != nullptr;
}

void Sprite::draw(DrawList& list, const Placement& placement) {
    if (!m_frame.texture) {
        return;
    }
    if (m_corners.textureRevision != m_frame.texture->getRevision()) [[unlikely]] {
        return drawWithNewCorners(list, placement);
    }
    list.addFrame(m_frame.texture, m_corners, placement.transform, placement.tint, m_blendMode);
}

// Out of line, so that the usual draw above saves no registers.
[[gnu::noinline]] void Sprite::drawWithNewCorners(DrawList& list, const Placement& placement) {
    m_corners = FrameCorners::of(m_frame, m_flippedX, m_flippedY);
    list.addFrame(m_frame.texture, m_corners, placement.transform, placement.tint, m_blendMode);
}

}  // namespace morva
