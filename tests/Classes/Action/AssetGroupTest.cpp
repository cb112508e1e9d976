/*
 * Builds small groups with a sample writer, loads them through ActionGroupClass and checks what is
 * left in the shared texture cache, sprite frame cache and totals. A load or an unload runs either
 * in one call or as a start that is then polled until it returns true. Faults gather as reports,
 * which TakeReports hands over for comparison with the faults a test provokes. The Big5 test
 * stands apart and checks how two bytes become a glyph code.
 */
#include <filesystem>

#include "desktop/sample/Content.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/ReadBounds.h"
#include "platform/engine/graphics/SpriteFrameCache.h"
#include "platform/engine/graphics/TextureCache.h"
#include "tests/Classes/Action/ActionTest.h"
#include "tests/support/BoundedMemory.h"
#include "tests/support/Wait.h"

namespace test {
namespace {

using namespace testing;
using sample::RomWriter;
using AssetGroup = ActionTest;

constexpr sample::Color kRed = sample::Rgb(0xFF0000);
constexpr sample::Color kBlue = sample::Rgb(0x0000FF);

RomWriter WithImagesAndActions(int images, int actions) {
    RomWriter rom;
    for (int image = 0; image < images; ++image) {
        rom.AddImage(Square(1));
    }
    for (int action = 0; action < actions; ++action) {
        rom.AddAction({.steps = {{}}, .pictures = {{}}});
    }
    return rom;
}

// The frame's name also names the sheet, so different frames give different sheets. The rom passed
// in is itself changed and returned for chaining.
RomWriter& AddSheet(RomWriter& rom, const std::string& frame, sample::Color color) {
    const sample::Atlas atlas({{frame, Square(8, color)}});
    return rom.AddEmbeddedSheet(sample::EncodePng(atlas.Image()), frame + ".plist", atlas.SpriteSheet());
}

TEST_F(AssetGroup, SheetsAndImagesOfOneNumberKeepTheirOwnTextures) {
    const sample::Atlas atlas({{"green", Square(8, sample::Rgb(0x00FF00))}});
    Write("rom/sheet.png", sample::EncodePng(atlas.Image()));
    WriteResource("rom/sheet.plist", atlas.SpriteSheet());
    RomWriter rom;
    // The red image and the blue sheet are each the first of their kind, which is the clash of
    // numbers under test. The two frames follow the image, so pictures 0, 1 and 2 are red, blue
    // and green.
    AddSheet(rom.AddImage(Square(8, kRed)), "blue", kBlue).AddSheetFiles("sheet.png", "sheet.plist");
    rom.AddSheetFrame("blue", 8, 8).AddSheetFrame("green", 8, 8);
    Load(rom.AddAction({.name = "Cycle",
                        .steps = {{.picture = 2}, {.picture = 0}, {.picture = 1}},
                        .pictures = {{0}, {1}, {2}}})
             .Finish());

    // The steps show pictures 2, 0, 1 but the samples read 0, 1, 2, because the first sample
    // already falls on the second step.
    const auto colors = Trace(3, Start("Cycle"), [](int) {
        StepFrames();
        return Screenshot().at(104, 204).rgb();
    });
    EXPECT_THAT(colors, ElementsAre(morva::Color3B{255, 0, 0}, morva::Color3B{0, 0, 255}, morva::Color3B{0, 255, 0}));

    m_group.vUnload();
    EXPECT_EQ(morva::TextureCache::getInstance().size(), 0);
    EXPECT_EQ(morva::SpriteFrameCache::getInstance().size(), 0);
    EXPECT_EQ(ActionGroupGetTotalTextureSize(), 0);
}

TEST_F(AssetGroup, ASheetFileMustExistBesideTheGroup) {
    // The paths count from the group's own folder, rom/, so "../" leaves it. Each load gives one
    // report.
    Load(RomWriter().AddSheetFiles("../sheet.png", "sheet.plist").Finish());
    Load(RomWriter().AddSheetFiles("sheet.png", "sheet.plist").Finish());

    EXPECT_THAT(TakeReports(),
                ElementsAre(HasSubstr("outside its folder"), HasSubstr("rom/sheet.plist, which cannot be read")));
}

TEST_F(AssetGroup, TheTablesHaveLimits) {
    // Both limits are checked by index: the 513th action has index 512 and the 5943rd image index
    // 5942, so 512 and 5942 are the largest counts accepted.
    Load(WithImagesAndActions(1, 513).Finish());
    Load(WithImagesAndActions(5943, 0).Finish());

    EXPECT_THAT(TakeReports(), ElementsAre("action is to much (rom/Test.rom) (512<512)",
                                           "image is to much (rom/Test.rom)(5942<5942)"));
}

TEST_F(AssetGroup, LoadsFiveChunksAFrameAndUnloadsOneItemAFrame) {
    RomWriter rom = WithImagesAndActions(7, 4);
    Write("Slow.rom", AddSheet(rom, "blue", kBlue).Finish());
    std::optional<float> kibibytes;
    // The callback refers to a local variable, so it is cleared once the wait is over.
    ActionGroupSetLoadingProcess([&](float size) { kibibytes = size; });

    m_group.vLoadAsyncActive("Slow.rom");
    ASSERT_TRUE(WaitUntil([&] { return kibibytes.has_value(); }, [&] { EXPECT_FALSE(m_group.vLoadAsyncProcess()); }));
    ActionGroupSetLoadingProcess({});
    EXPECT_EQ(kibibytes, rom.Finish().size() / 1024.0F);
    // Seven images, four actions and the sheet, taken five at a time, need three calls. Only the
    // finishing call returns true; a further one returns false again.
    EXPECT_THAT(Trace(4, 0, [&](int) { return m_group.vLoadAsyncProcess(); }), ElementsAre(false, false, true, false));
    EXPECT_EQ(m_group.GetActionCount(), 4);

    m_group.vUnLoadAsyncActive();
    // The count starts at 1 because the call that returns true ends the loop without running its
    // body. The limit of 100 stops an unload that would not finish.
    int calls = 1;
    while (!m_group.vUnloadAsyncProcess()) {
        ASSERT_LT(++calls, 100);
    }
    EXPECT_EQ(calls, 1 + 7 + 4 + 3);
    EXPECT_FALSE(m_group.IsLoaded());
    EXPECT_EQ(ActionGroupGetTotalImage(), 0);
}

TEST_F(AssetGroup, AFailedAsynchronousLoadFinishesEmpty) {
    m_group.vLoadAsyncActive("Absent.rom");

    // True means that the load has ended, not that it worked; IsLoaded tells the two apart.
    ASSERT_TRUE(WaitUntil([&] { return m_group.vLoadAsyncProcess(); }));
    EXPECT_FALSE(m_group.IsLoaded());
    EXPECT_THAT(TakeReports(), ElementsAre("file buffer read failure (Absent.rom)"));
}

// A group of 100 GB (sparse: it takes no room on the disk) is refused from its size, in a few megabytes.
TEST_F(AssetGroup, AGroupPastItsBoundIsRefusedBeforeItIsRead) {
    if (!CanBoundMemory()) {
        GTEST_SKIP() << "the sanitizers reserve more address space than a bound leaves";
    }
    constexpr std::uintmax_t kHundredGigabytes = 100ULL << 30;
    constexpr std::size_t kRoom = 64 << 20;
    // The file begins as a valid group and is then stretched, so its size is the only ground for
    // refusing it.
    Write("rom/Huge.rom", WithImagesAndActions(1, 1).Finish());
    const std::string path = morva::FileUtils::getInstance()->fullPathForFilename("rom/Huge.rom");
    std::filesystem::resize_file(path, kHundredGigabytes);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(HoldsWithin(kRoom, [&] {
        m_group.vLoad("rom/Huge.rom");
        return !m_group.IsLoaded() &&
               TakeReports() == std::vector<std::string>{"file buffer read failure (rom/Huge.rom)"};
    }));
    EXPECT_THAT(
        testing::internal::GetCapturedStderr(),
        HasSubstr("cannot read " + path + ": it is " + std::to_string(kHundredGigabytes) + " bytes, more than the " +
                  std::to_string(morva::assetGroupBound().bytes) + " that an asset group may hold"));
}

TEST_F(AssetGroup, AnUnloadAbandonsALoadInProgress) {
    // Twenty images take several calls at five a call, so the load is still under way when the
    // first texture appears.
    Write("Slow.rom", WithImagesAndActions(20, 1).Finish());
    m_group.vLoadAsyncActive("Slow.rom");
    ASSERT_TRUE(
        WaitUntil([] { return morva::TextureCache::getInstance().size() > 0; }, [&] { m_group.vLoadAsyncProcess(); }));

    m_group.vUnLoadAsyncActive();
    while (!m_group.vUnloadAsyncProcess()) {
    }
    EXPECT_THAT(TakeReports(), ElementsAre("[Error]"));
    EXPECT_EQ(morva::TextureCache::getInstance().size(), 0);
    EXPECT_EQ(ActionGroupGetTotalImage(), 0);
}

TEST_F(AssetGroup, APathGroupLendsItsStepsAndBlocksToOneLoad) {
    // Only action 0 gets a step with dx 9 and a block here, so values found in the borrower must
    // come from this group.
    m_art.At(0).Picture(Square(4), {{1, 2, 3}}).Then({.dx = 9});
    Write("Borrower.rom", WithImagesAndActions(1, 2).Finish());
    ActionGroupSetPathGroup(Art());
    ActionGroupClass borrower;

    borrower.vLoad("Borrower.rom");
    EXPECT_EQ(borrower.GetContent()->actions.at(0)->steps.at(0).entry.dx, 9);
    EXPECT_THAT(borrower.GetContent()->actions.at(0)->pictures.at(0).blocks, ElementsAre(FieldsAre(1, 2, 3, 0)));
    EXPECT_THAT(TakeReports(), SizeIs(1));

    borrower.vUnload();
    // The path group is not set again, so this load reads the borrower's own step, whose dx is 0.
    borrower.vLoad("Borrower.rom");
    EXPECT_EQ(borrower.GetContent()->actions.at(0)->steps.at(0).entry.dx, 0);
    borrower.vUnload();
}

TEST_F(AssetGroup, ASlotOutlivesItsGroupWithoutDrawing) {
    Write("Brief.rom", WithImagesAndActions(1, 1).Finish());
    auto group = std::make_unique<ActionGroupClass>();
    group->vLoad("Brief.rom");
    const int handle = ActionUse(ActionPool::Low);
    ActionActive(handle, group.get(), 0, false, 0, EndType::Loop, 1);
    Tick();
    // The sprite must be seen once, or its absence after the group is gone would prove nothing.
    ASSERT_THAT(VisibleSprites(), SizeIs(1));

    group->vUnload();
    group.reset();
    Tick(3);
    EXPECT_THAT(VisibleSprites(), IsEmpty());
}

TEST(Big5, CodesCountWithinTheirKind) {
    // A Big5 row holds 157 codes: 63 with trail bytes 0x40 to 0x7E, then 94 from 0xA1 to 0xFE. So
    // A5 FE is 157 + 63 + 93 = 313, and A1 A1 is 63. A lead or trail byte outside the ranges gives
    // the lead byte alone.
    const std::tuple<int, int, GlyphKind, int> kCases[] = {{0xA4, 0x40, GlyphKind::Character, 0},
                                                           {0xA5, 0xFE, GlyphKind::Character, 313},
                                                           {0xA1, 0xA1, GlyphKind::Symbol, 63},
                                                           {0x41, 0x40, GlyphKind::SingleByte, 0x41},
                                                           {0xA4, 0x7F, GlyphKind::SingleByte, 0xA4}};
    for (const auto& [lead, trail, expectedKind, code] : kCases) {
        GlyphKind kind{};
        EXPECT_EQ(Big5Code(lead, trail, kind), code);
        EXPECT_EQ(kind, expectedKind);
    }
}

}  // namespace
}  // namespace test
