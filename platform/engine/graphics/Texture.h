#pragma once

#include <memory>
#include <string>

#include "platform/engine/Geometry.h"
#include "platform/engine/graphics/Image.h"

namespace morva {

// An image that can be drawn. Each renderer makes its own copy when it first meets the texture. A texture that keeps
// the bytes it was decoded from lets its pixels go while a renderer holds them, and decodes them again when they are
// read. Main thread only.
class Texture {
public:
    explicit Texture(Image image) { setImage(std::move(image)); }
    // The bytes must decode to the image whatever the decoder's settings (see Image::decodingDependsOnSettings).
    Texture(Image image, std::string encoded);
    [[nodiscard]] static std::shared_ptr<Texture> create(Image image) {
        return std::make_shared<Texture>(std::move(image));
    }
    [[nodiscard]] static std::shared_ptr<Texture> create(Image image, std::string encoded) {
        return std::make_shared<Texture>(std::move(image), std::move(encoded));
    }

    // Forgets the bytes of the old image.
    void setImage(Image image);
    // Decodes the kept bytes again when the pixels were let go.
    [[nodiscard]] const Image& getImage() const;
    // For a renderer that holds a copy of this revision: lets the pixels go if they can be decoded again.
    void releaseImage();
    // False while the pixels are let go.
    [[nodiscard]] bool holdsImage() const { return m_encoded.empty() || !m_image.pixels().empty(); }
    [[nodiscard]] Size getSize() const { return m_size; }
    // One pixel in texture coordinates.
    [[nodiscard]] Vec2 getTexelSize() const { return m_texelSize; }
    // Changes with the image, so that a renderer knows when its copy is stale.
    [[nodiscard]] unsigned getRevision() const { return m_revision; }

private:
    // Empty while let go.
    mutable Image m_image;
    std::string m_encoded;
    Size m_size;
    Vec2 m_texelSize;
    unsigned m_revision = 0;
};

}  // namespace morva
