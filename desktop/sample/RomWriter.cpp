/*
 * Serialises images, sheets and actions as a sequence of chunks, each an eight-character tag, a
 * 32-bit size and the data. The constructor writes the opening chunk, the Add methods append to
 * one buffer, and Finish returns a copy with the closing chunk. Pictures name their images by
 * index, so images have to be added in the order of those indexes. The free functions build the
 * commands that a step carries, converting readable units into the stored ones.
 */
#include "desktop/sample/RomWriter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sample {
namespace {

enum Code : std::uint16_t {
    kEntry = 0,
    kLoopMark = 1,
    kLoopBack = 2,
    kJump = 6,
    kSound = 9,
    kChild = 10,
    kOpacity = 14,
    kScale = 15,
    kAngle = 16,
    kColor = 17,
};

constexpr std::size_t kLongestName = 20;
constexpr std::size_t kMostSteps = 256;
constexpr std::size_t kMostPictures = 255;
// The ticks share a word with the picture number and have its low byte.
constexpr int kLongestStep = 255;
constexpr int kParentPriority = 32000;
constexpr float kScaleUnit = 64;
constexpr int kColorUnit = 128;
constexpr int kHiddenBit = 1 << 13;
constexpr int kMirrorYBit = 1 << 14;
constexpr int kMirrorXBit = 1 << 15;

int Rounded(float value) {
    return static_cast<int>(std::lround(value));
}

void Write(ByteWriter& data, const Command& command) {
    for (const int word : {static_cast<int>(command.code), command.a1, command.a2, command.a3, command.a4}) {
        data.Number<std::uint16_t>(word);
    }
}

// The step's commands come first and the kEntry record closes them, so a step without commands is
// that record alone.
Bytes StepRecord(const Step& step) {
    ByteWriter data;
    for (const Command& command : step.commands) {
        Write(data, command);
    }
    const int flags =
        (step.hidden ? kHiddenBit : 0) | (step.mirrorY ? kMirrorYBit : 0) | (step.mirrorX ? kMirrorXBit : 0);
    // Ticks 4 and picture 3 give 3 * 256 + 4 = 772. The mask confines the repeat count to the low
    // byte, so a repeat of -1 becomes 255 and leaves the flag bits alone.
    Write(data, {kEntry, step.ticks | step.picture << 8, (step.repeat & 0xFF) | flags, step.dx, step.dy});
    return data.Data();
}

Bytes BlockRecord(const std::vector<Block>& blocks) {
    ByteWriter data;
    for (const Block& block : blocks) {
        // Converts a centre and radius into a corner and a side: radius 12 around 0, 0 gives -12,
        // -12 and 24.
        for (const int word : {block.x - block.radius, block.y - block.radius, 2 * block.radius, 0, block.id}) {
            data.Number<std::uint16_t>(word);
        }
    }
    return data.Data();
}

ByteWriter& WriteName(ByteWriter& data, std::string_view name) {
    // The stored length counts the closing zero: "a.png" is written as 6, its five characters and
    // a zero byte.
    return data.Number<std::uint32_t>(name.size() + 1).Text(name).Number<std::uint8_t>(0);
}

// Throws std::length_error for the first limit that is broken. AddAction calls it before appending
// anything, so a refused action leaves no partial chunks behind.
void CheckLimits(const RomAction& action) {
    const auto require = [&](bool holds, const char* cause) {
        if (!holds) {
            throw std::length_error("cannot write the action " + action.name + ": " + cause);
        }
    };
    require(action.name.size() <= kLongestName, "its name has more than 20 characters");
    require(action.steps.size() <= kMostSteps, "it has more than 256 steps");
    require(action.pictures.size() <= kMostPictures, "it has more than 255 pictures");
    require(std::ranges::none_of(action.steps, [](const Step& step) { return step.ticks > kLongestStep; }),
            "a step lasts more than 255 ticks");
}

}  // namespace

Command LoopMark(int count) {
    return {.code = kLoopMark, .a1 = count};
}

Command LoopBack() {
    return {.code = kLoopBack};
}

// Action numbers are stored one higher, so action 0 is written as 1.
Command JumpTo(int action) {
    return {.code = kJump, .a4 = action + 1};
}

Command PlaySound(int id) {
    return {.code = kSound, .a3 = id};
}

Command SpawnChild(int action, int dx, int dy, int priorityAbove) {
    // The action number, again one higher, sits in the upper byte: action 3 becomes 4 * 256 =
    // 1024. It can be 254 at most to fit into the 16-bit word.
    return {kChild, (action + 1) << 8, kParentPriority + priorityAbove, dx, dy};
}

Command Opacity(float opacity) {
    // Values outside 0 to 1 are clamped; 0.5 becomes 64 and 1 becomes 128.
    return {.code = kOpacity, .a1 = Rounded(std::clamp(opacity, 0.0F, 1.0F) * kColorUnit)};
}

Command Scale(float x, float y) {
    // Stored in 64ths: 1 becomes 64 and 1.5 becomes 96. There is no clamping here.
    return {.code = kScale, .a1 = Rounded(x * kScaleUnit), .a2 = Rounded(y * kScaleUnit)};
}

Command Angle(int degrees) {
    constexpr int kFullTurn = 360;
    // The remainder of a negative number is negative in C++, so a turn is added before the second
    // remainder: -90 becomes 270, and 360 becomes 0.
    return {.code = kAngle, .a1 = (degrees % kFullTurn + kFullTurn) % kFullTurn};
}

Command Tint(Color color) {
    // A channel as high as white's gives 128 and lower ones round down. The colour's alpha is not
    // stored.
    const auto factor = [](std::uint8_t channel) { return channel * kColorUnit / kWhite.red; };
    return {kColor, factor(color.red), factor(color.green), factor(color.blue)};
}

RomWriter::RomWriter() {
    m_file.Text("ACT_MV2D").Number<std::uint32_t>(0);
}

RomWriter& RomWriter::AddImage(const Canvas& canvas) {
    ByteWriter data;
    data.Number<std::uint8_t>(0);
    for (const int size : {canvas.Width(), canvas.Height(), canvas.Width(), canvas.Height()}) {
        data.Number<std::int32_t>(size);
    }
    // The size covers the 17 bytes of data above plus the pixels. Writing the parts straight into
    // the file avoids joining them in a buffer first, as AddChunk would require.
    m_file.Text("TGA_OPGL").Number<std::uint32_t>(data.Data().size() + canvas.Bytes().size());
    m_file.Raw(data.Data()).Raw(canvas.Bytes());
    return *this;
}

RomWriter& RomWriter::AddSheetFrame(std::string_view frameName, int width, int height) {
    // The name has neither a length nor a closing zero; it fills the chunk after the first eight
    // bytes.
    return AddChunk("PACK_IMG",
                    ByteWriter().Number<std::int32_t>(width).Number<std::int32_t>(height).Text(frameName).Data());
}

RomWriter& RomWriter::AddSheetFiles(std::string_view textureFile, std::string_view sheetFile) {
    ByteWriter data;
    data.Number<std::uint8_t>(0);
    WriteName(data, textureFile);
    return AddChunk("PACK_TEX", WriteName(data, sheetFile).Data());
}

RomWriter& RomWriter::AddEmbeddedSheet(std::span<const std::uint8_t> imageFile, std::string_view name,
                                       std::string_view sheet) {
    ByteWriter data;
    data.Number<std::uint32_t>(imageFile.size()).Raw(imageFile);
    // The name ends with a zero that its length includes, while the sheet has just its length.
    return AddChunk("PACK_DAT", WriteName(data, name).Number<std::uint32_t>(sheet.size()).Text(sheet).Data());
}

RomWriter& RomWriter::AddAction(const RomAction& action) {
    CheckLimits(action);
    std::string name = action.name;
    // Pads the name with zeros to 21 bytes, and one more zero follows below, so the header chunk
    // is 42 bytes long for any name.
    name.resize(kLongestName + 1);
    ByteWriter header;
    header.Number<std::uint32_t>(action.flags).Number<std::int32_t>(action.baseX).Number<std::int32_t>(action.baseY);
    header.Number<std::int32_t>(action.steps.size()).Number<std::int32_t>(action.pictures.size());
    AddChunk("ACT_DATA", header.Text(name).Number<std::uint8_t>(0).Data());
    for (const Step& step : action.steps) {
        AddChunk("ACT_STEP", StepRecord(step));
    }
    for (const RomPicture& picture : action.pictures) {
        ByteWriter data;
        data.Number<std::int16_t>(picture.anchorX).Number<std::int16_t>(picture.anchorY);
        data.Number<std::uint16_t>(picture.image).Number<std::uint8_t>(picture.blocks.size()).Number<std::uint8_t>(0);
        AddChunk("ACT_PICT", data.Data());
        // Follows its picture even without blocks, then with a size of 0, so pictures and block
        // lists stay paired.
        AddChunk("ACT_HITS", BlockRecord(picture.blocks));
    }
    return *this;
}

RomWriter& RomWriter::AddChunk(std::string_view tag, std::span<const std::uint8_t> data) {
    m_file.Text(tag).Number<std::uint32_t>(data.size()).Raw(data);
    return *this;
}

Bytes RomWriter::Finish() const {
    // The closing chunk goes into the copy alone, so the writer itself can still take more chunks.
    const Bytes end = ByteWriter().Text("FILE_END").Number<std::uint32_t>(0).Data();
    // A file has megabytes of pixels, which are to be copied only once.
    Bytes file;
    file.reserve(m_file.Data().size() + end.size());
    file.insert(file.end(), m_file.Data().begin(), m_file.Data().end());
    file.insert(file.end(), end.begin(), end.end());
    return file;
}

}  // namespace sample
