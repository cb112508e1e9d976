// What a loaded .rom file consists of.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/Action/ActionTypes.h"

namespace morva {
class Texture;
}

enum class StepCode : std::uint16_t {
    Entry = 0,
    LoopMark = 1,
    LoopBack = 2,
    Jump = 6,
    Sound = 9,
    Child = 10,
    Opacity = 14,
    Scale = 15,
    Angle = 16,
    Color = 17,
};

// A step's scale is counted in these parts of 1.
inline constexpr std::int16_t kStepScaleUnit = 64;

// Sets a step up. What the operands mean depends on the code.
struct StepCommand {
    StepCode code = StepCode::Entry;
    std::uint16_t a1 = 0;
    std::uint16_t a2 = 0;
    std::int16_t a3 = 0;
    std::int16_t a4 = 0;
};

// What a step shows, how it moves and how long it lasts.
struct StepEntry {
    std::uint8_t ticks = 0;
    std::uint8_t picture = 0;
    std::uint8_t repeat = 0;  // 0 counts as 256
    bool hidden = false;
    bool mirrorX = false;
    bool mirrorY = false;
    std::int16_t dx = 0;
    std::int16_t dy = 0;
};

struct ActionStep {
    std::vector<StepCommand> commands;
    StepEntry entry;
};

struct ActionPicture {
    // The hot spot, in pixels from the image's top left and as the engine's anchor point.
    std::int16_t anchorX = 0;
    std::int16_t anchorY = 0;
    float anchorU = 0;
    float anchorV = 0;
    std::uint16_t image = 0;
    std::vector<HitBlock> blocks;
};

// One named animation. It has at least one step.
struct ActionRecord {
    static constexpr std::uint32_t kHeightFlag = 4;
    static constexpr std::uint32_t kAdditiveFlag = 8;
    static constexpr std::uint32_t kMultiplyFlag = 16;

    std::string name;
    std::uint32_t flags = 0;
    float baseX = 0;
    float baseY = 0;
    std::vector<ActionStep> steps;
    std::vector<ActionPicture> pictures;
};

enum class ImageKind { Raw = 0, Dds = 1, Etc = 2, SheetFrame = 3 };

struct ActionImage {
    ImageKind kind = ImageKind::Raw;
    // The used size; the texture may be larger.
    int width = 0;
    int height = 0;
    std::shared_ptr<morva::Texture> texture;  // none for a sheet frame
    std::string frameName;                    // only for a sheet frame
};

// The part of a group that slots read. They share it, so a group that goes away under a slot leaves nothing dangling.
struct GroupContent {
    static constexpr int kMaxImages = 5942;

    std::string path;
    std::vector<std::shared_ptr<const ActionRecord>> actions;
    std::vector<ActionImage> images;
    bool soundEnabled = true;

    // The first action of that name.
    [[nodiscard]] std::optional<int> FindAction(std::string_view name) const;
};
