// Loading and unloading a group, at once or over frames.
#include <limits>
#include <utility>

#include "Classes/Action/action_group.h"
#include "Classes/Action/action_group/RomLoader.h"
#include "Classes/Action/utils.h"
#include "platform/engine/graphics/SpriteFrameCache.h"
#include "platform/engine/graphics/TextureCache.h"

namespace {

// Limit for one call in the Parsing state. A file of 12 chunks, its end tag included, takes three
// calls: 5, 5 and 2.
constexpr int kChunksPerFrame = 5;
constexpr float kBytesPerKibibyte = 1024;

// Holds the counts of groups whose load succeeded, until their unload takes them off again.
TextureCounts g_totals;
std::function<void(float)> g_loadingHook;
// Shares ownership, so the lent content outlives its group object if that goes first.
std::shared_ptr<const GroupContent> g_pathGroup;

void AddToTotals(const TextureCounts& counts, int sign) {
    g_totals.images += sign * counts.images;
    g_totals.dds += sign * counts.dds;
    g_totals.etc += sign * counts.etc;
    g_totals.bytes += sign * counts.bytes;
}

void WithdrawFromTotals(GroupAssets& assets) {
    // The exchange leaves the group's share at zero, so a second unload, or one after a failed
    // load, subtracts nothing.
    AddToTotals(std::exchange(assets.counts, {}), -1);
}

void AnnounceFile(const RomLoader& loader) {
    // FileSize() waits for the read, so an asynchronous load calls this only after IsReading()
    // turned false. The hook gets kibibytes: 2048 bytes arrive as 2.0.
    if (g_loadingHook && loader.FileSize() > 0) {
        g_loadingHook(static_cast<float>(loader.FileSize()) / kBytesPerKibibyte);
    }
}

// These two are false when there is nothing left to remove.
bool RemoveSheet(GroupAssets& assets) {
    if (assets.sheets.empty()) {
        return false;
    }
    // This refers into the vector, so pop_back() must stay the last use of it.
    const GroupAssets::Sheet& sheet = assets.sheets.back();
    morva::SpriteFrameCache::getInstance().removeSpriteFramesOfSheet(sheet.texture, sheet.name);
    morva::TextureCache::getInstance().removeTexture(sheet.texture);
    assets.sheets.pop_back();
    return true;
}

bool RemoveImage(GroupContent& content) {
    if (content.images.empty()) {
        return false;
    }
    // Frames of a sheet are stored with a null texture; the sheet's own texture is removed by
    // RemoveSheet.
    if (const auto& texture = content.images.back().texture) {
        morva::TextureCache::getInstance().removeTexture(texture);
    }
    content.images.pop_back();
    return true;
}

}  // namespace

ActionGroupClass::ActionGroupClass()
    : m_content(std::make_shared<GroupContent>()), m_assets(std::make_unique<GroupAssets>()) {}

ActionGroupClass::~ActionGroupClass() = default;

void ActionGroupClass::StartLoading(const std::string& path, bool asynchronous, bool fontMode, int glyphWidth,
                                    int glyphHeight) {
    // The path must be set first, because the loader's constructor copies it from the content to
    // start the read.
    m_content->path = path;
    m_glyphWidth = glyphWidth;
    m_loader = std::make_unique<RomLoader>(*m_content, *m_assets,
                                           RomLoader::Options{asynchronous, fontMode, glyphWidth, glyphHeight});
    m_state = LoadState::Reading;
}

// Returns true when the load has ended, whether it succeeded or not; m_loaded tells the two apart.
bool ActionGroupClass::Parse(int chunkLimit) {
    const RomLoader::Progress progress = m_loader->Parse(chunkLimit, g_pathGroup.get());
    if (progress == RomLoader::Progress::Parsing) {
        return false;
    }
    // Dropped on success and on failure alike, so that a later load borrows no path unless a group
    // is set again.
    g_pathGroup.reset();
    if (progress == RomLoader::Progress::Failed) {
        // Takes out the sheets, images and actions that were added before the failure.
        vUnload();
        return true;
    }
    // The counts live in the loader, so they are copied before it is destroyed.
    m_assets->counts = m_loader->Counts();
    AddToTotals(m_assets->counts, 1);
    m_loader.reset();
    m_state = LoadState::Idle;
    m_loaded = true;
    return true;
}

void ActionGroupClass::vLoad(const std::string& path, bool fontMode, int glyphWidth, int glyphHeight) {
    if (m_loaded) {
        return;
    }
    if (m_state != LoadState::Idle) {
        REPORT_FAULT("[Error]");
        return;
    }
    StartLoading(path, false, fontMode, glyphWidth, glyphHeight);
    AnnounceFile(*m_loader);
    // With no practical chunk limit, this one call brings the load to its end.
    Parse(std::numeric_limits<int>::max());
}

void ActionGroupClass::vLoadAsyncActive(const std::string& path, bool fontMode, int glyphWidth, int glyphHeight) {
    if (m_state != LoadState::Idle) {
        REPORT_FAULT("[Error]");
    } else if (m_loaded) {
        // There is nothing to read, but the caller waits for an end.
        m_state = LoadState::Reading;
    } else {
        StartLoading(path, true, fontMode, glyphWidth, glyphHeight);
    }
}

bool ActionGroupClass::vLoadAsyncProcess() {
    switch (m_state) {
        case LoadState::Idle:
            return false;
        case LoadState::Reading:
            if (m_loaded) {
                m_state = LoadState::Idle;
            } else if (!m_loader->IsReading()) {
                // Parsing waits for the next call, so the frame that announces the file does no
                // parsing.
                AnnounceFile(*m_loader);
                m_state = LoadState::Parsing;
            }
            return m_loaded;
        case LoadState::Parsing:
            return Parse(kChunksPerFrame);
        default:
            if (!m_loaded) {
                REPORT_FAULT("[Error]");
            }
            return m_loaded;
    }
}

void ActionGroupClass::vUnload() {
    // Destroying the loader waits for a read that is still running, as the last future from
    // std::async does.
    m_loader.reset();
    // The state must be set before the loop: in Idle, vUnloadAsyncProcess() returns false without
    // end.
    m_state = LoadState::UnloadingSheets;
    while (!vUnloadAsyncProcess()) {
    }
}

void ActionGroupClass::vUnLoadAsyncActive() {
    if (m_state != LoadState::Idle) {
        REPORT_FAULT("[Error]");
    }
    m_loader.reset();
    m_state = LoadState::UnloadingSheets;
}

// Removes at most one item per call, and one further call closes each stage. With 2 sheets, 3
// images and 4 actions, the calls are 3 + 4 + 5 = 12, and only the twelfth returns true.
bool ActionGroupClass::vUnloadAsyncProcess() {
    switch (m_state) {
        case LoadState::Idle:
            return false;
        case LoadState::UnloadingSheets:
            if (!RemoveSheet(*m_assets)) {
                m_state = LoadState::UnloadingImages;
            }
            return false;
        case LoadState::UnloadingImages:
            if (!RemoveImage(*m_content)) {
                WithdrawFromTotals(*m_assets);
                m_state = LoadState::UnloadingActions;
            }
            return false;
        case LoadState::UnloadingActions:
            if (!m_content->actions.empty()) {
                m_content->actions.pop_back();
                return false;
            }
            m_loaded = false;
            m_state = LoadState::Idle;
            return true;
        default:
            REPORT_FAULT("[Error]");
            return false;
    }
}

void ActionGroupSetLoadingProcess(std::function<void(float)> hook) {
    g_loadingHook = std::move(hook);
}

// Set this before the load that should borrow. The group is not tied to a certain loader:
// whichever load ends next clears it. Null withdraws it.
void ActionGroupSetPathGroup(const ActionGroupClass* group) {
    g_pathGroup = group != nullptr ? group->GetContent() : nullptr;
}

int ActionGroupGetTotalImage() {
    return g_totals.images;
}

int ActionGroupGetTotalDDS() {
    return g_totals.dds;
}

int ActionGroupGetTotalETC() {
    return g_totals.etc;
}

std::int64_t ActionGroupGetTotalTextureSize() {
    return g_totals.bytes;
}
