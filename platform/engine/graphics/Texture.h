#pragma once

#include <memory>

#include "platform/engine/Geometry.h"
#include "platform/engine/graphics/Image.h"

namespace morva {

// An image that can be drawn. Each renderer makes its own copy when it first meets the texture.
class Texture {
public:
    explicit Texture(Image image) { setImage(std::move(image)); }
    [[nodiscard]] static std::shared_ptr<Texture> create(Image image) {
        return std::make_shared<Texture>(std::move(image));
    }

    void setImage(Image image) {
        m_image = std::move(image);
        m_size = {static_cast<float>(m_image.getWidth()), static_cast<float>(m_image.getHeight())};
        m_texelSize = {1 / m_size.width, 1 / m_size.height};
        ++m_revision;
    }
    [[nodiscard]] const Image& getImage() const { return m_image; }
    [[nodiscard]] Size getSize() const { return m_size; }
    // One pixel in texture coordinates.
    [[nodiscard]] Vec2 getTexelSize() const { return m_texelSize; }
    // Changes with the image, so that a renderer knows when its copy is stale.
    [[nodiscard]] unsigned getRevision() const { return m_revision; }

private:
    Image m_image;
    Size m_size;
    Vec2 m_texelSize;
    unsigned m_revision = 0;
};

}  // namespace morva
