#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/engine/graphics/Texture.h"

namespace morva {

// Textures by key. One that is removed lives on for those who still hold it. Main thread only.
class TextureCache {
public:
    [[nodiscard]] static TextureCache& getInstance();

    // Loads the file once; its full path is the key. Null, with a log line, when it cannot be read.
    std::shared_ptr<Texture> addImage(const std::string& file);
    // A key that is taken keeps its texture, which is returned.
    std::shared_ptr<Texture> addImage(Image image, const std::string& key);
    // Also finds a file's texture by its relative path. Null when there is none.
    [[nodiscard]] std::shared_ptr<Texture> getTextureForKey(const std::string& key) const;
    [[nodiscard]] bool contains(const Texture& texture) const;

    void removeTexture(const std::shared_ptr<Texture>& texture);
    // Those of the files below a folder of that name, wherever it was found. The name ends in "/".
    void removeTexturesOfFolder(const std::string& folder);
    void removeUnusedTextures();
    void removeAllTextures() { m_textures.clear(); }
    [[nodiscard]] std::size_t size() const { return m_textures.size(); }

private:
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> m_textures;
};

}  // namespace morva
