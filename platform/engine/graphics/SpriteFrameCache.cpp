/*
 * Keeps the frames of loaded sheets by name, and remembers which sheets were loaded. Both ways of
 * loading check the sheet's name, parse the text and end in one step that ties the frames to their
 * texture. The frames share ownership of the texture, while the list of sheets only observes it;
 * the search for unused sheets relies on that when it counts holders. A failed load leaves no name
 * behind, so it can be tried again.
 */
#include "platform/engine/graphics/SpriteFrameCache.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReadBounds.h"
#include "platform/engine/graphics/SpriteSheet.h"
#include "platform/engine/graphics/TextureCache.h"

namespace morva {
namespace {

std::optional<SpriteSheet> parseOrLog(std::string_view data, const std::string& name) {
    std::optional<SpriteSheet> sheet = SpriteSheet::parse(data);
    if (!sheet) {
        log("cannot load the sheet %s: %s", name.c_str(), data.empty() ? "it is empty" : "no list of frames");
    }
    return sheet;
}

// For "ui/menu.plist", a named "atlas.png" gives "ui/atlas.png", and no name gives "ui/menu.png".
std::string defaultTextureFile(const SpriteSheet& sheet, std::filesystem::path sheetFile) {
    return sheet.textureFileName.empty() ? sheetFile.replace_extension(".png")
                                         : sheetFile.replace_filename(sheet.textureFileName);
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetFile, const std::string& textureFile) {
    // Goes by the name alone, so a repeated call ignores a different texture file.
    if (m_sheets.contains(sheetFile)) {
        return true;
    }
    const OwnFile bytes = FileUtils::getInstance()->readWithCause(sheetFile, contentBound("a sprite sheet"));
    if (bytes.state != OwnFileState::Whole) {
        log("cannot load the sheet %s: %s", sheetFile.c_str(), bytes.cause.c_str());
        return false;
    }
    const auto sheet = parseOrLog(bytes.bytes, sheetFile);
    if (!sheet) {
        return false;
    }
    const std::string image = textureFile.empty() ? defaultTextureFile(*sheet, sheetFile) : textureFile;
    return add(*sheet, TextureCache::getInstance().addImage(image), sheetFile);
}

bool SpriteFrameCache::addSpriteFramesWithData(std::string_view sheetData, const std::shared_ptr<Texture>& texture,
                                               const std::string& sheetName) {
    if (m_sheets.contains(sheetName)) {
        return true;
    }
    const auto sheet = parseOrLog(sheetData, sheetName);
    return sheet && add(*sheet, texture, sheetName);
}

bool SpriteFrameCache::add(const SpriteSheet& sheet, const std::shared_ptr<Texture>& texture, const std::string& name) {
    // Checked before either map changes, so a refusal leaves the cache as it was.
    if (!texture) {
        log("cannot load the sheet %s: it has no texture", name.c_str());
        return false;
    }
    for (auto [frameName, frame] : sheet.frames) {
        frame.texture = texture;
        // A frame of the same name from an earlier sheet is replaced.
        m_frames.insert_or_assign(std::move(frameName), std::move(frame));
    }
    m_sheets[name] = texture;
    return true;
}

const SpriteFrame* SpriteFrameCache::getSpriteFrameByName(std::string_view name) const {
    const auto found = m_frames.find(name);
    return found == m_frames.end() ? nullptr : &found->second;
}

void SpriteFrameCache::removeSpriteFramesOfSheet(const std::shared_ptr<Texture>& texture,
                                                 const std::string& sheetName) {
    // No stored frame has a null texture, so a null one here removes no frames and only the
    // sheet's name goes.
    std::erase_if(m_frames, [&](const auto& entry) { return entry.second.texture == texture; });
    m_sheets.erase(sheetName);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // Walks a copy, because removal erases from m_sheets. The copied weak pointers don't add to
    // the count of holders.
    for (const auto& [name, weakTexture] : std::map(m_sheets)) {
        // Must be read before lock(), which adds a holder of its own. With 12 frames and the
        // texture cache, 13 holders mean that the sheet is unused; a sprite that also holds the
        // texture makes it 14.
        const long holders = weakTexture.use_count();
        const std::shared_ptr<Texture> texture = weakTexture.lock();
        const long frames =
            std::ranges::count(m_frames, texture, [](const auto& entry) { return entry.second.texture; });
        if (!texture || holders == frames + (TextureCache::getInstance().contains(*texture) ? 1 : 0)) {
            removeSpriteFramesOfSheet(texture, name);
        }
    }
}

void SpriteFrameCache::removeAllSpriteFrames() {
    m_frames.clear();
    m_sheets.clear();
}

}  // namespace morva
