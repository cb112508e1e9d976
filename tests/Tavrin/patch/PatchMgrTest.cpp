/*
 * Drives the patch manager mostly through Lua, as a game script would, against a local HTTP server
 * and a temporary writable folder. The fixture starts the framework and installs a listener table
 * whose result callbacks append text to a Lua list; tests start a run or a check, step frames
 * until the list has grown, and compare what was heard. What has to survive is checked by stopping
 * and starting the framework over the same folder, after which the manager and the script's
 * globals must be fetched or set again. The later tests put damaged, unreadable or read-only
 * databases under the manager and capture stderr around the start, because the expected lines are
 * written there.
 */
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ranges>
#include <string_view>

#include <gmock/gmock.h>
#include <sqlite3.h>

#include "Tavrin/patch/PatchMgr.h"
#include "platform/engine/Settings.h"
#include "tests/support/Emulator.h"
#include "tests/support/FailingDatabase.h"
#include "tests/support/FrameworkTest.h"
#include "tests/support/HostilePeer.h"
#include "tests/support/LockHolder.h"

namespace Tavrin {
namespace {

using desktop::Cdn;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;
using namespace std::chrono_literals;

// The bytes of a database made by the statements, cut to the length if it is given.
std::string DatabaseOf(const test::TempFolder& folder, const char* statements, std::size_t length = std::string::npos) {
    // The database is closed before its bytes are read, so that they are complete, and the file is
    // removed so that the next call with the same folder starts from an empty database instead of
    // adding tables to this one. With the default length, substr returns all of the bytes.
    const std::string path = folder.Path("made.db");
    sqlite3* database = nullptr;
    sqlite3_open(path.c_str(), &database);
    sqlite3_exec(database, statements, nullptr, nullptr, nullptr);
    sqlite3_close(database);
    std::string bytes = folder.Read("made.db");
    std::filesystem::remove(path);
    return bytes.substr(0, length);
}

// Each call of Note adds one entry to heard, its arguments joined by commas, so a result of scene
// 7 reads as "7,true,true". OnProgress only overwrites percent and adds nothing, so the number of
// progress calls cannot disturb a count of entries. These are globals of the running script state,
// which is why tests that restart the framework and then need the listener run this chunk again.
constexpr char kListener[] = R"(
    patcher = Tavrin.GetPatchMgr()
    heard = {}
    function Note(...)
        local words = {...}
        for at = 1, #words do words[at] = tostring(words[at]) end
        heard[#heard + 1] = table.concat(words, ',')
    end
    listener = {
        OnProgress = function(_, _, value) percent = value end,
        OnResult = function(_, ...) Note(...) end,
        OnVersionResoult = function(_, succeeded) Note('version', succeeded, patcher:GetFailReason()) end,
        OnPlatformResoult = function(_, succeeded) Note('platform', succeeded, patcher:GetFailReason()) end,
    })";

class PatchMgrTest : public test::FrameworkTest {
protected:
    PatchMgrTest() {
        // The framework has to run first, since the listener chunk calls Tavrin.GetPatchMgr().
        StartFramework();
        Run(kListener);
    }

    // Makes scene 7 downloadable. The version list is written before LoadVersionData runs, since
    // the manager can only load what is already there. The scene names ui.zip twice on purpose: a
    // successful run still requests it once, which the lock test shows by its count going from 1
    // to 2.
    void OfferScene() {
        Outside().cdn.PublishModule(Cdn::Shelf::Scenes, "ui", {{"ui/a", "1"}});
        WritableFolder().Write("Version.json", Outside().cdn.VersionList(Cdn::Shelf::Scenes));
        Run("patcher:LoadVersionData() patcher:AddSceneRequireDataList{{sceneId = 7, files = {'ui.zip', 'ui.zip'}}}");
        Run("patcher:setCDNPathForDownload('" + Outside().cdn.SiteUrl(0) + "') patcher:setCDNPathForDownload('')");
    }

    // Waits for at least count entries, returns everything heard so far separated by spaces, and
    // empties the list so that the next call sees only newer entries. A wait that runs out marks
    // the test as failed but still returns what there is, so the comparison after it shows how far
    // the run got.
    static std::string Hear(int count = 1) {
        EXPECT_TRUE(StepWhileWaiting([&] { return lua::Global("heard").Length() >= count; }));
        const std::string heard = Show("unpack(heard)");
        Run("heard = {}");
        return heard;
    }
};

TEST_F(PatchMgrTest, AScriptDownloadsASceneWhichStaysRecorded) {
    OfferScene();
    // The state of scene 7 is followed through the run: 0 before it starts, 3 while it is under
    // way and 2 once it is installed. While one run is active, a request for another scene is
    // refused with false.
    EXPECT_EQ(Show("patcher:CheckSceneVersionData(7, nil), patcher:DownloadSceneData(7, listener)"), "0 true");
    StepFrames();
    EXPECT_EQ(Show("patcher:CheckSceneVersionData(7), patcher:DownloadSceneData(8, listener)"), "3 false");
    EXPECT_EQ(Hear(), "7,true,true");
    EXPECT_EQ(WritableFolder().Read("ui/a"), "1");
    EXPECT_EQ(
        Show("percent, patcher:IsFinish(), patcher:GetCurrentDonwloadSceneId(), patcher:CheckSceneVersionData(7)"),
        "100 true -1 2");

    // A new manager has only the files to go by, so a true answer here proves that the record
    // reached the disk. It is fetched anew because the old script's patcher belonged to the
    // stopped framework.
    StopFramework();
    StartFramework();
    EXPECT_EQ(Show("Tavrin.GetPatchMgr():IsDownloadBefore(7), Tavrin.GetPatchMgr():IsExistGameData(8)"), "true false");
}

TEST_F(PatchMgrTest, ARunStartedInsideTheResultKeepsItsSceneAndCallbacks) {
    // The first run's OnResult starts the second run from inside the callback. If the manager
    // cleared its scene or its callbacks after that call returned, it would wipe those of scene 2,
    // and the second entry, "2,true,true", would never come.
    Run(R"(patcher:DownloadSceneData(1, {OnProgress = function() end, OnResult = function(_, scene)
               Note(scene)
               patcher:DownloadSceneData(2, listener)
           end}))");
    EXPECT_EQ(Hear(2), "1 2,true,true");
}

TEST_F(PatchMgrTest, WithoutACdnPathASceneSucceedsAtOnceAndIsRecorded) {
    // OfferScene is left out here, so no download address is set and there is nothing to fetch
    // from; the run must still report success and leave its record.
    Run("patcher:AddSceneRequireDataList{{sceneId = 4, files = {'ui.zip'}}} patcher:DownloadSceneData(4, listener)");
    EXPECT_EQ(Hear(), "4,true,true");
    EXPECT_THAT(EventValues("80071"), ElementsAre("0"));
    EXPECT_THAT(EventValues("80070"), testing::IsEmpty());
    EXPECT_EQ(Show("patcher:IsDownloadBefore(4)"), "true");
}

TEST_F(PatchMgrTest, WithoutBothCallbacksNothingIsCalledOrRecorded) {
    Run("patcher:DownloadSceneData(1, {OnResult = Note})");
    // No entry will ever reach heard, so Hear would wait in vain; the end is polled from the
    // manager itself. The run counts as a success, yet a table without OnProgress gets no result
    // call and leaves no record.
    ASSERT_TRUE(StepUntil([] { return Comp<PatchMgr>().IsFinish(); }));
    EXPECT_EQ(Show("#heard, patcher:IsSuccess(), patcher:IsDownloadBefore(1)"), "0 true false");
}

TEST_F(PatchMgrTest, AfterTheLastRetryItFailsForGood) {
    OfferScene();
    // The archive is not in the published version list, so every attempt fails the same way.
    Run("patcher:AddSceneRequireDataList{{sceneId = 9, files = {'unlisted.zip'}}}");
    Run("patcher:SetPatchRetryLimit(12) patcher:DownloadSceneData(9, listener)");
    EXPECT_EQ(Hear(), "9,false,true");
    // One event for each failed attempt: the first try and 12 retries make 13. The 90110 event
    // comes once, for the final failure.
    EXPECT_THAT(EventValues("80070"), SizeIs(13));
    EXPECT_THAT(EventValues("90110"), ElementsAre("Error(11)"));
    // The leading 9 is the fail reason, not the scene. After the retries are used up the manager
    // does not count as finished and refuses even scene 7, which could be downloaded; a lock
    // refusal or a time-out, by contrast, leaves it ready for another run.
    EXPECT_EQ(Show("patcher:GetFailReason(), patcher:GetPercentage(), patcher:IsFinish(), patcher:IsDownloadBefore(9),"
                   "patcher:DownloadSceneData(7, listener)"),
              "9 0 false false false");
}

// A refusal of the lock of the unpacks is no failed download: the run ends at once, unsuccessful, after one wait and
// one download, whatever its retries, and what had arrived is removed; a later run may try again.
TEST_F(PatchMgrTest, ALockHeldPastItsWaitEndsTheRunWithoutARetry) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    OfferScene();
    // Counts over the whole test, so the value after the second run includes the download of the
    // first.
    const auto downloads = [&] {
        return std::ranges::count_if(Http().Requests(),
                                     [](const auto& request) { return request.Path().ends_with("ui.zip"); });
    };
    morva::Settings::set("unpack.lockWaitMilliseconds", "300");
    {
        // The holder lives only in this block; the run after the block depends on the lock being
        // free again.
        test::LockHolder holder;
        holder.Stop();
        testing::internal::CaptureStderr();
        Run("patcher:SetPatchRetryLimit(2) patcher:DownloadSceneData(7, listener)");
        EXPECT_EQ(Hear(), "7,false,true");
        const std::string lines = testing::internal::GetCapturedStderr();
        // Splitting gives one piece more than there are matches, so 2 pieces mean that the line
        // was logged exactly once. A retry under the limit of 2 would have logged it again.
        EXPECT_EQ(std::ranges::distance(std::views::split(lines, std::string_view("cannot update the content"))), 2)
            << lines;
        EXPECT_EQ(Show("patcher:GetFailReason(), patcher:IsDownloadBefore(7)"), "10 false");
        EXPECT_EQ(downloads(), 1);
        EXPECT_EQ(WritableFolder().Listing().find(".tmp-"), std::string::npos) << WritableFolder().Listing();
    }
    EXPECT_FALSE(WritableFolder().Has("ui/a"));
    Run("patcher:DownloadSceneData(7, listener)");
    EXPECT_EQ(Hear(), "7,true,true");
    EXPECT_EQ(WritableFolder().Read("ui/a"), "1");
    EXPECT_EQ(downloads(), 2);
    morva::Settings::reset();
}

// A server that drips an archive, too slowly for the rate floor, would hold the run as long again at every retry of
// the file and of the run: the run ends at its first time-out, unsuccessful, and a later one may try again.
TEST_F(PatchMgrTest, AServerThatDripsEndsTheRunAtItsFirstTimeOut) {
    morva::Settings::set("download.floorBytesPerSecond", "1000");
    morva::Settings::set("download.floorSeconds", "1");
    test::HostilePeer drip({.opening = test::HostilePeer::kEndlessHttpHead, .pause = 10ms});
    // The same offer as OfferScene makes, written out because the download address must be the
    // dripping peer's while the version list still comes from the real site.
    Outside().cdn.PublishModule(Cdn::Shelf::Scenes, "ui", {{"ui/a", "1"}});
    WritableFolder().Write("Version.json", Outside().cdn.VersionList(Cdn::Shelf::Scenes));
    Run("patcher:LoadVersionData() patcher:AddSceneRequireDataList{{sceneId = 7, files = {'ui.zip'}}}");
    Run("patcher:setCDNPathForDownload('" + drip.Url("/") + "')");
    Run("patcher:SetPatchRetryLimit(2) patcher:DownloadSceneData(7, listener)");
    EXPECT_EQ(Hear(), "7,false,true");
    EXPECT_EQ(Show("patcher:GetFailReason(), patcher:IsFinish(), patcher:IsDownloadBefore(7)"), "11 true false");
    // One connection in all, though the limit allows two retries: neither the file nor the run was
    // tried again. The count is still 1 after the second run, which therefore went only to the new
    // address.
    EXPECT_EQ(drip.AcceptedConnections(), 1);

    Run("patcher:setCDNPathForDownload('" + Outside().cdn.SiteUrl(0) + "') patcher:DownloadSceneData(7, listener)");
    EXPECT_EQ(Hear(), "7,true,true");
    EXPECT_EQ(WritableFolder().Read("ui/a"), "1");
    EXPECT_EQ(drip.AcceptedConnections(), 1);
}

TEST_F(PatchMgrTest, EveryCheckEndsWithItsReason) {
    const std::string version = Http().Url("/check?game=%s&type=%s&test=%s");
    const std::string platform = Http().Url("/check");
    // The answers are matched strictly: "1.0.0" passes but "1.0" gives reason 2, and a platform
    // status of "0" passes while "0 " with a trailing space gives reason 3. An answer without the
    // expected element, such as <r/>, gives reason 1.
    const struct {
        bool isVersion;
        std::string address, answer, heard;
    } cases[] = {
        {true, version, "<r><v>1.0.0</v></r>", "version,true,0"},
        {true, version, "<r><v>1.0</v></r>", "version,false,2"},
        {true, version, "", "version,false,1"},
        {true, "", "", "version,false,1"},
        {false, platform, "<r><s>0</s></r>", "platform,true,0"},
        {false, platform, "<r><s>0 </s></r>", "platform,false,3"},
        {false, platform, "<r/>", "platform,false,1"},
        {false, "", "", "platform,false,1"},
    };
    for (const auto& [isVersion, address, answer, heard] : cases) {
        SetSetting(isVersion ? "currentVersionCheck" : "platformStatus", address);
        Http().Answer("/check", {.body = answer});
        Run(isVersion ? "patcher:CheckVersion(listener)" : "patcher:CheckPlatformStatus(listener)");
        EXPECT_EQ(Hear(), heard) << answer;
    }
    // Only the version address carries a game field, so this relies on a version check being the
    // first case in the table.
    EXPECT_EQ(Http().RequestsTo("/check").front().Field("game"), "1019");
}

TEST_F(PatchMgrTest, TheClientsOwnFoldersTakeTheDefaultAddressUntilTheyHaveTheirIdFile) {
    const auto addressOf = [](const char* folder) { return Comp<PatchMgr>().GetPatchAddress({"far", folder}); };
    // The two placeholders take the client's version and the joined path, so {"far", "Slot"}
    // becomes 1.0.0/far/Slot.
    SetSetting("patchWithCDN", "http://cdn/%s/%s");
    EXPECT_EQ(addressOf("Slot"), "http://cdn/1.0.0/far/Slot");
    EXPECT_EQ(addressOf("TavrinLua"), "https://patch.pelmora.invalid/Game/QVRT/1.0.0/far/TavrinLua");
    // The file is looked for at each call, so the address changes without a restart.
    WriteResource("TavrinLua/QVRTIDFile.xml", "<id/>");
    EXPECT_EQ(addressOf("TavrinLua"), "http://cdn/1.0.0/far/TavrinLua");
    // The test address goes before the configured one and has a single placeholder, filled with
    // the path alone, without the version. A test address with no placeholder gives no address at
    // all.
    Run("patcher:SetTestMode{IS_TEST = true, URL = 'http://test/%s/'}");
    EXPECT_EQ(addressOf("Slot"), "http://test/far/Slot");
    Run("patcher:SetTestMode{IS_TEST = true, URL = 'http://test/'}");
    EXPECT_EQ(addressOf("Slot"), std::nullopt);
}

TEST_F(PatchMgrTest, AppUpdateNewsReachesTheFunctionsThatTheTableHoldsByThen) {
    // Nobody is listening yet, so this 1 must not be heard. The functions are then added to the
    // table after it was handed over: 40 arrives because the manager looks the function up when
    // the news comes, and the first cancel is dropped because its function does not exist until
    // the next line.
    Comp<PatchMgr>().setDownloadApkProgress(1);
    Run("patcher:PrepareDownloadNewApp(listener) function listener:OnProgressDownloadApk(value) Note(value) end");
    Comp<PatchMgr>().setDownloadApkProgress(40);
    Comp<PatchMgr>().ApkInstallCancel();
    Run("function listener:OnApkInstallCancel() Note('cancelled') end");
    Comp<PatchMgr>().ApkInstallCancel();
    EXPECT_EQ(Hear(), "40 cancelled");
}

TEST_F(PatchMgrTest, ADatabaseThatIsNotTheClientsIsSetAsideWithALineAndMadeAnew) {
    const test::TempFolder scratch;
    // The 20000-byte blob spreads the file over several pages, so a cut at 4096 bytes really loses
    // content. What stays includes the start of a database that declares the right table, so only
    // its missing rest gives it away.
    const std::string rows = "CREATE TABLE filler(a); INSERT INTO filler VALUES (zeroblob(20000));";
    const std::pair<const char*, std::string> cases[] = {
        {"random bytes", std::string(3000, '\x5A')},
        {"another table",
         DatabaseOf(scratch, "CREATE TABLE LastUpdateVersion(a, b); INSERT INTO LastUpdateVersion VALUES (1, 2)")},
        {"cut short",
         DatabaseOf(scratch,
                    (rows + "CREATE TABLE LastUpdateVersion(SceneId INT PRIMARY KEY, VersionCode INT);").c_str(),
                    4096)},
    };
    const std::string file = "sql/PatchManager.db";
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // The framework is stopped before the file is replaced, so that no open database is
        // overwritten, and stderr is captured before the start because the line is written during
        // it.
        StopFramework();
        WritableFolder().Write(file, bytes);
        testing::internal::CaptureStderr();
        StartFramework();
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    HasSubstr("cannot read " + WritableFolder().Path(file) + ": it is not this client's database"));
        EXPECT_EQ(WritableFolder().Read(file + ".damaged"), bytes);
        // Removed so that the next case cannot pass by finding this one's copy.
        std::filesystem::remove(WritableFolder().Path(file + ".damaged"));

        Run(kListener);
        Run("patcher:AddSceneRequireDataList{{sceneId = 4, files = {'ui.zip'}}} patcher:DownloadSceneData(4, "
            "listener)");
        EXPECT_EQ(Hear(), "4,true,true");
        StopFramework();
        StartFramework();
        EXPECT_EQ(Show("Tavrin.GetPatchMgr():IsDownloadBefore(4)"), "true") << "recorded in the new database";
    }

    StopFramework();
    std::filesystem::remove(WritableFolder().Path(file));
    // A folder in the place of the file cannot be opened as a database. The run must still succeed
    // for the script, with only lines in the log to tell that its version was not recorded.
    std::filesystem::create_directory(WritableFolder().Path(file));
    testing::internal::CaptureStderr();
    StartFramework();
    Run(kListener);
    Run("patcher:AddSceneRequireDataList{{sceneId = 5, files = {'ui.zip'}}} patcher:DownloadSceneData(5, listener)");
    EXPECT_EQ(Hear(), "5,true,true");
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::AllOf(HasSubstr("cannot open the database " + WritableFolder().Path(file)),
                               HasSubstr("cannot record version")));
    EXPECT_TRUE(std::filesystem::is_directory(WritableFolder().Path(file))) << "a folder is no file to set aside";
}

// A disk that fails to read the database (its rows, past the first page; or all of it) just now says nothing of what it
// holds: the start goes on without the installed versions, with a line of the cause, and leaves the file, whose records
// the next start reads. One that fails to open it for writing lets it be read, and each write fails with that cause.
TEST_F(PatchMgrTest, ADatabaseThatCannotBeReadJustNowStaysWithItsRecords) {
    const std::string path = WritableFolder().Path("sql/PatchManager.db");
    StartFramework();
    Run(kListener);
    Run("patcher:AddSceneRequireDataList{{sceneId = 4, files = {'ui.zip'}}} patcher:DownloadSceneData(4, listener)");
    EXPECT_EQ(Hear(), "4,true,true");
    constexpr off_t kPageBytes = 4096;
    // Reads fail first from byte 4096 on, which leaves the first page readable, and then from byte
    // 0, so that nothing can be read.
    for (const off_t from : {kPageBytes, off_t{0}}) {
        StopFramework();
        {
            const test::FailingDatabase failing(path, test::FailingDatabase::Step::Read, EIO, from);
            testing::internal::CaptureStderr();
            StartFramework();
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_THAT(said, HasSubstr(path + ": " + std::strerror(EIO)));
            EXPECT_THAT(said, testing::Not(HasSubstr("set aside")));
            EXPECT_EQ(Show("Tavrin.GetPatchMgr():IsDownloadBefore(4)"), "false");
            // Stopped while the failure is still in place, so the start after the block is a fresh
            // one that reads the file without it.
            StopFramework();
        }
        EXPECT_FALSE(WritableFolder().Has("sql/PatchManager.db.damaged"));
        StartFramework();
        EXPECT_EQ(Show("Tavrin.GetPatchMgr():IsDownloadBefore(4)"), "true");
    }

    StopFramework();
    // This one lasts until the test ends, so scene 5 is installed and reported as a success while
    // each attempt to record it fails. Scene 4 still reads as downloaded, since reading needs no
    // write access.
    const test::FailingDatabase failing(path, test::FailingDatabase::Step::Open);
    testing::internal::CaptureStderr();
    StartFramework();
    EXPECT_EQ(Show("Tavrin.GetPatchMgr():IsDownloadBefore(4)"), "true");
    Run(kListener);
    Run("patcher:AddSceneRequireDataList{{sceneId = 5, files = {'ui.zip'}}} patcher:DownloadSceneData(5, listener)");
    EXPECT_EQ(Hear(), "5,true,true");
    const std::string cause = "it opened only for reading just now, though nothing forbids writing it";
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::AllOf(HasSubstr("cannot open the database " + path + " for writing: " + cause),
                               HasSubstr("cannot run a statement on the database " + path + ": " + cause),
                               HasSubstr("in the database PatchManager: " + cause)));
}

}  // namespace
}  // namespace Tavrin
