// A file written out by hand, so that the reader and the sample writer cannot agree on a mistake.
#include "platform/engine/graphics/TextureCache.h"
#include "tests/Classes/Action/ActionTest.h"

namespace test {
namespace {

using namespace testing;
using namespace std::string_view_literals;
using RomFormat = ActionTest;

// clang-format off
constexpr std::string_view kFile =
    "ACT_KT3D" "\x09\x09\x09\x09"
    "TGA_OPGL" "\x21\0\0\0" "\x07" "\x02\0\0\0" "\x01\0\0\0" "\x02\0\0\0" "\x02\0\0\0"       // 2 x 1 in a texture of 2 x 2
        "\xFF\0\0\xFF" "\0\xFF\0\x80" "\0\0\0\0" "\0\0\0\0"
    "PACK_IMG" "\x0B\0\0\0" "\x28\0\0\0" "\x14\0\0\0" "fin"                                  // 40 x 20
    "ETC_OPGL" "\x18\0\0\0" "PKM 10" "\0\0" "\0\x04\0\x04" "\0\x03\0\x04" "\0\0\0\0\0\0\0\0" // 3 x 4
    "ACT_DATA" "\x2C\0\0\0" "\x0C\0\0\0" "\x64\0\0\0" "\xCE\xFF\xFF\xFF" "\x02\0\0\0" "\x02\0\0\0"
        "Swim\0garbage\0\0\0\0\0\0\0\0\0" "\x05" "\0\0"
    "step 0.." "\x28\0\0\0"
        "\x01\0" "\x03\0" "\0\0" "\0\0" "\0\0"                                               // loop mark, 3
        "\x10\0" "\x2D\0" "\0\0" "\0\0" "\0\0"                                               // angle 45
        "\x0F\0" "\x20\0" "\x80\0" "\0\0" "\0\0"                                             // scale 32, 128
        "\0\0" "\x05" "\x01" "\x02" "\x80" "\x07\0" "\xFD\xFF"                               // 5 ticks, picture 1, twice
    "step 1.." "\x1E\0\0\0"
        "\x06\0" "\0\0" "\0\0" "\0\0" "\x05\0"                                               // jump to the fifth action
        "\0\0" "\x01" "\0" "\x01" "\x60" "\0\0" "\0\0"                                       // hidden, mirrored in y
        "\x10\0" "\x5A\0" "\0\0" "\0\0" "\0\0"                                               // after the entry: not read
    "picture0" "\x08\0\0\0" "\x01\0" "\0\0" "\xFF\xFF" "\0" "\0"                             // no image: image 0
    "blocks 0" "\0\0\0\0"
    "picture1" "\x07\0\0\0" "\x0A\0" "\x05\0" "\x01\0" "\x01"
    "blocks 1" "\x0A\0\0\0" "\xF6\xFF" "\x02\0" "\x0D\0" "\x63\0" "\x04\0"                   // corner -10, 2; diameter 13
    "FILE_END" "\0\0\0\0"sv;
// clang-format on

TEST_F(RomFormat, ImagesKeepTheirKindSizeAndPixels) {
    // The view's iterators carry the zero bytes along, which a plain C string would cut off.
    Load({kFile.begin(), kFile.end()});

    const std::vector<ActionImage>& images = m_group.GetContent()->images;
    EXPECT_THAT(images, ElementsAre(FieldsAre(ImageKind::Raw, 2, 1, NotNull(), ""),
                                    FieldsAre(ImageKind::SheetFrame, 40, 20, IsNull(), "fin"),
                                    FieldsAre(ImageKind::Etc, 3, 4, NotNull(), "")));
    EXPECT_EQ(images.at(0).texture->getImage().at(1, 0), (morva::Color4B{0, 255, 0, 128}));
    // A texture's key is the group's path followed by the image's number, here 2.
    EXPECT_EQ(images.at(2).texture, morva::TextureCache::getInstance().getTextureForKey("rom/Test.rom2"));
    EXPECT_EQ(ActionGroupGetTotalImage(), 3);
    EXPECT_EQ(ActionGroupGetTotalETC(), 1);
    // The raw texture counts 2 * 2 * 4 = 16 bytes, padding included. The sheet frame counts 40 *
    // 20 = 800 although it holds no texture of its own, and the ETC image counts its whole chunk
    // of 24 bytes.
    EXPECT_EQ(ActionGroupGetTotalTextureSize(), 16 + 800 + 24);
}

TEST_F(RomFormat, ActionsKeepTheirStepsPicturesAndBlocks) {
    Load({kFile.begin(), kFile.end()});

    const ActionRecord& action = *m_group.GetContent()->actions.at(0);
    EXPECT_THAT(action, FieldsAre("Swim", 12, 100, -50, SizeIs(2), _));
    // The flag byte 0x80 mirrors in x, while 0x60 in the next step both hides and mirrors in y.
    EXPECT_THAT(action.steps.at(0).entry, FieldsAre(5, 1, 2, false, true, false, 7, -3));
    // Reading a step stops at its entry, so the angle written after it is dropped and only the
    // jump remains as a command.
    EXPECT_THAT(action.steps.at(1), FieldsAre(SizeIs(1), FieldsAre(1, 0, 1, true, false, true, 0, 0)));
    // Anchors become fractions of the image with y turned upwards: (10, 5) in 40 x 20 gives 0.25
    // and 1 - 0.25 = 0.75. A block is stored by corner and diameter: 13 halves to radius 6, and
    // the corner (-10, 2) gives the centre (-4, 8).
    EXPECT_THAT(action.pictures, ElementsAre(FieldsAre(1, 0, 0.5F, 1.0F, 0, IsEmpty()),
                                             FieldsAre(10, 5, 0.25F, 0.75F, 1, ElementsAre(FieldsAre(-4, 8, 6, 4)))));
}

TEST_F(RomFormat, PathQueriesReadTheCommands) {
    Load({kFile.begin(), kFile.end()});
    int dx = 0, dy = 0, angle = 0, scaleX = 0, scaleY = 0, ticks = 0;
    bool flag = false;

    m_group.bGetMovingData(0, 0, dx, dy, angle, flag, scaleX, scaleY, ticks);
    EXPECT_THAT(std::tie(dx, dy, angle, flag, scaleX, scaleY, ticks), FieldsAre(7, -3, 45, true, 32, 128, 5));
    m_group.bGetMovingData(0, 1, dx, dy, angle, flag, scaleX, scaleY, ticks);
    // Step 1 has no scale command, so both scales keep the values of the earlier call, while the
    // angle is set back to 0. A caller that reuses its variables must allow for this.
    EXPECT_THAT(std::tie(dx, dy, angle, flag, scaleX, scaleY, ticks), FieldsAre(0, 0, 0, false, 32, 128, 1));
    EXPECT_EQ(m_group.iGetActionRepeatTime(0, 0), 3);
    EXPECT_EQ(m_group.iGetActionRepeatTime(0, 1), 0);
    EXPECT_EQ(m_group.iGetActionJumpAction(0, 0), -1);
    // The file counts actions from 1, so the jump to 5 gives index 4. A step without a jump gives
    // -1.
    EXPECT_EQ(m_group.iGetActionJumpAction(0, 1), 4);
    EXPECT_EQ(m_group.GetPictureIndex(0, 0, ticks), 1);

    // An index equal to the count is already out of range, as is a negative one; both are
    // reported.
    EXPECT_EQ(m_group.iGetActionJumpAction(-1, 0), -1);
    m_group.vGetVectorXY(0, 2, dx, dy);
    EXPECT_THAT(TakeReports(), ElementsAre("Out of Action (-1<1)", "Out of slStep (2<2)"));
}

TEST_F(RomFormat, TheSampleWriterWritesTheSameFormat) {
    sample::Canvas pixel(1, 1);
    pixel.Fill(sample::Rgb(0x102030));
    // The values within a step or a block differ from each other and some are negative, so swapped
    // fields or a lost sign would show in the bytes.
    const sample::RomAction action{
        .name = "Go",
        .flags = sample::RomAction::kAdditive,
        .baseX = 5,
        .baseY = -3,
        .steps = {{.ticks = 2, .repeat = 3, .dx = 4, .dy = -1, .mirrorX = true, .commands = {sample::Angle(90)}}},
        .pictures = {{.anchorX = 1, .blocks = {{.x = 2, .y = 3, .radius = 5, .id = 7}}}},
    };
    const sample::Bytes written = sample::RomWriter().AddImage(pixel).AddAction(action).Finish();

    // clang-format off
    constexpr std::string_view kExpected =
        "ACT_MV2D" "\0\0\0\0"
        "TGA_OPGL" "\x15\0\0\0" "\0" "\x01\0\0\0" "\x01\0\0\0" "\x01\0\0\0" "\x01\0\0\0" "\x10\x20\x30\xFF"
        "ACT_DATA" "\x2A\0\0\0" "\x08\0\0\0" "\x05\0\0\0" "\xFD\xFF\xFF\xFF" "\x01\0\0\0" "\x01\0\0\0"
            "Go\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0" "\0"
        "ACT_STEP" "\x14\0\0\0"
            "\x10\0" "\x5A\0" "\0\0" "\0\0" "\0\0"                                               // angle 90
            "\0\0" "\x02" "\0" "\x03" "\x80" "\x04\0" "\xFF\xFF"                                 // 2 ticks, 3 times, mirrored
        "ACT_PICT" "\x08\0\0\0" "\x01\0" "\0\0" "\0\0" "\x01" "\0"
        "ACT_HITS" "\x0A\0\0\0" "\xFD\xFF" "\xFE\xFF" "\x0A\0" "\0\0" "\x07\0"                   // corner -3, -2; diameter 10
        "FILE_END" "\0\0\0\0"sv;
    // clang-format on
    EXPECT_EQ(std::string(written.begin(), written.end()), kExpected);
}

TEST_F(RomFormat, EveryTruncationIsReportedWithThePathAndLeavesNothing) {
    // The longest cut stops one byte short of the whole end tag. Cuts fall inside chunks as well
    // as between them, so images loaded before the cut must be released again.
    for (std::size_t size = 0; size < kFile.find("FILE_END") + 8; ++size) {
        Load({kFile.begin(), kFile.begin() + size});

        // Assertions end the loop at the first bad length, and the streamed size names it.
        ASSERT_THAT(TakeReports(), ElementsAre(HasSubstr("rom/Test.rom"))) << size;
        ASSERT_FALSE(m_group.IsLoaded());
        ASSERT_EQ(m_group.GetActionCount(), 0);
        ASSERT_EQ(morva::TextureCache::getInstance().size(), 0);
        ASSERT_EQ(ActionGroupGetTotalImage(), 0);
    }
}

TEST_F(RomFormat, CorruptFieldsEndTheLoadWithTheirCause) {
    // An offset counts from the start of the tag. The tag takes 8 bytes and the length 4, so a
    // chunk's body begins at 12. For example, byte 29 of ACT_DATA is the second byte of the
    // picture count, and setting it to 1 turns 2 into 256 + 2 = 258. The sizes after "PKM 10" have
    // their high byte first, so EA 03 reads as 59907.
    const struct {
        std::string_view tag;
        std::size_t offset;
        std::uint8_t byte;
        std::string_view report;
    } kCases[] = {
        {"ACT_KT3D", 0, 'X', "rom/Test.rom is not MORVA2D's ROM file "},
        {"TGA_OPGL", 11, 0x7F, "cannot load rom/Test.rom: chunk at 12 runs past the end"},
        {"TGA_OPGL", 13, 3, "larger than its texture"},
        {"TGA_OPGL", 21, 3, "does not hold its 3 x 2 pixels"},
        {"PACK_IMG", 15, 0x80, "image side"},
        {"PKM 10", 13, 9, "cannot be decoded"},
        {"PKM 10", 12, 0xEA, "claims 59907 x 4 pixels, and a texture's side takes at most 16384"},
        {"ACT_DATA", 8, 49, "header of 49 bytes"},
        {"ACT_DATA", 24, 0, "0 steps"},
        {"ACT_DATA", 29, 1, "picture is to much (rom/Test.rom) (258<256)"},
        {"step 0..", 42, 3, "step without an entry"},
        {"picture1", 18, 2, "runs past the end"},
    };
    for (const auto& [tag, offset, byte, report] : kCases) {
        // Each case spoils one byte of a fresh copy, so the single report must come from that
        // byte.
        sample::Bytes bytes(kFile.begin(), kFile.end());
        bytes.at(kFile.find(tag) + offset) = byte;
        Load(bytes);

        EXPECT_THAT(TakeReports(), ElementsAre(HasSubstr(report)));
        EXPECT_FALSE(m_group.IsLoaded()) << report;
    }
}

TEST_F(RomFormat, UnknownChunksAndImageNumbersAreReportedAndPassedOver) {
    // With one image in the group, neither 6000 nor 7 names an image. Both become image 0, but
    // only 6000, which lies beyond the 5942 images a group may hold, is reported.
    Load(sample::RomWriter()
             .AddChunk("WHATEVER", sample::Bytes(3))
             .AddImage(Square(2))
             .AddAction({.name = "Odd", .steps = {{}}, .pictures = {{.image = 6000}, {.image = 7}}})
             .Finish());

    EXPECT_THAT(TakeReports(), ElementsAre("unknow command", "pic index error ! rom/Test.rom-Odd-0 : 6000 "));
    EXPECT_THAT(m_group.GetContent()->actions.at(0)->pictures, Each(Field(&ActionPicture::image, 0)));
}

}  // namespace
}  // namespace test
