/*
 * Ties a picture's pixels, size and revision together, and can trade the pixels for the encoded
 * bytes they came from. Only setImage sets the size, so it stays known while the pixels are gone;
 * getImage, though const, fills them in again.
 */
#include "platform/engine/graphics/Texture.h"

#include "platform/engine/Log.h"

namespace morva {

Texture::Texture(Image image, std::string encoded) : Texture(std::move(image)) {
    // Bytes beside an empty image mean pixels let go, so an image without pixels must keep none.
    if (!m_image.pixels().empty()) {
        m_encoded = std::move(encoded);
    }
}

void Texture::setImage(Image image) {
    m_image = std::move(image);
    m_encoded = {};
    m_size = {static_cast<float>(m_image.getWidth()), static_cast<float>(m_image.getHeight())};
    m_texelSize = {1 / m_size.width, 1 / m_size.height};
    ++m_revision;
}

const Image& Texture::getImage() const {
    if (!holdsImage()) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(m_encoded.data());
        // The same bytes decoded before, so only a lack of memory can fail here.
        m_image = Image::decode({bytes, m_encoded.size()}).value_or(Image());
        if (m_image.pixels().empty()) {
            log("cannot decode the pixels of a texture of %.0f x %.0f again", m_size.width, m_size.height);
        }
    }
    return m_image;
}

void Texture::releaseImage() {
    if (!m_encoded.empty()) {
        m_image = Image();
    }
}

}  // namespace morva
