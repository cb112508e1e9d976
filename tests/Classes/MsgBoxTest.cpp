/*
 * Checks the two message boxes of the game, from the text file of each language to the touch on a
 * button. The texts are read while the game is launched, so a test writes its file or picks its
 * language before calling Allocate. Setting a message does not show it yet: it is stored, and the
 * box appears in the next tick, which is why StepTicks stands between the two. Errors go to the
 * box with one button, and questions with answers to the one with two.
 */
#include "Classes/MsgBox.h"
#include "platform/engine/ui/Widgets.h"
#include "tests/support/game/GameTest.h"

namespace GAME_VARIANT {
namespace {

using testing::IsEmpty;

class MsgBoxTest : public GameTest {
protected:
    // The boxes exist by the time the game is in its loading state, so the tests need not wait for
    // the rest of the launch.
    void Allocate() {
        LaunchGame();
        ASSERT_TRUE(StepTicksUntil([] { return iGameStateGet() == AppGameState::Loading; }));
    }

    void WriteMessages(std::string_view text) const {
        WriteResource(std::string(variant::kResourceRoot) + "en/MsgInfo_EN.json", text);
    }

    // The boxes lie on top of the scene, the one-button box uppermost.
    static morva::Node& OneButtonBox() { return *GameScene->getChildren().end()[-1]; }
    static morva::Node& TwoButtonBox() { return *GameScene->getChildren().end()[-2]; }

    static std::string TextOf(const morva::Node& box, std::string_view name) {
        return box.findDescendant<morva::ui::Text>(name)->getString();
    }
};

// Code -102 has a full entry. The entries for 5 and 6 have the wrong types and 7 has none, and all
// three fall back to an empty title and the bare number without a report.
TEST_F(MsgBoxTest, ACodeShowsItsNumberAndWhateverTheFileHasForIt) {
    WriteMessages(R"({"-102": {"Title": "T", "Text": "X"}, "5": {"Title": 1, "Text": 2}, "6": 3})");
    Allocate();
    using Texts = std::pair<std::string, std::string>;
    for (const auto& [code, expected] :
         {std::pair{-102, Texts{"T", "[-102]\nX"}}, {5, {"", "[5]"}}, {6, {"", "[6]"}}, {7, {"", "[7]"}}}) {
        // Starts from old texts to show that both are overwritten even when the file has nothing
        // to offer.
        Texts texts{"old", "old"};
        GetStringFromJSON(code, texts.first, texts.second);
        EXPECT_EQ(texts, expected);
    }
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

// The report names the file and why it cannot be read.
TEST_F(MsgBoxTest, ABrokenMessageFileIsReportedAndTheBoxesStillWork) {
    const std::string file = std::string(variant::kResourceRoot) + "en/MsgInfo_EN.json";
    for (const auto& [text, cause] : {std::pair{"{", ": it is not JSON: Missing a name for object member. at byte 1"},
                                      {"[1, 2]", ": it is no JSON object"}}) {
        SCOPED_TRACE(text);
        WriteMessages(text);
        Allocate();
        EXPECT_THAT(TakeFaults(),
                    testing::ElementsAre(testing::EndsWith(
                        "[Error] cannot read the texts of the message boxes: cannot read " + file + cause)));
        // With no texts at hand an error still has to reach the player, so its number is shown
        // alone.
        MsgBoxSetErrCode(-1);
        StepTicks();
        EXPECT_EQ(TextOf(OneButtonBox(), "txt_content"), "[-1]");
        // The file is read once per launch, so the next broken text needs a new game.
        LeaveGame();
    }
}

// Two texts in each of four languages make eight. The set drops duplicates, so a language that
// fell back to the texts of another would make it smaller.
TEST_F(MsgBoxTest, EveryLanguageHasItsOwnTexts) {
    std::set<std::string> texts;
    using enum GameLanguageId;
    for (const GameLanguageId language : {Chinese, English, Khmer, Thai}) {
        GameLanguage = language;
        Allocate();
        MsgBoxSetErrCode(-102);
        StepTicks();
        texts.insert({TextOf(OneButtonBox(), "txt_content"), TextOf(TwoButtonBox(), "bmfTxt_cancel")});
    }
    EXPECT_EQ(texts.size(), 8);
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

// The second message comes while the box is taken and is dropped, with its callback. The close
// button hides the box without calling either answer.
TEST_F(MsgBoxTest, TheFirstMessageKeepsABoxUntilAButtonIsTouched) {
    Allocate();
    for (const auto& [button, expected] : {std::pair{"btn_confirm", "yes"}, {"btn_cancel", "no"}, {"btn_close", ""}}) {
        std::string answer;
        MsgBoxSetInfo_String(
            "first", "", [&] { answer += "yes"; }, [&] { answer += "no"; });
        MsgBoxSetInfo_String("second", "", [&] { answer += "dropped"; }, {});
        StepTicks();
        EXPECT_TRUE(TwoButtonBox().isVisible());
        EXPECT_EQ(TextOf(TwoButtonBox(), "txt_title"), "first");

        const auto widget = TwoButtonBox().findDescendant(button);
        Touch(morva::TouchPhase::Began, widget->convertToWorldSpace(widget->getContentSize().center()));
        // The button answers when the finger goes down; the lift comes only later.
        EXPECT_EQ(answer, expected);
        EXPECT_FALSE(TwoButtonBox().isVisible());
        // The box swallows the touch. If the mouse saw it as well, touching a button would also
        // count as a touch on the game behind it.
        EXPECT_FALSE(GameMouse->getStatus(enumMouseTouch::Finger));
        Touch(morva::TouchPhase::Ended, {});
    }
}

TEST_F(MsgBoxTest, AnErrorFromAnotherThreadWinsOverLaterMessagesAndEndsTheGame) {
    Allocate();
    // The join makes sure that this error is stored before the ones below. The box itself is not
    // touched in the other thread, but filled by the next tick.
    std::thread([] { MsgBoxSetErrCode(-902); }).join();
    MsgBoxSetErrCode(-1);
    MsgBoxSetInfo_Code(1001, {});
    StepTicks();
    // Neither the later error nor the message with code 1001 has replaced the first error.
    EXPECT_THAT(TextOf(OneButtonBox(), "txt_content"), testing::StartsWith("[-902]\n"));

    Tap(*OneButtonBox().findDescendant("btn_confirm"));
    StepTicks();
    EXPECT_FALSE(MsgBoxIsErrVisble());
    EXPECT_EQ(iGameStateGet(), AppGameState::Leaving);
}

}  // namespace
}  // namespace GAME_VARIANT
