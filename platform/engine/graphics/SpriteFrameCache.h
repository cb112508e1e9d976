#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/engine/graphics/SpriteFrame.h"

namespace morva {

struct SpriteSheet;

// Sprite frames by name, read from property-list sheets. A sheet that is already loaded is passed over; one that
// cannot be read adds nothing and gives false, with a log line. Main thread only.
class SpriteFrameCache {
public:
    [[nodiscard]] static SpriteFrameCache& getInstance();

    // Without a texture file, it is the one that the sheet names, or else the sheet's namesake ending in ".png".
    bool addSpriteFramesWithFile(const std::string& sheetFile, const std::string& textureFile = {});
    bool addSpriteFramesWithData(std::string_view sheetData, const std::shared_ptr<Texture>& texture,
                                 const std::string& sheetName);

    // Null when there is none. Valid until the cache next changes.
    [[nodiscard]] const SpriteFrame* getSpriteFrameByName(std::string_view name) const;

    // Removes the frames that use the texture, and forgets the sheet.
    void removeSpriteFramesOfSheet(const std::shared_ptr<Texture>& texture, const std::string& sheetName);
    // Removes the sheets whose texture nothing outside the caches holds.
    void removeUnusedSpriteFrames();
    void removeAllSpriteFrames();
    [[nodiscard]] std::size_t size() const { return m_frames.size(); }

private:
    bool add(const SpriteSheet& sheet, const std::shared_ptr<Texture>& texture, const std::string& name);

    std::map<std::string, SpriteFrame, std::less<>> m_frames;
    std::map<std::string, std::weak_ptr<Texture>> m_sheets;
};

}  // namespace morva
