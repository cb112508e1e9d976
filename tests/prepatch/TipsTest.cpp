#include "platform/engine/UserDefault.h"
#include "prepatch/Tips.h"
#include "tests/support/EngineTest.h"

namespace Pembry {
namespace {

using TipsTest = test::EngineTest;

TEST_F(TipsTest, TheDevicesLanguageDoesNotReplaceASavedOne) {
    ReadTipString(morva::Language::Chinese);
    ReadTipString(morva::Language::English);
    EXPECT_EQ(morva::UserDefault::getInstance()->getStringForKey("LANGUAGE_SETTING"), "ch");
}

TEST_F(TipsTest, TheTextShowsOnlyWhenThereIsATip) {
    const auto text = morva::ui::Text::create();
    std::map<std::string, std::string> tips;
    ChangeTip(*text, tips);
    EXPECT_FALSE(text->isVisible());

    for (int number = 1; number <= 15; ++number) {
        tips["LOADING_TIP_" + std::to_string(number)] = "Aim ahead";
    }
    ChangeTip(*text, tips);
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->getString(), "Aim ahead");
}

}  // namespace
}  // namespace Pembry
