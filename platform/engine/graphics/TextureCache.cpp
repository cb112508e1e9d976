/*
 * Loads pictures from files, shares them by key, and admits each new one through makeRoomFor,
 * which weighs it against one budget of pixels. The map owns the keyed textures, while the unkeyed
 * ones are watched through weak pointers, and both count by their size. A use count of 1 means
 * that the map alone holds a texture, which is what lets it be dropped. A file meets the budget
 * twice: by its header before decoding, and by its real size after.
 */
#include "platform/engine/graphics/TextureCache.h"

#include <algorithm>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReadBounds.h"
#include "platform/engine/Settings.h"

namespace morva {

namespace {

// Reads the size, not the image, as the size outlasts pixels that were let go.
std::int64_t pixelsOf(const Texture& texture) {
    const Size size = texture.getSize();
    return static_cast<std::int64_t>(size.width) * static_cast<std::int64_t>(size.height);
}

}  // namespace

std::int64_t TextureCache::maxHeldPixels() {
    return Settings::number(kMaxHeldPixelsSetting, kDefaultMaxHeldPixels, Settings::kMostHeldBytes / 4);
}

std::int64_t TextureCache::heldPixels() const {
    std::int64_t held = 0;
    for (const auto& entry : m_textures) {
        held += pixelsOf(*entry.second);
    }
    for (const std::weak_ptr<Texture>& unkeyed : m_unkeyed) {
        if (const std::shared_ptr<Texture> texture = unkeyed.lock()) {
            held += pixelsOf(*texture);
        }
    }
    return held;
}

// The refusal pointer must not be null, since it is written without a test when there is no room.
std::shared_ptr<Texture> TextureCache::addUnkeyed(Image image, std::string* refusal) {
    if (std::optional<std::string> refused = makeRoomFor(std::int64_t{image.getWidth()} * image.getHeight())) {
        *refusal = std::move(*refused);
        return nullptr;
    }
    auto texture = Texture::create(std::move(image));
    m_unkeyed.push_back(texture);
    return texture;
}

std::optional<std::string> TextureCache::refusalOf(std::span<const std::uint8_t> encoded) {
    // One past a picture's own budget is left to the decoder's refusal, which says so.
    const std::optional<std::int64_t> claimed = Image::claimedPixels(encoded);
    if (!claimed || *claimed > Image::maxPixels(Image::Origin::Content)) {
        return std::nullopt;
    }
    // This does more than ask: it may already drop unused textures to make the room.
    return makeRoomFor(*claimed);
}

std::optional<std::string> TextureCache::makeRoomFor(std::int64_t pixels) {
    const std::int64_t most = maxHeldPixels();
    // Each picture is within 2^28 pixels and the budget within 2^30, so no difference here overflows.
    const auto fits = [&](std::int64_t held) { return pixels <= most - std::min(held, most); };
    // Ended unkeyed textures leave the list only here; without this it would grow with each
    // addUnkeyed.
    std::erase_if(m_unkeyed, [](const std::weak_ptr<Texture>& texture) { return texture.expired(); });
    std::int64_t held = heldPixels();
    // Goes in key order, not by age or size, and stops as soon as the picture fits. With a budget
    // of 100, 90 held and 30 wanted, dropping an unused 15 leaves 75, which is still too much;
    // dropping an unused 10 more leaves 65, and the rest stay.
    for (auto entry = m_textures.begin(); !fits(held) && entry != m_textures.end();) {
        if (entry->second.use_count() == 1) {
            // Subtracted before the erase, which ends the texture and makes this iterator invalid.
            held -= pixelsOf(*entry->second);
            entry = m_textures.erase(entry);
        } else {
            ++entry;
        }
    }
    if (fits(held)) {
        return std::nullopt;
    }
    // Textures dropped above stay dropped even though the picture is refused.
    return formatText("it has %lld pixels, and the pictures in use take %lld of the %lld of %s",
                      static_cast<long long>(pixels), static_cast<long long>(held), static_cast<long long>(most),
                      kMaxHeldPixelsSetting);
}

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
    OwnFile read = FileUtils::getInstance()->readWithCause(path, pictureBound());
    if (read.state != OwnFileState::Whole) {
        log("cannot load the image %s: %s", file.c_str(), read.cause.c_str());
        return nullptr;
    }
    std::string bytes = std::move(read.bytes);
    const std::span<const std::uint8_t> encoded(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::string refusal;
    std::optional<Image> image;
    // Measured first, so that the pixels of a picture that cannot be kept are never made.
    refusal = refusalOf(encoded).value_or("");
    if (refusal.empty()) {
        image = Image::decode(encoded, &refusal);
    }
    if (image && refusal.empty()) {
        // What the header claims is what is decoded, but the budget counts what is kept.
        refusal = makeRoomFor(std::int64_t{image->getWidth()} * image->getHeight()).value_or("");
    }
    if (!image || !refusal.empty()) {
        log("cannot load the image %s: %s", file.c_str(), refusal.c_str());
        return nullptr;
    }
    // The span looks into the bytes, so this has to be asked before they are dropped or moved. A
    // texture given no bytes keeps its pixels when releaseImage is called.
    if (Image::decodingDependsOnSettings(encoded)) {
        bytes = {};
    }
    // Kept, so that the decoded pixels need not be while a renderer holds its copy.
    return m_textures[path] = Texture::create(std::move(*image), std::move(bytes));
}

std::shared_ptr<Texture> TextureCache::addImage(Image image, const std::string& key) {
    // Looked up before the budget is asked, so that a repeated key evicts nothing; the image
    // passed in is then discarded.
    if (const auto found = m_textures.find(key); found != m_textures.end()) {
        return found->second;
    }
    if (const std::optional<std::string> refusal = makeRoomFor(std::int64_t{image.getWidth()} * image.getHeight())) {
        log("cannot keep the image %s: %s", key.c_str(), refusal->c_str());
        return nullptr;
    }
    return m_textures[key] = Texture::create(std::move(image));
}

std::shared_ptr<Texture> TextureCache::getTextureForKey(const std::string& key) const {
    auto found = m_textures.find(key);
    // The key is tried as it stands first, so a plain key needs no file search.
    if (found == m_textures.end()) {
        found = m_textures.find(FileUtils::getInstance()->fullPathForFilename(key));
    }
    return found == m_textures.end() ? nullptr : found->second;
}

void TextureCache::removeTexture(const std::shared_ptr<Texture>& texture) {
    std::erase_if(m_textures, [&](const auto& entry) { return entry.second == texture; });
}

void TextureCache::removeTexturesOfFolder(const std::string& folder) {
    // The leading slash makes the match start at a whole folder name: "icons/" takes
    // "/res/icons/a.png" but not "/res/bigicons/a.png".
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
