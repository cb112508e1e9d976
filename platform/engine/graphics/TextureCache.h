#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/graphics/Texture.h"

namespace morva {

// Textures by key. One that is removed lives on for those who still hold it. Main thread only.
//
// What the cached textures hold together is bounded by image.maxHeldPixels, counted in 64 bits. A picture that would
// pass it first makes the cache let go of the textures that nothing else holds; past that it is refused, with a line
// that names it, and its caller is given none, as for a missing picture.
class TextureCache {
public:
    static constexpr char kMaxHeldPixelsSetting[] = "image.maxHeldPixels";
    static constexpr std::int64_t kDefaultMaxHeldPixels = 256LL << 20;

    [[nodiscard]] static TextureCache& getInstance();
    [[nodiscard]] static std::int64_t maxHeldPixels();

    // Loads the file once; its full path is the key. Null, with a log line, when it cannot be read or kept.
    std::shared_ptr<Texture> addImage(const std::string& file);
    // A key that is taken keeps its texture, which is returned. Null, with a log line, when it cannot be kept.
    std::shared_ptr<Texture> addImage(Image image, const std::string& key);
    // A texture that is kept by no key, so that it goes with its last user, and is counted while it lives. Null, and
    // the refusal says why, when it cannot be held.
    std::shared_ptr<Texture> addUnkeyed(Image image, std::string* refusal);
    // Why the picture of the bytes, by what its header claims, cannot be held; nothing when it can or is unreadable.
    std::optional<std::string> refusalOf(std::span<const std::uint8_t> encoded);
    // Also finds a file's texture by its relative path. Null when there is none.
    [[nodiscard]] std::shared_ptr<Texture> getTextureForKey(const std::string& key) const;
    [[nodiscard]] bool contains(const Texture& texture) const;

    void removeTexture(const std::shared_ptr<Texture>& texture);
    // Those of the files below a folder of that name, wherever it was found. The name ends in "/".
    void removeTexturesOfFolder(const std::string& folder);
    void removeUnusedTextures();
    void removeAllTextures() { m_textures.clear(); }
    [[nodiscard]] std::size_t size() const { return m_textures.size(); }
    // The pixels of the cached and the living unkeyed textures, whether their image or a renderer's copy holds them.
    [[nodiscard]] std::int64_t heldPixels() const;

private:
    // Lets go of textures that only the cache holds until `pixels` more fit; why they do not, when they cannot.
    std::optional<std::string> makeRoomFor(std::int64_t pixels);

    std::map<std::string, std::shared_ptr<Texture>, std::less<>> m_textures;
    std::vector<std::weak_ptr<Texture>> m_unkeyed;
};

}  // namespace morva
