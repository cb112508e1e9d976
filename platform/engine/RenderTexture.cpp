/*
 * Draws nodes by visiting them into a draw list and rasterizing that over the picture the texture
 * holds, which then becomes the picture the child sprite shows.
 */
#include "platform/engine/RenderTexture.h"

#include "platform/engine/graphics/Rasterizer.h"

namespace morva {

RenderTexture::RenderTexture(int width, int height)
    : m_texture(Texture::create(Image(width, height))), m_sprite(Sprite::createWithTexture(m_texture)) {
    addChild(m_sprite);
}

std::shared_ptr<RenderTexture> RenderTexture::create(int width, int height) {
    return createNode<RenderTexture>(width, height);
}

void RenderTexture::capture(std::span<const std::shared_ptr<Node>> nodes) {
    const Size size = m_texture->getSize();
    // Turns the y axis over, as pixel rows count downwards: in a picture 100 high, world y 30
    // becomes pixel y 70.
    const Transform toPixels = Transform::place({0, size.height}, 0, {1, -1});
    DrawList list;
    list.begin(Rect::of(size));
    for (const auto& node : nodes) {
        const Node* parent = node->getParent();
        node->visit(list, {parent != nullptr ? toPixels * parent->getNodeToWorldTransform() : toPixels});
    }
    list.finish();

    Image image = m_texture->getImage();
    rasterize(list, image);
    m_texture->setImage(std::move(image));
}

}  // namespace morva
