/*
 * Checks which table a text comes from, how arguments are put into it, and when a change of locale
 * shows, mostly through the Lua object `locale`. Tables are written as XML resources and read by
 * the real manager. What decides the choice of files, such as the saved language or the app name,
 * is set before Start(), which starts the framework and then fetches the object.
 */
#include "Tavrin/lobby/LocaleMgr.h"
#include "platform/engine/UserDefault.h"
#include "tests/support/FrameworkTest.h"

namespace Tavrin {
namespace {

// Keys and texts go in unescaped, so a caller writes the XML entity itself: "%s &amp; %s" is read
// back as "%s & %s".
std::string Strings(const std::map<std::string, std::string>& texts) {
    std::string xml = "<plist><dict>";
    for (const auto& [key, text] : texts) {
        xml += "<key>" + key + "</key><string>" + text + "</string>";
    }
    return xml + "</dict></plist>";
}

class LocaleMgrTest : public test::FrameworkTest {
protected:
    // Not done in a constructor, because each test first puts its files and settings in place.
    void Start() {
        StartFramework();
        Run("locale = Tavrin.GetLocaleMgr()");
    }
};

TEST_F(LocaleMgrTest, TextsComeFromTheSavedLocaleAndThenFromEnglish) {
    WriteResource(
        "TavrinResource/assets/th/strings.xml",
        Strings(
            {{"BOTH", "thai"}, {"PAIR", "%s &amp; %s"}, {"LINES", R"(a\nb\tc\)"}, {"EMPTY", ""}, {"SPLITE_TXT", " "}}));
    WriteResource("TavrinResource/assets/on_the_market_en/strings.xml",
                  Strings({{"BOTH", "market"}, {"ENGLISH", "only"}, {"EMPTY", "hidden"}}));
    morva::UserDefault::getInstance()->setStringForKey("LANGUAGE_SETTING", "th");
    Start();
    // An empty Thai text hides the English one and yields the key. A backslash becomes a line
    // break together with the letter after it, or alone at the end. The first list element is the
    // argument count, and each argument replaces the first "%s" still left: '<%s>' gives "<%s> &
    // %s", then 'b' gives "<b> & %s".
    const std::pair<const char*, const char*> cases[] = {
        {"GetLocaleID()", "4"},
        {"GetLocaleString('BOTH')", "thai"},
        {"GetLocaleString('ENGLISH')", "only"},
        {"GetLocaleString('NONE')", "NONE"},
        {"GetLocaleString('EMPTY')", "EMPTY"},
        {"GetLocaleString('LINES')", "a\nb\nc\n"},
        {"GetLocaleStringFromLua('PAIR', {3, 'a', 2, 'dropped'})", "a & 2"},
        {"GetLocaleStringFromLua('PAIR', {2, '<%s>', 'b'})", "<b> & %s"},
        {"GetLocaleStringFromLua('PAIR', {0, 'a'})", "%s & %s"},
        {"GetLocaleStringFromLua('PAIR', {2000000000, 'a'})", "%s & %s"},
        {"GetLocaleStringFromLua('PAIR', nil)", "%s & %s"},
        {"GetLocaleStringFromLuaSpliteAndString('BOTH')", " ||||thai"},
        {"GetLocaleStringFromLuaSpliteAndString('ENGLISH')", "||||only"},
        {"GetLocaleStringFromLuaSpliteAndString('NONE')", "，||||NONE"},
    };
    for (const auto& [call, text] : cases) {
        EXPECT_EQ(Show(std::string("locale:") + call), text) << call;
    }
    // The extra parentheses cut pcall's results down to the first, so the error text is not shown.
    EXPECT_EQ(Show("(pcall(locale.GetLocaleStringFromLua, locale, 'PAIR', {'two'}))"), "false");
    EXPECT_EQ(Comp<LocaleMgr>().GetUpperLocaleString("PAIR", {"é", "z"}), "é & Z");
}

TEST_F(LocaleMgrTest, ANewLocaleShowsAfterAResetFromTheEditionsFiles) {
    AnswerText("GetAPPName", "KoRd");
    WriteResource("TavrinResource_KoRd/assets/on_the_market_en/strings.xml",
                  Strings({{"A", "market"}, {"B", "market"}}));
    WriteResource("TavrinResource_KoRd/assets/en/strings.xml", Strings({{"B", "normal"}}));
    WriteResource("TavrinResource_KoRd/assets/on_the_market_vi/strings.xml", Strings({{"A", "vi"}}));
    Start();
    Run("locale:SetLocale('on_the_market_vi')");
    // The ID changes at once, but the texts stay those loaded at the start until the reset.
    EXPECT_EQ(Show("locale:GetLocaleID(), locale:GetLocaleString('A')"), "5 market");
    Run("locale:ResetSettingStrings('NORMAL')");
    EXPECT_EQ(Show("locale:GetLocaleString('A'), locale:GetLocaleString('B')"), "vi normal");
}

// A path may name a folder, completed with the locale's strings.xml, or a file. The unreadable
// file does not stop the one after it, and group texts stay out of GetLocaleString.
TEST_F(LocaleMgrTest, AGroupKeepsItsFirstTextsAndAPatchedFileWins) {
    WriteResource("slot/tw/strings.xml", Strings({{"A", "packed"}}));
    WritableFolder().Write("slot/tw/strings.xml", Strings({{"A", "patched"}}));
    WriteResource("more.xml", Strings({{"A", "later"}, {"B", "added"}}));
    WriteResource("broken.xml", "<plist>");
    Start();
    Run(R"(locale:SetLocale('tw')
           for _, path in ipairs{'slot', 'broken.xml', 'more.xml'} do locale:RegisterLocalizationFiles(path, 'slot', 'kh') end
           function Text(key) return locale:GetLocaleStringFromLuaByKey(key, 'slot') end)");
    EXPECT_EQ(Show("Text('A'), Text('B'), locale:GetLocaleString('A')"), "patched added A");
    Run("locale:UnregisterLocalizationFiles('slot')");
    EXPECT_EQ(Show("Text('A')"), "A");
}

TEST_F(LocaleMgrTest, ALaterInstanceSetsTheAreaForAll) {
    SetSetting("nameArea", "KH");
    Start();
    Run("Tavrin.LocaleMgr()");
    EXPECT_EQ(Show("locale:getArea()"), "KH");
}

}  // namespace
}  // namespace Tavrin
