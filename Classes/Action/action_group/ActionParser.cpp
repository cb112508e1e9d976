/*
 * Builds an ActionRecord from a header and the step and picture records that follow it.
 * ParseAction reads them strictly in file order, since each record starts where the one before it
 * ended, and ties each picture to an image the group already holds. BorrowPath can afterwards
 * replace the steps and hit blocks with those of another group's action. Malformed data throws
 * RomError, while content that breaks a limit or does not fit is reported through UtilsAssert.
 */
#include "Classes/Action/action_group/ActionParser.h"

#include "Classes/Action/utils.h"
#include "platform/engine/Log.h"

namespace {

// The fields read take 41 bytes, five of 4 and the name's 21; the remaining 7 are not looked at.
constexpr std::size_t kActionHeaderSize = 48;
constexpr std::size_t kNameSize = 21;
constexpr std::size_t kPictureHeaderSize = 8;
constexpr int kMaxSteps = 256;
constexpr int kPictureLimit = 256;
constexpr std::uint16_t kNoImage = 65535;
constexpr std::uint16_t kHiddenBit = 1U << 13;
constexpr std::uint16_t kMirrorYBit = 1U << 14;
constexpr std::uint16_t kMirrorXBit = 1U << 15;

// Big5 texts.
constexpr const char* kNoSuchPathAction = "\xB0\xCA\xA7\x40\xBD\x73\xB8\xB9\xBC\xC6\xA4\xA3\xB2\xC5";  // 動作編號數不符
constexpr const char* kTooFewPictures = "\xA5\xBB\xA8\xAD\xB9\xCF\xA7\xCE\xB1\x69\xA4\xA3\xB0\xF7";  // 本身圖形張不夠
constexpr const char* kNoSuchPathPicture = "\xB9\xCF\xB1\x69\xA4\xA3\xB2\xC5";                       // 圖張不符

// A header may leave out its last fields, which are then 0.
std::string Padded(std::string_view header, std::size_t size) {
    // A longer header is refused rather than cut, as its extra fields would be lost unnoticed.
    if (header.size() > size) {
        throw RomError(morva::formatText("has a header of %zu bytes where %zu fit", header.size(), size));
    }
    std::string padded(header);
    padded.resize(size);
    return padded;
}

std::string_view TakeRecord(RomReader& file) {
    // The tag is skipped without being compared with anything.
    file.Take(kRomTagSize);
    return file.TakeCounted();
}

// Two values are packed into a1: 0x0305 means picture 3 for 5 ticks. In a2 the low byte is the
// repeat count and the top three bits are flags, so 0x8002 means repeat 2 and mirrored in x.
StepEntry EntryOf(const StepCommand& command) {
    return {.ticks = static_cast<std::uint8_t>(command.a1),
            .picture = static_cast<std::uint8_t>(command.a1 >> 8),
            .repeat = static_cast<std::uint8_t>(command.a2),
            .hidden = (command.a2 & kHiddenBit) != 0,
            .mirrorX = (command.a2 & kMirrorXBit) != 0,
            .mirrorY = (command.a2 & kMirrorYBit) != 0,
            .dx = command.a3,
            .dy = command.a4};
}

ActionStep ParseStep(RomReader record) {
    ActionStep step;
    while (record.Left() > 0) {
        // Braces guarantee that the reads happen from left to right, which the file order needs;
        // function arguments would not. A command takes 10 bytes.
        const StepCommand command{static_cast<StepCode>(record.Read<std::uint16_t>()), record.Read<std::uint16_t>(),
                                  record.Read<std::uint16_t>(), record.Read<std::int16_t>(),
                                  record.Read<std::int16_t>()};
        if (command.code == StepCode::Entry) {
            // The entry closes the step, and bytes after it in the record are ignored.
            step.entry = EntryOf(command);
            return step;
        }
        step.commands.push_back(command);
    }
    throw RomError("has a step without an entry");
}

// The file gives the bounding square of the circle.
HitBlock ParseBlock(RomReader& record) {
    // A square at -10, -20 with side 30 gives radius 15 and centre 5, -5. The fourth value is read
    // only to get past it to the last one.
    const auto left = record.Read<std::int16_t>();
    const auto top = record.Read<std::int16_t>();
    const auto radius = static_cast<std::int16_t>(record.Read<std::int16_t>() / 2);
    record.Read<std::int16_t>();
    return {static_cast<std::int16_t>(left + radius), static_cast<std::int16_t>(top + radius), radius,
            record.Read<std::uint16_t>()};
}

ActionPicture ParsePicture(RomReader& file) {
    const std::string bytes = Padded(TakeRecord(file), kPictureHeaderSize);
    RomReader header(bytes);
    ActionPicture picture{.anchorX = header.Read<std::int16_t>(),
                          .anchorY = header.Read<std::int16_t>(),
                          .image = header.Read<std::uint16_t>()};
    picture.blocks.resize(header.Read<std::uint8_t>());
    file.Take(kRomTagSize);
    const auto length = file.Read<std::uint32_t>();
    // Without blocks the length is read but no bytes are taken, so the next record must follow
    // directly.
    RomReader record(file.Take(picture.blocks.empty() ? 0 : length));
    for (HitBlock& block : picture.blocks) {
        block = ParseBlock(record);
    }
    return picture;
}

// A picture may name only an image that came before it; any other stands for image 0.
void BindToImage(ActionPicture& picture, const std::vector<ActionImage>& images) {
    // Also turns kNoImage into 0. With no images at all the anchors keep their defaults.
    if (picture.image >= images.size()) {
        picture.image = 0;
    }
    if (images.empty()) {
        return;
    }
    const ActionImage& image = images[picture.image];
    // Guards the divisions. V runs against Y: an anchor 10 down an image 40 high gives 1 - 0.25 =
    // 0.75.
    if (image.width > 0 && image.height > 0) {
        picture.anchorU = picture.anchorX / static_cast<float>(image.width);
        picture.anchorV = 1 - picture.anchorY / static_cast<float>(image.height);
    }
}

}  // namespace

std::optional<ActionRecord> ParseAction(std::string_view header, RomReader& file, const GroupContent& group,
                                        const char* operation) {
    const std::string bytes = Padded(header, kActionHeaderSize);
    RomReader fields(bytes);
    ActionRecord action{.flags = fields.Read<std::uint32_t>(),
                        .baseX = static_cast<float>(fields.Read<std::int32_t>()),
                        .baseY = static_cast<float>(fields.Read<std::int32_t>())};
    const auto stepCount = fields.Read<std::int32_t>();
    const auto pictureCount = fields.Read<std::int32_t>();
    action.name = UpToZero(fields.Take(kNameSize));
    if (stepCount < 1 || stepCount > kMaxSteps || pictureCount < 0) {
        throw RomError(morva::formatText("has an action of %d steps and %d pictures", stepCount, pictureCount));
    }
    // Gives up before any step or picture is read, so the action's records are still ahead in the
    // file.
    if (pictureCount >= kPictureLimit) {
        UtilsAssert(__FILE__, operation, __LINE__, "picture is to much (%s) (%d<%d)", group.path.c_str(), pictureCount,
                    kPictureLimit);
        return std::nullopt;
    }
    for (int step = 0; step < stepCount; ++step) {
        action.steps.push_back(ParseStep(RomReader(TakeRecord(file))));
    }
    for (int number = 0; number < pictureCount; ++number) {
        ActionPicture& picture = action.pictures.emplace_back(ParsePicture(file));
        // Only reports; the action is kept, and BindToImage then replaces an image number that the
        // group does not have.
        if (picture.image >= GroupContent::kMaxImages && picture.image != kNoImage) {
            UtilsAssert(__FILE__, operation, __LINE__, "pic index error ! %s-%s-%d : %d ", group.path.c_str(),
                        action.name.c_str(), number, picture.image);
        }
        BindToImage(picture, group.images);
    }
    return action;
}

void BorrowPath(ActionRecord& action, std::size_t number, const GroupContent& pathGroup, const char* operation) {
    if (number >= pathGroup.actions.size()) {
        UtilsAssert(__FILE__, operation, __LINE__, "%s", kNoSuchPathAction);
        return;
    }
    const ActionRecord& path = *pathGroup.actions[number];
    // The borrowed steps name pictures by number, so an action with fewer pictures than the path
    // could be sent to one it lacks. It is left unchanged.
    if (action.pictures.size() < path.pictures.size()) {
        UtilsAssert(__FILE__, operation, __LINE__, "%s", kTooFewPictures);
        return;
    }
    action.steps = path.steps;
    // With 5 pictures here and 3 in the path, pictures 0 to 2 take the path's blocks, while 3 and
    // 4 keep their own and are each reported.
    for (std::size_t picture = 0; picture < action.pictures.size(); ++picture) {
        if (picture < path.pictures.size()) {
            action.pictures[picture].blocks = path.pictures[picture].blocks;
        } else {
            UtilsAssert(__FILE__, operation, __LINE__, "%s", kNoSuchPathPicture);
        }
    }
}
