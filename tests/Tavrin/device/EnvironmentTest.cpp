/*
 * Tests how the settings of an environment are chosen, loaded, reloaded and downloaded. Tests that
 * start the framework put their packed resources and writable copies in place first, so that the
 * start already finds them. The text under patch or note then tells which file and section won,
 * because the sources carry different words there, such as packed, earlier or fresh. Damaged
 * copies and unusable downloads are checked by their exact error line and by what is left on disk.
 */
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include <gmock/gmock.h>

#include "Tavrin/core/Baal.h"
#include "Tavrin/device/DeviceCross.h"
#include "Tavrin/device/Environment.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "tests/support/FailingReads.h"
#include "tests/support/FrameworkTest.h"

namespace Tavrin {
namespace {

using EnvironmentTest = test::FrameworkTest;

// The cases below give the environment's name as the text of an element nested in the root.
constexpr char kEnvironmentFile[] = "TavrinLua/WebEnvironment.xml";

// Section("production", "live") gives <production><patch>live</patch></production>. Nothing is
// escaped, so both arguments must be plain XML text.
std::string Section(const std::string& name, const std::string& value) {
    return "<" + name + "><patch>" + value + "</patch></" + name + ">";
}

std::string Settings(const std::string& sections) {
    return "<settings>" + sections + "</settings>";
}

TEST_F(EnvironmentTest, TheEnvironmentFileSelectsASection) {
    struct Case {
        std::string file, selected, tag, prefix, origin;
    };
    // A name without a rule of its own, such as other, still selects its section but gets the tag
    // u. The name with a leading space matches no section, so the environment and the patch are
    // empty, yet it gets a tag and a prefix. An empty element, a file cut short and an empty file
    // fall back to production. The empty origin of program matches any address, so that row claims
    // nothing about it.
    const Case cases[] = {
        {"<a><b>testing</b></a>", "testing", "t", "Test_", "https://patch-test"},
        {"<a><b>development</b></a>", "development", "d", "Develop_", "http://dev."},
        {"<a><b>cloudTesting</b></a>", "cloudTesting", "ct", "Verify_", "https://cdn-verify"},
        {"<a><b>program</b></a>", "program", "u", "Develop_", ""},
        {"<a><b>other</b></a>", "other", "u", "", "https://cdn."},
        {"<a><b> testing</b></a>", "", "it", "Test_", "https://cdn."},
        {"<a><b/></a>", "production", "v", "", "https://cdn."},
        {"<a><b>testing", "production", "v", "", "https://cdn."},
        {"", "production", "v", "", "https://cdn."},
    };
    std::string sections;
    // The patch of a section is the section's own name, so reading the patch back proves which
    // section was loaded.
    for (const char* name : {"production", "testing", "development", "cloudTesting", "program", "other"}) {
        sections += Section(name, name);
    }
    WriteResource(kMainSettingFile, Settings(sections));
    for (const Case& each : cases) {
        SCOPED_TRACE(each.file);
        // The file must be in place before the framework is initialized, and the stop at the end
        // of the round lets the next case begin from a new start.
        WriteResource(kEnvironmentFile, each.file);
        InitializeFramework();
        EXPECT_EQ(Comp<Environment>().GetEnvironment(), each.selected);
        EXPECT_EQ(GetSettingTag(SettingXML::TAG_PATCH), each.selected);
        EXPECT_EQ(Comp<Environment>().GetEnvironmentTag(), each.tag);
        EXPECT_EQ(GetEnvironmentPrefix(), each.prefix);
        EXPECT_THAT(Comp<Environment>().GetSettingURL(), testing::StartsWith(each.origin));
        StopFramework();
    }
}

TEST_F(EnvironmentTest, EachEditionHasItsFileAndAWritableCopyWins) {
    // The edition name is matched with its case: KoRd has a file of its own, while kord gets the
    // main settings file.
    const std::pair<std::string, std::string> editions[] = {
        {"KoRd", "TavrinLua/Setting_KoRd.xml"}, {"VeltPH", "TavrinLua/Setting_PH.xml"}, {"kord", kMainSettingFile}};
    for (const auto& [edition, file] : editions) {
        AnswerText("GetAPPName", edition);
        WriteResource(file, Settings(Section("production", "packed")));
        // The two copies differ in their patch. Reading the edition's name back instead of packed
        // shows that the writable copy was taken.
        WritableFolder().Write(file, Settings(Section("production", edition)));
        Outside().settings.Give();  // to the sections of the edition's packed file
        Environment environment;
        environment.ReloadEnvironment();
        EXPECT_EQ(environment.GetSetting()->GetTagData("patch"), edition);
    }
}

// A power cut can leave the writable copy empty or cut short; it is set aside with a line, and the packed one read. One
// that cannot be read just now stays where it is.
TEST_F(EnvironmentTest, AWritableCopyThatIsNoSettingsFileIsSetAsideAndThePackedOneRead) {
    // Spoiled copies are told from good ones by the note, which reads packed or earlier depending
    // on the file that was loaded.
    const auto withNote = [](const std::string& note) {
        return Settings("<production><note>" + note + "</note></production>");
    };
    const std::string earlier = withNote("earlier");
    // Cutting three characters leaves the closing tag as "</settin", which is a parsing error. The
    // HTML page is well-formed XML, so it gets past the parser and is refused for its missing
    // production section.
    const std::pair<std::string, std::string> spoiled[] = {
        {"", "it is empty"},
        {earlier.substr(0, earlier.size() - 3), "it is no XML document: XML_ERROR_PARSING_ELEMENT at line 1"},
        {R"({"patch": "json"})", "it is no XML document: XML_ERROR_PARSING_TEXT at line 1"},
        {"<!-- only a comment -->", "it is no XML document: it has no element"},
        {"<html><body>Bad gateway</body></html>", R"(it has no section for the environment "production")"},
    };
    WriteResource(kMainSettingFile, withNote("packed"));
    const std::string path = WritableFolder().Path(kMainSettingFile);
    for (const auto& [bytes, cause] : spoiled) {
        SCOPED_TRACE(bytes);
        WritableFolder().Write(kMainSettingFile, bytes);
        Environment environment;
        // The capture begins after the writable copy is written, so the comparison covers just
        // what the reload prints.
        testing::internal::CaptureStderr();
        environment.ReloadEnvironment();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "cannot read " + path + ": " + cause + "; it is set aside as " + path + ".damaged\n");
        EXPECT_EQ(environment.GetSetting()->GetTagData("note"), "packed");
        EXPECT_FALSE(WritableFolder().Has(kMainSettingFile));
        // The spoiled bytes survive under the new name unchanged, and the name the settings are
        // read from is free again.
        EXPECT_EQ(WritableFolder().Read(std::string(kMainSettingFile) + ".damaged"), bytes);
        // Removed so that the next round's check of the .damaged file cannot be met by a leftover
        // of this one.
        std::filesystem::remove(path + ".damaged");
    }

    WritableFolder().Write(kMainSettingFile, earlier);
    {
        // The reads fail only inside this block. The bytes on disk are good, so the copy must not
        // be set aside for a passing error.
        const test::FailingReads failing(path, EIO);
        Environment environment;
        testing::internal::CaptureStderr();
        environment.ReloadEnvironment();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "cannot read " + path + ": " + std::strerror(EIO) + "; it stays where it is\n");
        EXPECT_EQ(environment.GetSetting()->GetTagData("note"), "packed");
    }
    // With the failure gone a new object reads earlier, which shows that the copy was left in
    // place and whole.
    Environment environment;
    environment.ReloadEnvironment();
    EXPECT_EQ(environment.GetSetting()->GetTagData("note"), "earlier");
}

TEST_F(EnvironmentTest, NothingThatNeedsItStartsBeforeItIsLoaded) {
    Baal::GetInstance()->Initailize(std::make_shared<CompFactory>());
    // Ten frames give the components time to start, so the two that are still missing are held
    // back and not merely late.
    StepFrames(10);
    EXPECT_TRUE(AreStarted({CompId::FileManager, CompId::ResourceManager, CompId::SqliteComp}));
    // The two are asked about separately, because one call with both ids would not tell that
    // neither has started.
    EXPECT_FALSE(AreStarted({CompId::Environment}) || AreStarted({CompId::DeviceUtility}));
    // Loading the environment is what releases the wait: two frames later both components are
    // started.
    Comp<Environment>().ReloadEnvironment();
    StepFrames(2);
    EXPECT_TRUE(AreStarted({CompId::Environment, CompId::DeviceUtility}));
}

TEST_F(EnvironmentTest, ValuesAreTakenAsWrittenAndALoadReplacesThemAll) {
    SettingXML setting;
    // Of two elements with one name the first counts, so a is "\n 1 " with its white space and not
    // 2. Entities are decoded, so b is "x&y". Text nested deeper is not found under c or d, and a
    // second section p is ignored, which leaves e empty.
    setting.LoadSetting(Settings("<p><a>\n 1 </a><a>2</a><b>x&amp;y</b><c><d>3</d></c></p><p><e>4</e></p>"), "p");
    for (const auto& [tag, value] : {std::pair{"a", "\n 1 "}, {"b", "x&y"}, {"c", ""}, {"d", ""}, {"e", ""}}) {
        EXPECT_EQ(setting.GetTagData(tag), value) << tag;
    }
    // A load for a section that is absent still drops the old values, so a turns empty, but the
    // object keeps p as its environment.
    setting.LoadSetting(Settings("<p><a>1</a></p>"), "q");
    EXPECT_EQ(setting.GetTagData("a"), "");
    EXPECT_EQ(setting.GetEnvironment(), "p");
}

TEST_F(EnvironmentTest, AnotherThreadReadsWhileTheSettingsAreReloaded) {
    InitializeFramework();
    // Declared before the thread, so it is destroyed after the thread has been joined.
    std::atomic<bool> isDone = false;
    const std::jthread reader([&] {
        while (!isDone) {
            // A failed assertion leaves just this lambda, so the reader ends and the reloading
            // loop still runs to its end.
            ASSERT_EQ(GetSettingTag(SettingXML::TAG_GAME_ID), "1019");
        }
    });
    for (int reload = 0; reload < 50; ++reload) {
        Comp<Environment>().ReloadSetting();
    }
    // The thread's destructor joins, and the lambda takes no stop token. Without this line the
    // test would hang at its closing brace.
    isDone = true;
}

TEST_F(EnvironmentTest, ScriptsReadSettingsAndTheEditionIdFile) {
    WriteResource(kMainSettingFile, Settings(Section("production", "live") + Section("testing", "trial")));
    WriteResource("TavrinLua/QVRTIDFile.xml", "<ids><patch>packed</patch></ids>");
    StartFramework();
    // The script fetches setting before the environment changes. That the same object later
    // answers trial shows that a reload is seen through objects handed out earlier.
    Run("env = Tavrin.GetEnvironment() setting = env:GetSetting() env:SetEnvironment('testing') env:ReloadSetting()");
    EXPECT_EQ(Show("setting:GetTagData('patch'), env:GetEnvironmentTag(), env:IsTesting(), env:IsProduction(),"
                   "env:IsProgram() or env:IsDelvelop() or env:IsIOSTesting() or env:IsCloudTesting()"),
              "trial t true false false");
    // There is no environment file here, so a full reload drops the testing choice and goes back
    // to production, whose patch is live. The default comes from the separate id file and stays
    // packed.
    Run("env:ReloadEnvironment()");
    EXPECT_EQ(Show("setting:GetTagData('patch'), setting:GetDefaultSetting('patch')"), "live packed");

    // The copy is made through a temporary object and read through the script's one, so the
    // defaults are not held per object. The unclosed text is refused and leaves copied in place.
    EXPECT_TRUE(SettingXML().copyDefaultSetting("<ids><patch>copied</patch></ids>"));
    EXPECT_FALSE(SettingXML().copyDefaultSetting("<ids>"));
    EXPECT_EQ(Show("setting:GetDefaultSetting('patch')"), "copied");
}

TEST_F(EnvironmentTest, ADownloadReplacesTheWritableCopyAndAFailedOneKeepsIt) {
    const std::string path = "/app/qvrt/patch/1.0.0/Tavrin/TavrinLua/Setting.xml";
    // Sends production downloads to the test's own server. The answer is registered before the
    // framework starts, so it is ready for the first request.
    morva::Settings::set("origin.production", Http().Url());
    Http().Answer(path, {.body = Settings(Section("production", "fresh"))});
    WriteResource(kMainSettingFile, Settings(Section("production", "packed")));
    WritableFolder().Write(kMainSettingFile, Settings(Section("production", "earlier")));
    StartFramework();
    Comp<Environment>().DownloadSetting();
    ASSERT_TRUE(StepWhileWaiting([] { return GetSettingTag("patch") == "fresh"; }));
    // The target ends in a question mark and twelve digits, although the answer is registered
    // under the bare path.
    EXPECT_THAT(Http().RequestsTo(path).at(0).target, testing::ContainsRegex("\\?[0-9]{12}$"));

    Http().Answer(path, {.status = 404, .body = "gone"});
    Comp<Environment>().SetEnvironment("no such section");
    Comp<Environment>().DownloadSetting();
    EXPECT_TRUE(StepWhileWaiting([] { return GetSettingTag("patch") == "fresh"; }));
}

// A server's error page, a body cut short or one for another environment: the copy before it stays, with a line.
TEST_F(EnvironmentTest, ADownloadThatIsNoSettingsFileForTheEnvironmentLeavesTheWritableCopy) {
    const std::string path = "/app/qvrt/patch/1.0.0/Tavrin/TavrinLua/Setting.xml";
    const std::string fresh = Settings(Section("production", "fresh"));
    // The last answer is a sound settings file, but it holds a testing section while production is
    // wanted, so it is refused like the HTML page.
    const std::pair<std::string, std::string> answers[] = {
        {"", "it is empty"},
        {fresh.substr(0, fresh.size() - 3), "it is no XML document: XML_ERROR_PARSING_ELEMENT at line 1"},
        {"<html><body>Bad gateway</body></html>", R"(it has no section for the environment "production")"},
        {Settings(Section("testing", "fresh")), R"(it has no section for the environment "production")"},
    };
    morva::Settings::set("origin.production", Http().Url());
    const std::string earlier = Settings(Section("production", "earlier"));
    WriteResource(kMainSettingFile, Settings(Section("production", "packed")));
    WritableFolder().Write(kMainSettingFile, earlier);
    StartFramework();
    for (const auto& [body, cause] : answers) {
        SCOPED_TRACE(body);
        Http().Answer(path, {.body = body});
        // Lines of earlier rounds are dropped, so a count of one means that this download reported
        // its failure exactly once.
        morva::forgetRecentErrorLines();
        Comp<Environment>().DownloadSetting();
        const std::string line = "cannot take the settings file downloaded from " + Http().Url() + path + ": " + cause +
                                 "; " + WritableFolder().Path(kMainSettingFile) + " stays as it was";
        EXPECT_TRUE(StepWhileWaiting([&] { return std::ranges::count(morva::recentErrorLines(), line) == 1; }));
        EXPECT_EQ(WritableFolder().Read(kMainSettingFile), earlier);
        EXPECT_EQ(GetSettingTag("patch"), "earlier");
        // One entry in the folder means that the settings file is alone there: the refused
        // download left no partial or set-aside file beside it.
        EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(WritableFolder().Path("TavrinLua"))), 1);
    }
}

}  // namespace
}  // namespace Tavrin
