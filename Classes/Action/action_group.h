#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Classes/Action/ActionRecords.h"

class RomLoader;
struct GroupAssets;

// An asset group: the images, sprite sheets and actions of one .rom file. Game thread only.
// A load that fails is reported and still finishes; the group is then empty and not loaded.
class ActionGroupClass {
public:
    static constexpr int kDefaultGlyphSize = 30;

    ActionGroupClass();
    // Leaves the engine's caches alone: unload first.
    ~ActionGroupClass();
    ActionGroupClass(const ActionGroupClass&) = delete;
    ActionGroupClass& operator=(const ActionGroupClass&) = delete;

    // In font mode the raw images are pages that are cut into glyphs of the given size.
    void vLoad(const std::string& path, bool fontMode = false, int glyphWidth = kDefaultGlyphSize,
               int glyphHeight = kDefaultGlyphSize);
    // Also abandons a load in progress.
    void vUnload();

    // A thread reads the file; then each vLoadAsyncProcess takes a few chunks and the last one answers true.
    void vLoadAsyncActive(const std::string& path, bool fontMode = false, int glyphWidth = kDefaultGlyphSize,
                          int glyphHeight = kDefaultGlyphSize);
    bool vLoadAsyncProcess();
    // Each vUnloadAsyncProcess removes one item and the last one answers true. A load in progress is abandoned.
    void vUnLoadAsyncActive();
    bool vUnloadAsyncProcess();

    [[nodiscard]] bool IsLoaded() const { return m_loaded; }
    [[nodiscard]] const std::string& GetPath() const { return m_content->path; }
    [[nodiscard]] int GetGlyphWidth() const { return m_glyphWidth; }
    [[nodiscard]] int GetActionCount() const { return static_cast<int>(m_content->actions.size()); }
    [[nodiscard]] std::optional<int> FindAction(std::string_view name) const { return m_content->FindAction(name); }
    [[nodiscard]] std::shared_ptr<const GroupContent> GetContent() const { return m_content; }
    // Whether the sound commands of this group's steps are passed on.
    void SetSoundEnabled(bool enabled) { m_content->soundEnabled = enabled; }

    // An action or step out of range is reported; the outputs then stay, and the answer is that of an absent command.
    [[nodiscard]] int GetStepCount(int action) const;
    void vGetActionBaseXY(int action, float& x, float& y) const;
    // The scales are written only by a step that has one; the angle is 0 for a step that has none.
    void bGetMovingData(int action, int step, int& dx, int& dy, int& angle, bool& flag, int& scaleX, int& scaleY,
                        int& ticks) const;
    // The count of the step's loop mark: -1 for an endless loop, 0 without a mark.
    [[nodiscard]] int iGetActionRepeatTime(int action, int step) const;
    // The action that the step jumps to, or -1.
    [[nodiscard]] int iGetActionJumpAction(int action, int step) const;
    void vGetVectorXY(int action, int step, int& dx, int& dy) const;
    [[nodiscard]] int GetPictureIndex(int action, int step, int& ticks) const;

private:
    enum class LoadState { Idle, Reading, Parsing, UnloadingSheets, UnloadingImages, UnloadingActions };

    void StartLoading(const std::string& path, bool asynchronous, bool fontMode, int glyphWidth, int glyphHeight);
    // True when the load has ended, well or badly.
    bool Parse(int chunkLimit);

    [[nodiscard]] const ActionRecord* CheckedAction(int action, const char* operation) const;
    [[nodiscard]] const ActionStep* CheckedStep(int action, int step, const char* operation) const;

    std::shared_ptr<GroupContent> m_content;
    std::unique_ptr<GroupAssets> m_assets;
    std::unique_ptr<RomLoader> m_loader;  // during a load
    LoadState m_state = LoadState::Idle;
    bool m_loaded = false;
    int m_glyphWidth = 0;
};

enum class GlyphKind { Character = 10, Symbol = 11, SingleByte = 12 };

// The glyph number of a Big5 character within its kind. It is negative for the lead bytes 0x81 to 0xA0.
[[nodiscard]] int Big5Code(std::uint8_t lead, std::uint8_t trail, GlyphKind& kind);

// The hook hears the size in KiB of every file read.
void ActionGroupSetLoadingProcess(std::function<void(float kibibytes)> hook);
// The next load takes its steps and hit blocks from the same-numbered actions of this group.
void ActionGroupSetPathGroup(const ActionGroupClass* group);

// Over all loaded groups.
[[nodiscard]] int ActionGroupGetTotalImage();
[[nodiscard]] int ActionGroupGetTotalDDS();
[[nodiscard]] int ActionGroupGetTotalETC();
[[nodiscard]] std::int64_t ActionGroupGetTotalTextureSize();
