/*
 * Tests the core from its start to its end: when the scripts run, which script file wins, what Lua
 * can reach, what is left after the stop, how the design area follows the window, and how XML
 * becomes tables. Most tests put resources in place first, then start the framework and read Lua
 * globals with Show. Where the moment of the start matters, the framework is initialized without
 * stepping, and the test counts the frames itself.
 */
#include <gmock/gmock.h>

#include "Tavrin/core/Baal.h"
#include "platform/crypto/Xxtea.h"
#include "platform/engine/Application.h"
#include "platform/engine/Settings.h"
#include "tests/Tavrin/core/Probe.h"
#include "tests/support/FrameworkTest.h"

namespace Tavrin {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using BaalTest = test::FrameworkTest;

TEST_F(BaalTest, TheScriptsRunInTheFrameInWhichTheLastComponentStarts) {
    // `order` becomes 'preload' only if `efk` and BreakEffectLayer already exist at this point.
    // main.lua appends to it, so running it first would fail on a nil value.
    WriteResource("TavrinLua/PreLoad.lua", "order = efk and Tavrin.BreakEffectLayer and 'preload'");
    WriteResource("TavrinLua/main.lua", "order = order .. ' main'");
    test::Journal journal;
    InitializeFramework(
        std::make_shared<test::ProbeFactory>(std::map<int, CompKind>{{CompId::Counter, CompKind::Scene}}, journal));
    const auto laggard = std::dynamic_pointer_cast<test::Probe>(GetCompById(CompId::Counter));
    // Must be set before the first frame, since components start while frames are stepped. One
    // that is not ready holds back the scripts and event 70002, here for 30 frames.
    laggard->isReady = false;
    StepFrames(30);
    EXPECT_EQ(Show("order"), "nil");
    EXPECT_THAT(EventValues("70002"), IsEmpty());

    laggard->isReady = true;
    StepFrames();
    EXPECT_EQ(Show("order"), "preload main");
    EXPECT_THAT(EventValues("70002"), ElementsAre("0"));
}

TEST_F(BaalTest, AnEncryptedScriptInTheWritableFolderWins) {
    WriteResource("TavrinLua/main.lua", "source = 'packed'");
    // The file is a plain text prefix followed by the script encrypted with the key from the
    // settings.
    WritableFolder().Write(
        "TavrinLua/main.dat",
        "HalvoDigitalAmusementCo" + morva::xxteaEncrypt("source = 'patched'", morva::Settings::text("lua.scriptKey")));
    StartFramework();
    EXPECT_EQ(Show("source"), "patched");
}

TEST_F(BaalTest, ScriptsReachTheCoreAndCanMakeObjectsOfTheirOwn) {
    WriteResource("abc.txt", "abc\n");
    StartFramework();
    Run("baal = Tavrin.Baal.GetInstance() baal:Vibrate(40) function getGameLayoutType(id) asked = id end");
    // Show gives nil for a call without a result when another expression follows, and nothing when
    // it comes last; this explains the "nil" and "" below. With `true`, GetMD5 leaves out the line
    // end and hashes "abc"; with `false` it hashes all four bytes. A missing file hashes like an
    // empty one. Objects that a script makes itself are separate from the running core: a new Baal
    // has no manager, and a new CompMgr does not contain 4.
    const std::pair<const char*, const char*> cases[] = {
        {"baal:IsDebugMode(), baal:GetMorva2dVersion(), baal:IsPackLocaleAssets() ~= nil", "false 202496 true"},
        {"baal:GetMD5('abc.txt', true)", "900150983cd24fb0d6963f7d28e17f72"},
        {"baal:GetMD5('abc.txt', false)", "0bee89b07a248e27c83fc3d5951213c1"},
        {"baal:GetMD5('missing.txt', false)", "d41d8cd98f00b204e9800998ecf8427e"},
        {"baal:setTurnRotation(6), asked", "nil 6"},
        {"baal:GetCompMgr():IsContain(4), Tavrin.GetCompMgr():IsContain(13)", "true false"},
        {"Tavrin.Baal():GetCompMgr(), Tavrin.CompMgr():IsContain(4), Tavrin.CoreStrategy():GetCurrentSceneId()",
         "nil false 0"},
        {"Tavrin.ModuleMgr():RegisterCallback({})", ""},
        {"Tavrin.Processor():AddProcessorModule(1, {}), Tavrin.Processor():RemoveProcessorModule(1)", "nil"},
        {"Tavrin.Counter():SendCounter('Lobby'), Tavrin.Counter():SendEvent('a', 'b', 'c', 1)", "nil"},
    };
    for (const auto& [expression, expected] : cases) {
        EXPECT_EQ(Show(expression), expected) << expression;
    }
    EXPECT_THAT(Java().CallsTo("vibrate").at(0).arguments, ElementsAre(java::Value(40)));
}

TEST_F(BaalTest, FinalizeEndsTheComponentsAndTheScriptsHandles) {
    StartFramework();
    const std::weak_ptr component = GetCompById(CompId::TaskQueue);
    // The scene change is still pending when the framework stops, and the frames stepped
    // afterwards must cope with that.
    Run("core = Tavrin.GetCore() core:ChangeScene(4)");
    StepFrames(3);  // the new scene is awaited
    StopFramework();
    StepFrames(3);
    EXPECT_TRUE(component.expired());
    EXPECT_FALSE(Baal::GetInstance()->IsInitialized());
    // The script still holds `core`, but a call through it raises an error instead of reaching a
    // dead object. The extra parentheses cut the result of pcall down to its first value.
    EXPECT_EQ(Show("Tavrin.GetCore(), (pcall(core.ChangeScene, core, 5))"), "nil false");
}

TEST_F(BaalTest, TheDesignAreaFollowsTheWindowWithinLimits) {
    // The short side is 640 and the long side follows the window's ratio between 1136 and 1600.
    // 1920 x 1080 gives 640 * 1920 / 1080 = 1137.78; 1024 x 768 would give 853 and is raised to
    // 1136; 3000 x 1000 would give 1920 and is cut to 1600.
    const std::pair<morva::Size, float> cases[] = {
        {{1920, 1080}, 1137.78F}, {{2400, 1080}, 1422.22F}, {{1024, 768}, 1136}, {{3000, 1000}, 1600}};
    morva::Size announced;
    // The size is read inside the listener, which proves that the new design area is already in
    // force when the event is sent.
    director().getEventDispatcher().addCustomListener(
        "ROTATE_COMPLETE", [&](const std::any&) { announced = director().getVisibleSize(); });
    for (const auto& [window, longSide] : cases) {
        morva::Application::setWindowSize(window);
        Baal::Process22_9();
        EXPECT_EQ(director().getView()->getFrameSize(), window);
        EXPECT_NEAR(director().getVisibleSize().width, longSide, 0.01);
        EXPECT_EQ(director().getVisibleSize().height, 640);

        Baal::Process9_22();
        // The window was set with its long side across, and turning upright swaps the sides of the
        // view's frame.
        EXPECT_EQ(director().getView()->getFrameSize(), (morva::Size{window.height, window.width}));
        EXPECT_EQ(announced.width, 640);
        EXPECT_NEAR(announced.height, longSide, 0.01);
    }
}

TEST_F(BaalTest, XmlBecomesNestedTables) {
    InitializeFramework();
    Run(R"(document = ParseXML('<?xml version="1.0"?><!-- c --><a x="1"><b>h&amp;i</b><c/><![CDATA[<>]]><d><!-- c --></d></a>')
           a = document[1])");
    // The declaration and the comment are not counted, so the document has one child. `a` has
    // four: b, c, the CDATA text and d. Attribute values stay strings.
    EXPECT_EQ(Show("document.n, document.name, a.name, a.n, type(a.attr.x), a.attr.x"), "1 nil a 4 string 1");
    // Texts are plain strings with entities resolved. <c/> has no `n` at all, while <d>, which
    // holds just a comment, has 0, so a script must allow for both.
    EXPECT_EQ(Show("a[1][1], a[1].attr, a[2].name, a[2].n, a[3], a[4].n"), "h&i nil c nil <> 0");
    // Badly closed tags and 100,000 open levels still give a table and raise no error.
    EXPECT_EQ(Show("type(ParseXML('<a><b></a>')), type(ParseXML(('<a>'):rep(100000)))"), "table table");
    Run("ParseXML({})");
    EXPECT_THAT(TakeLuaErrors(), ElementsAre(HasSubstr("string")));
}

}  // namespace
}  // namespace Tavrin
