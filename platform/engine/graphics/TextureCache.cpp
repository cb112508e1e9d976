#include "platform/engine/graphics/TextureCache.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"

namespace morva {

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

std::shared_ptr<Texture> TextureCache::addImage(const std::string& file) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        log("cannot load the image %s: no such file", file.c_str());
        return nullptr;
    }
    if (const auto found = m_textures.find(path); found != m_textures.end()) {
        return found->second;
    }
    std::string bytes = FileUtils::getInstance()->getStringFromFile(path);
    const std::span<const std::uint8_t> encoded(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::string refusal;
    std::optional<Image> image = Image::decode(encoded, &refusal);
    if (!image) {
        log("cannot load the image %s: %s", file.c_str(), refusal.c_str());
        return nullptr;
    }
    if (Image::decodingDependsOnSettings(encoded)) {
        bytes = {};
    }
    // Kept, so that the decoded pixels need not be while a renderer holds its copy.
    return m_textures[path] = Texture::create(std::move(*image), std::move(bytes));
}

std::shared_ptr<Texture> TextureCache::addImage(Image image, const std::string& key) {
    std::shared_ptr<Texture>& texture = m_textures[key];
    if (!texture) {
        texture = Texture::create(std::move(image));
    }
    return texture;
}

std::shared_ptr<Texture> TextureCache::getTextureForKey(const std::string& key) const {
    auto found = m_textures.find(key);
    if (found == m_textures.end()) {
        found = m_textures.find(FileUtils::getInstance()->fullPathForFilename(key));
    }
    return found == m_textures.end() ? nullptr : found->second;
}

void TextureCache::removeTexture(const std::shared_ptr<Texture>& texture) {
    std::erase_if(m_textures, [&](const auto& entry) { return entry.second == texture; });
}

void TextureCache::removeTexturesOfFolder(const std::string& folder) {
    std::erase_if(m_textures,
                  [step = "/" + folder](const auto& entry) { return entry.first.find(step) != std::string::npos; });
}

void TextureCache::removeUnusedTextures() {
    std::erase_if(m_textures, [](const auto& entry) { return entry.second.use_count() == 1; });
}

bool TextureCache::contains(const Texture& texture) const {
    return std::ranges::any_of(m_textures, [&](const auto& entry) { return entry.second.get() == &texture; });
}

}  // namespace morva
