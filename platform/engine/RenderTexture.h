#pragma once

#include <span>

#include "platform/engine/Sprite.h"

namespace morva {

// An off-screen picture, transparent at first, with a child sprite that shows it. One design point is one pixel.
class RenderTexture : public Node {
public:
    RenderTexture(int width, int height);
    [[nodiscard]] static std::shared_ptr<RenderTexture> create(int width, int height);

    // Draws the nodes, where they stand in the world, over what the picture holds. May be called during a visit.
    void capture(std::span<const std::shared_ptr<Node>> nodes);

    [[nodiscard]] const std::shared_ptr<Texture>& getTexture() const { return m_texture; }
    [[nodiscard]] const std::shared_ptr<Sprite>& getSprite() const { return m_sprite; }

private:
    std::shared_ptr<Texture> m_texture;
    std::shared_ptr<Sprite> m_sprite;
};

}  // namespace morva
