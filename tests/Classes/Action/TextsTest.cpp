/*
 * Checks the ways a slot shows text: object strings, money, running counts, ASCII, Big5 and a
 * character-map label. Printing to an active slot replaces its glyphs, and most tests read them
 * back from the visible sprites as picture and x. Object strings number the font's pictures from
 * the digit 0 on, while ASCII text numbers them from '!', so the same font serves both.
 */
#include "platform/engine/Label.h"
#include "tests/Classes/Action/ActionTest.h"

namespace test {
namespace {

using namespace testing;
using enum TextAlign;

// Picture n of both fonts is n + 1 pixels wide, which tells the glyphs apart.
class Texts : public ActionTest {
protected:
    Texts() {
        m_art.Add("Font").Pictures(94, [](int index) { return Square(index + 1); });
        m_art.Add("Digits").Pictures(10, [](int index) { return Square(index + 1); });
    }

    int Print(TextAlign align, const char* text, std::string_view font = "Font") {
        const int handle = ktaction_iUse(ActionPool::Low);
        ktaction_iObjstrActive(handle, 100, 0, 10, Art(), font, false, 0, EndType::Loop, 1, align, "%s", text);
        return handle;
    }

    // The picture and the x of each.
    std::vector<std::pair<int, float>> Glyphs() const {
        std::vector<std::pair<int, float>> glyphs;
        for (const morva::Sprite* sprite : VisibleSprites()) {
            glyphs.emplace_back(static_cast<int>(sprite->getContentSize().width) - 1, sprite->getPosition().x);
        }
        return glyphs;
    }

    std::string Shown() const {
        std::string text;
        for (const auto& [picture, x] : Glyphs()) {
            // Holds for pictures 0 to 10 only, so text with letters has to be compared through
            // Glyphs.
            text += "0123456789,"[picture];
        }
        return text;
    }
};

TEST_F(Texts, ObjectStringsAreAlignedAndSkipWhatTheFontLacks) {
    // Glyphs stand 10 apart. Four centred on 100 span 80 to 120, so their middles are 85, 95, 105
    // and 115. A space keeps its place, while '-' and '%' take none, which leaves the A at 100.
    const std::tuple<TextAlign, const char*, std::vector<std::pair<int, float>>> kCases[] = {
        {Centre, "1500", {{1, 85}, {5, 95}, {0, 105}, {0, 115}}},
        {Right, "7 b", {{7, 80}, {11, 100}}},
        {Left, "-%A", {{36, 100}}},
    };
    for (const auto& [align, text, glyphs] : kCases) {
        const int handle = Print(align, text);
        Tick();
        EXPECT_EQ(Glyphs(), glyphs);
        ktaction_iFree(handle);
    }
}

TEST_F(Texts, MoneyGetsSeparatorsOfHalfAWidth) {
    const int handle = Print(Right, "");
    ActionSetMoneySymbolFlag(handle, true);
    ktaction_vPrintf(handle, "%d", 1500);
    // From the right, the digits stand at 100, 90 and 80, the comma only 5 further at 75, and the
    // last digit 10 beyond it at 65.
    EXPECT_THAT(Glyphs(), ElementsAre(Pair(1, 65), Pair(10, 75), Pair(5, 80), Pair(0, 90), Pair(0, 100)));

    // A minus is dropped, and a space within the number leaves it without separators.
    const std::pair<const char*, const char*> kCases[] = {
        {"1234567", "1,234,567"}, {"-1234", "1,234"}, {"123", "123"}, {"1234 567", "1234567"}};
    for (const auto& [text, shown] : kCases) {
        ktaction_vPrintf(handle, "%s", text);
        EXPECT_EQ(Shown(), shown);
    }
}

TEST_F(Texts, PrintingStopsAtThirtyTwoGlyphs) {
    const int handle = Print(Left, "1");
    ktaction_vPrintf(handle, "%0300d", 0);

    EXPECT_EQ(ActionGetCntSprite(handle), 32);
    EXPECT_THAT(Glyphs(), SizeIs(32));
    EXPECT_THAT(TakeReports(), Contains("inx=32, 32"));
}

TEST_F(Texts, AGlyphBeyondTheFontIsReportedAndLeftOut) {
    Print(Left, "1z2", "Digits");
    Tick();

    // The z would be picture 35 of a font that has 10; its place at 110 stays empty.
    EXPECT_THAT(Glyphs(), ElementsAre(Pair(1, 100), Pair(2, 120)));
    EXPECT_THAT(TakeReports(), ElementsAre(StartsWith("ktaction_iProcess() 35 over BasePicIndex:10")));
}

TEST_F(Texts, ACountRunsUpToItsTarget) {
    const int handle = Print(Left, "0");
    ActionAutoCount(handle, 50, 100, CountMode::Suffixed, 1);

    EXPECT_THAT(Trace(4, handle, [&](int) { return Shown(); }), ElementsAre("0", "3,", "5,", "7,"));
    // In steps of 2 from 7 the count would go from 99 to 101, but it must stop at the target.
    Tick(60);
    EXPECT_EQ(Shown(), "100,");
}

TEST_F(Texts, AsciiGlyphsAdvanceByTheirOwnWidth) {
    ktaction_iASCIIActive(ktaction_iUse(ActionPool::Low), 100, 0, 6, Art(), "Font", false, 0, EndType::Loop, 2, Left,
                          "\xE9%d%% !", 5);
    Tick();

    // At scale 2 the 5, 21 pixels wide, advances by 42, the '%' by 10 and the space, given as 6,
    // by 12: 100 + 42 + 10 + 12 = 164. The byte 0xE9 takes no room.
    EXPECT_THAT(Glyphs(), ElementsAre(Pair('5' - '!', 100), Pair('%' - '!', 142), Pair(0, 164)));
}

TEST_F(Texts, Big5DrawsTheGlyphsThatTheCutterMade) {
    // Glyphs of 2 x 1 pixels, whose red is their page and whose green and blue are their column and row.
    sample::RomWriter rom;
    for (std::uint8_t page = 0; page < 3; ++page) {
        sample::Canvas canvas(80, 40);
        for (std::uint8_t row = 0; row < 2; ++row) {
            for (std::uint8_t column = 0; column < 40; ++column) {
                canvas.Rectangle({2.0F * column, 1.0F * row}, 2, 1, sample::Color{page, column, row, 255});
            }
        }
        rom.AddImage(canvas);
    }
    Write("Font.rom", rom.AddAction({.name = "Big5", .steps = {{}}, .pictures = {{}}}).Finish());
    m_group.vLoad("Font.rom", true, 2, 1);

    // A character, a lead byte below the symbols, a letter and a symbol.
    ActionChineseActive(ActionUse(ActionPool::Low), 100, 0, &m_group, "Big5", 0, EndType::Loop, 1, Left,
                        "\xA4\x69\x81\x40"
                        "A\xA1\x42");
    Tick();
    std::vector<std::pair<morva::Color3B, float>> glyphs;
    for (const morva::Sprite* sprite : VisibleSprites()) {
        glyphs.emplace_back(sprite->getTexture()->getImage().at(1, 0).rgb(), sprite->getPosition().x);
    }
    // Trail byte 0x69 is 41 past 0x40, one full row of 40 and one more, hence column 1 of row 1.
    // The character with the low lead byte is not drawn but keeps its 2 pixels, which puts the A
    // at 104.
    EXPECT_THAT(glyphs, ElementsAre(Pair(FieldsAre(2, 1, 1), 100), Pair(FieldsAre(1, 7, 1), 104),
                                    Pair(FieldsAre(0, 2, 0), 105)));
}

TEST_F(Texts, ACharMapIsOneLabelThatLeavesWhenTheSlotShowsSomethingElse) {
    const int handle = ActionUse(ActionPool::Low);
    ActionCharMapActive(handle, 30, 40, 0, 1, 1, '0', Art(), "Font", false, 0, EndType::Loop, 1, Centre, "%d", 1);
    ActionPrintf(handle, "%d", 22);
    Tick();
    const auto label = ActionGetccLabel(handle);
    EXPECT_EQ(label->getString(), "22");
    EXPECT_EQ(label->getHorizontalAlignment(), morva::TextAlignment::Center);
    EXPECT_THAT(label->getPosition(), IsAt(30, 600));

    // Activating the same slot with sprites has to take the label off its parent, or both would
    // show.
    ActionActive(handle, Art(), "Font", false, 0, EndType::Loop, 1);
    Tick();
    EXPECT_EQ(label->getParent(), nullptr);
    EXPECT_THAT(VisibleSprites(), SizeIs(1));
}

}  // namespace
}  // namespace test
