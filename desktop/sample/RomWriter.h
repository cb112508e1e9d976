// Writes .rom files chunk by chunk. Group.h is the convenient way in.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/sample/ByteWriter.h"
#include "desktop/sample/Canvas.h"

namespace sample {

// Sets a step up. Action numbers count from 0 here, as in the animation layer's functions.
struct Command {
    std::uint16_t code = 0;
    int a1 = 0;
    int a2 = 0;
    int a3 = 0;
    int a4 = 0;
};

// The steps from here to the LoopBack play so many more times; 0 is for ever.
[[nodiscard]] Command LoopMark(int count);
[[nodiscard]] Command LoopBack();
[[nodiscard]] Command JumpTo(int action);
[[nodiscard]] Command PlaySound(int id);
[[nodiscard]] Command SpawnChild(int action, int dx = 0, int dy = 0, int priorityAbove = 0);
// From 0 to 1.
[[nodiscard]] Command Opacity(float opacity);
[[nodiscard]] Command Scale(float x, float y);
[[nodiscard]] Command Angle(int degrees);
[[nodiscard]] Command Tint(Color color);

struct Step {
    int picture = 0;
    int ticks = 1;
    // The step lasts and moves so many times, from 1 to 256.
    int repeat = 1;
    int dx = 0;
    int dy = 0;
    bool mirrorX = false;
    bool mirrorY = false;
    bool hidden = false;
    std::vector<Command> commands;
};

// A hit circle, measured from the picture's anchor.
struct Block {
    int x = 0;
    int y = 0;
    int radius = 0;
    int id = 0;
};

struct RomPicture {
    int image = 0;
    int anchorX = 0;
    int anchorY = 0;
    std::vector<Block> blocks;
};

struct RomAction {
    static constexpr std::uint32_t kHeight = 4;
    static constexpr std::uint32_t kAdditive = 8;
    static constexpr std::uint32_t kMultiply = 16;

    std::string name;
    std::uint32_t flags = 0;
    int baseX = 0;
    int baseY = 0;
    std::vector<Step> steps;
    std::vector<RomPicture> pictures;
};

// Images and actions are numbered in the order in which they are added.
class RomWriter {
public:
    RomWriter();

    RomWriter& AddImage(const Canvas& canvas);
    RomWriter& AddSheetFrame(std::string_view frameName, int width, int height);
    // A sheet whose two files lie beside the .rom file.
    RomWriter& AddSheetFiles(std::string_view textureFile, std::string_view sheetFile);
    RomWriter& AddEmbeddedSheet(std::span<const std::uint8_t> imageFile, std::string_view name, std::string_view sheet);
    // Throws std::length_error for an action that the format cannot hold.
    RomWriter& AddAction(const RomAction& action);
    RomWriter& AddChunk(std::string_view tag, std::span<const std::uint8_t> data);

    [[nodiscard]] Bytes Finish() const;

private:
    ByteWriter m_file;
};

}  // namespace sample
