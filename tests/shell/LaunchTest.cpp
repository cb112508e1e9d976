/*
 * Launches the shell application inside the test framework, with a test server for its requests
 * and recorded Java calls, and checks what a launch leaves behind: script steps, files, events,
 * error lines and search paths. Most tests write resource files first and then launch, because it
 * is the launch that takes them in. The longest one runs a script whose callbacks feed one another
 * until a second scene is entered. The application lives in the fixture, so a test can go on
 * sending it background and foreground events after the launch, or launch again over the same
 * writable folder.
 */
#include <cstdlib>

#include <gmock/gmock.h>

#include "Tavrin/core/Baal.h"
#include "desktop/servers/IdentityService.h"
#include "platform/crypto/Xxtea.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReadBounds.h"
#include "platform/engine/Settings.h"
#include "platform/engine/graphics/Image.h"
#include "shell/EntryPoints.h"
#include "shell/ShellApplication.h"
#include "tests/support/FrameworkTest.h"
#include "tests/support/ZipArchive.h"

namespace Pelmora {
namespace {

using morva::FileUtils;
using morva::Language;
using Tavrin::Baal;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

// Each step is taken inside a callback of the one before: a module asks the server, the answer names an archive, its
// content goes into a database, and a row of that closes the database and changes the scene.
constexpr char kChainScript[] = R"(
    steps = {}
    local function Note(text) steps[#steps + 1] = text end
    local core, queue, sql = Tavrin.GetCore(), Tavrin.GetRscMgr(), Tavrin.GetSQLiteComp()
    function AfterPurgeData() end
    function StartPreLoadFile() end
    function IsPreloadComplete() return true end

    local function Store()
        sql:OpenDB('news')
        sql:Execute{m_dbName = 'news', m_columnLen = 1,
            m_cmd = ("create table if not exists t(a); insert into t values('%s'); select a from t limit 1")
                :format(require 'pack.news'),
            HandleColumnBegin = function() end,
            HandleColumn = function(_, _, _, value) Note(value) end,
            HandleColumnEnd = function() sql:CloseDB('news') core:ChangeScene(5) end}
    end
    local function Ask()
        queue:LoadHttpRequest{m_type = 0, m_url = server .. '/where', m_loadAmount = 1, m_priority = 1, m_postBody = '',
            m_netBlockTimeout = 0, m_callback = function(_, _, path)
                queue:LoadZipFromURL(server .. path, 'pack', 'pack.zip', Store)
            end}
    end

    local callbacks = setmetatable({}, {__index = function() return function() return {true} end end})
    function callbacks:EnterModule(id) Note('enter' .. id) if id == 1 then Ask() end end
    function callbacks:StopModule(id) Note('stop' .. id) end
    function callbacks:NotifyOnAppEnterBackground() Note('background') end
    function callbacks:NotifyOnAppEnterForeground() Note('foreground') end
    Tavrin.GetModuleMgr():RegisterCallback(callbacks)
    core:AddSceneModules(4, {17}, {1})
    core:AddSceneModules(5, {}, {2})
    core:ChangeScene(4)
)";

// Keeps the application as a member, so that it outlives the launch and goes on taking frames and
// events for the rest of the test.
class LaunchTest : public test::FrameworkTest {
protected:
    // Starts a new application as a new process would, except that the writable folder and the
    // settings stay. The old application goes before the director is reset. The recorded Java
    // calls and HTTP requests are cleared too, so that what a test counts afterwards belongs to
    // this launch alone.
    void Launch() {
        m_application.reset();
        director().reset();
        Java().ClearCalls();
        Http().ClearRequests();
        ASSERT_TRUE(m_application.emplace().launch());
    }

    // Launches with the chain script and waits for its last step. The server's address is put in
    // front of the script as the global `server`, since it is known only while the test runs.
    // Scene 4 brings in module 1, which asks `/where`, gets `/pack.zip`, stores its text 'fresh'
    // in a database, reads the row back and changes to scene 5 with module 2.
    void LaunchChain() {
        Http().Answer("/where", {.body = "/pack.zip"});
        Http().Answer("/pack.zip", {.body = test::MakeZip({{"pack/news.lua", "return 'fresh'"}})});
        WriteResource("TavrinLua/main.lua", "server = '" + Http().Url() + "'" + kChainScript);
        // A list left by an earlier launch already ends in "enter2" and could end the wait below
        // before the new chain has run.
        Run("steps = nil");
        Launch();
        // While `steps` is still nil the Lua expression gives nil instead of raising an error, so
        // the condition can be asked from the first frame on.
        ASSERT_TRUE(StepWhileWaiting([] { return Show("steps and steps[#steps]") == "enter2"; }));
    }

    // Optional, so that a launch can destroy the previous application before it makes the next
    // one.
    std::optional<ShellApplication> m_application;
};

// Both launches share one writable folder, so the second finds the identity file that the first
// one wrote. Modules whose callbacks note nothing would not show here, but each entered or stopped
// module does, which makes the expected text the whole order of events.
TEST_F(LaunchTest, AFirstLaunchBindsAndRunsTheScriptsAndASecondOnlyAsksForAToken) {
    LaunchChain();
    EXPECT_EQ(Show("unpack(steps)"), "enter1 fresh stop1 enter2");
    EXPECT_EQ(director().getView()->getName(), "Pelmora");
    EXPECT_THAT(Java().CallsTo("HTTP_REQ_BIND_ID"), SizeIs(1));
    EXPECT_TRUE(WritableFolder().Has("app/identity.json"));
    EXPECT_TRUE(WritableFolder().Has("sql/news.db"));
    EXPECT_THAT(EventValues("70001"), SizeIs(1));
    EXPECT_THAT(EventValues("70002"), SizeIs(1));

    LaunchChain();
    // The launch cleared the earlier requests, so an empty list means that this second launch did
    // not bind again.
    EXPECT_THAT(Http().RequestsTo(desktop::kBindPath), IsEmpty());
    EXPECT_THAT(Http().RequestsTo(desktop::kSessionTokenPath), testing::Not(IsEmpty()));
}

// Replaces the fixture's folders with two of its own, one holding nothing but the main script, so
// that neither the sample content nor an earlier file can help the launch. The server is stopped
// before the launch, so that no request of it can be answered.
TEST_F(LaunchTest, WithoutAServerOrAnyOtherFileTheMainScriptStillRuns) {
    const test::TempFolder resources;
    const test::TempFolder writable;
    resources.Write("TavrinLua/main.lua", "ran = true");
    FileUtils::getInstance()->setResourceRoots({resources.Path()});
    FileUtils::getInstance()->setWritablePath(writable.Path());
    Http().Stop();
    Launch();
    // Ten frames are enough here because the script waits for nothing. The condition is also asked
    // before the first frame and after the tenth.
    EXPECT_TRUE(StepUntil([] { return lua::Global("ran").As<bool>(); }, 10));
    DrainHttpQueue();
}

// Goes through an empty file, broken JSON, an array, an object without the key, another number and
// the text "1". All six must end on the ordinary road, with Baal initialized and no 60000 event.
// Only the number 1 gives the event, leaves Baal uninitialized and puts the writable folder on the
// search paths.
TEST_F(LaunchTest, OnlyTheValueOneTakesThePrePatchRoad) {
    for (const char* settings : {"", "{", "[1]", "{}", R"({"PREPATCH_ENABLE": 2})", R"({"PREPATCH_ENABLE": "1"})"}) {
        WriteResource("TavrinLua/ps.file", settings);
        Launch();
        EXPECT_TRUE(Baal::GetInstance()->IsInitialized() && Baal::GetInstance()->IsPackLocaleAssets()) << settings;
        EXPECT_THAT(EventValues("60000"), IsEmpty()) << settings;
    }
    WriteResource("TavrinLua/ps.file", R"({"PREPATCH_ENABLE": 1})");
    Launch();
    EXPECT_THAT(EventValues("60000"), ElementsAre("0"));
    EXPECT_FALSE(Baal::GetInstance()->IsInitialized());
    EXPECT_THAT(FileUtils::getInstance()->getSearchPaths(), testing::Contains(WritableFolder().Path()));
}

// The first half sends the event to an application that was never launched, when there is no
// script to tell; the frames must stop all the same. The second half launches the chain, so that
// the script's callbacks are registered and both events reach them.
TEST_F(LaunchTest, TheBackgroundStopsTheFramesAndTheScriptsHearOfItOnceTheyRun) {
    m_application.emplace().applicationDidEnterBackground();
    EXPECT_FALSE(director().isAnimating());

    LaunchChain();
    // Drops the steps of the chain, so that the text compared below holds only the two events.
    Run("steps = {}");
    m_application->applicationDidEnterBackground();
    EXPECT_FALSE(director().isAnimating());
    m_application->applicationWillEnterForeground();
    EXPECT_TRUE(director().isAnimating());
    EXPECT_EQ(Show("unpack(steps)"), "background foreground");
}

// The suffix found under the application's name is added to each listed folder: for "Pelmora" that
// is "_PH", so a request for Img/a.txt is answered from Img_PH/a.txt. The entry under "pelmora"
// has another suffix and must not be taken, so the case of the name counts. The 7 in the folder
// list is not a text and is passed over, while "Snd" after it is kept.
TEST_F(LaunchTest, AnEditionGetsItsOwnFolders) {
    WriteResource("TavrinLua/CrossReference.json", R"({"Pelmora": "_PH", "pelmora": "_X"})");
    WriteResource("TavrinLua/CrossFolder.json", R"({"Pelmora": ["Img", 7, "Snd"]})");
    WriteResource("TavrinLua/CrossZipKeyWord.json", R"({"Pelmora": ["zip"]})");
    WriteResource("TavrinLua/Img/a.txt", "common");
    WriteResource("TavrinLua/Img_PH/a.txt", "own");
    const FileUtils& files = *FileUtils::getInstance();

    // This name has no entry in the three files, so the common folder answers.
    AnswerText("GetAPPName", "Other");
    Launch();
    EXPECT_EQ(files.getStringFromFile("TavrinLua/Img/a.txt", morva::contentBound("a text")), "common");

    AnswerText("GetAPPName", "Pelmora");
    Launch();
    EXPECT_EQ(files.getStringFromFile("TavrinLua/Img/a.txt", morva::contentBound("a text")), "own");
    EXPECT_THAT(files.getReplaceFolder(), ElementsAre("Img", "Snd"));
    EXPECT_THAT(files.getReplaceZipKeyWord(), ElementsAre("zip"));
}

// A key that is not four hexadecimal words is refused with a line that names the setting, and never shows the key.
TEST_F(LaunchTest, TheArchiveKeyIsReadWholeOrRefused) {
    // The picture is encrypted with sixteen letters, and the setting gives the same key as words:
    // 'a' is 0x61, so "aaaa" is 61616161. The four bytes of a word are alike, so their order
    // within it does not matter.
    const test::TempFolder pictures;
    ASSERT_TRUE(morva::Image(1, 1, {1, 2, 3, 4}).savePng(pictures.Path("a.png")));
    const std::string archive = "MVTA" + morva::xxteaEncrypt(pictures.Read("a.png"), "aaaabbbbccccdddd");
    // Tries the archive with whatever key the last launch left, so its answer changes from one
    // launch to the next.
    const auto decodes = [&] {
        return morva::Image::decode({reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size()})
            .has_value();
    };
    // Too few and too many words are told apart from a word that is malformed. A sign or "0x",
    // which the C number parsers accept, is refused, and so is a word of nine digits, even
    // 062626262, whose value would still fit in 32 bits.
    const std::pair<const char*, const char*> refused[] = {
        {"61616161 62626262 63636363", "it has 3 words, not 4"},
        {" ", "it has 0 words, not 4"},
        {"61616161 62626262 63636363 64646464 0", "it has more than 4 words"},
        {"61616161 62626262 63636363 6464646g", "its word 4 is not one to eight hexadecimal digits"},
        {"0x61616161 62626262 63636363 64646464", "its word 1 is not one to eight hexadecimal digits"},
        {"-61616161 62626262 63636363 64646464", "its word 1 is not one to eight hexadecimal digits"},
        {"61616161 162626262 63636363 64646464", "its word 2 is not one to eight hexadecimal digits"},
        {"61616161 062626262 63636363 64646464", "its word 2 is not one to eight hexadecimal digits"},
    };
    for (const auto& [key, cause] : refused) {
        SCOPED_TRACE(key);
        morva::Settings::set("texture.archiveKey", key);
        // Forgets the lines of the case before, so that a match below can come only from this
        // launch.
        morva::forgetRecentErrorLines();
        Launch();
        EXPECT_THAT(morva::recentErrorLines(),
                    testing::Contains(std::string("cannot use setting texture.archiveKey: ") + cause +
                                      "; no key holds, and no encrypted picture can be read"));
        EXPECT_FALSE(decodes());
    }
    // A tab and a double space separate words as well as one space does.
    morva::Settings::set("texture.archiveKey", "61616161\t62626262  63636363 64646464");
    morva::forgetRecentErrorLines();
    Launch();
    EXPECT_THAT(morva::recentErrorLines(), testing::Not(testing::Contains(testing::HasSubstr("archiveKey"))));
    EXPECT_TRUE(decodes());
    // The key is set on the class and not on one picture, so it would outlast this test.
    morva::Image::setArchiveKey({});
}

// The process locale decides the language, and the Java side is asked only to tell the two kinds
// of Chinese apart: th_TH stays Thai although Java says zh_TW. Both "zh_TW" and "zh-Hant" count as
// traditional, a bare "zh" does not.
TEST_F(LaunchTest, TheJavaSideTellsTraditionalChinese) {
    const std::tuple<const char*, const char*, Language> cases[] = {
        {"zh_CN", "zh", Language::Chinese},
        {"zh_CN", "zh_TW", Language::TraditionalChinese},
        {"zh_CN", "zh-Hant", Language::TraditionalChinese},
        {"th_TH", "zh_TW", Language::Thai},
    };
    for (const auto& [processLocale, javaLocale, language] : cases) {
        // LC_ALL takes precedence over LANG and the single LC_ variables, so the result does not
        // depend on the machine's own locale.
        setenv("LC_ALL", processLocale, 1);
        AnswerText("GetDeviceLocale", javaLocale);
        EXPECT_EQ(ShellApplication().getCurrentLanguage(), language) << javaLocale;
    }
    unsetenv("LC_ALL");
}

// Takes the way in that Android takes: the start hook first, then the window size from the
// activity. The design height is 640, so a window of 2400 by 1200 shows 2400 / 1200 * 640 = 1280
// units across.
TEST_F(LaunchTest, TheStartHookMakesTheApplicationThatFitsTheReportedWindow) {
    director().reset();
    morva_android_app_init(nullptr);
    Java_org_morva2dx_cpp_AppActivity_setWindowSize(nullptr, nullptr, 2400, 1200);
    ASSERT_TRUE(dynamic_cast<ShellApplication*>(morva::Application::getInstance()));
    EXPECT_TRUE(morva::Application::getInstance()->launch());
    EXPECT_EQ(director().getVisibleSize(), (morva::Size{1280, 640}));
    EXPECT_EQ(morva::View::getGLContextAttrs().depthBits, 24);
}

}  // namespace
}  // namespace Pelmora
