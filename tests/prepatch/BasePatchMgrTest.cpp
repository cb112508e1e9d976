/*
 * Runs the update of the base content against an emulated CDN with two sites, both through the
 * whole BasePatchMgr scene and through BaseDownloadMgr alone. A scene fetches the site document,
 * PatchManager.json and the version list, then downloads and installs the archives that are
 * missing or changed, and calls its finish callback. Tests publish modules, put faulty answers or
 * obstacles in the way, step frames until a condition holds, and then compare the writable folder,
 * the requests made, the events and the log. What is installed is remembered in
 * LocalVersionBase.json, so a later run in the same test builds on the earlier one. Settings and
 * hooks are shared by the whole process and are set before the run they concern.
 */
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <thread>
#include <tuple>

#include <gmock/gmock.h>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Zip.h"
#include "platform/engine/ui/Widgets.h"
#include "prepatch/BasePatchMgr.h"
#include "tests/support/Emulator.h"
#include "tests/support/FailingReads.h"
#include "tests/support/FrameworkTest.h"
#include "tests/support/LockHolder.h"
#include "tests/support/SpoiledUpdate.h"
#include "tests/support/Wait.h"

namespace Pembry {
namespace {

using desktop::Cdn;
using std::chrono_literals::operator""ms;
using std::chrono_literals::operator""s;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Optional;
using testing::SizeIs;

constexpr auto kShelf = Cdn::Shelf::Base;

// Fixture for a scene that talks to the emulated server. Nothing moves by itself: requests, waits
// and installs make progress while a test steps frames, and the finish callback is counted so that
// a missing or a repeated call shows.
class BasePatchMgrTest : public test::FrameworkTest {
protected:
    // The packaged ps.file tells the scene where site 0 is, so it has to be written before any
    // scene is created.
    BasePatchMgrTest() { WriteResource("TavrinLua/ps.file", R"({"CDN_SITE": ")" + Server().SiteUrl(0) + "\"}"); }

    Cdn& Server() { return Outside().cdn; }
    // An entry is the 32 characters of a module's code followed by its name. Publishing changed
    // content gives a new code, so the path has to be asked for again after each PublishModule.
    std::string ArchivePath(const std::string& name) { return Cdn::SitePath(0) + Server().EntryOf(kShelf, name); }

    void StartScene() {
        // A test may run several scenes, so the count starts again with each.
        m_finishes = 0;
        m_scene = BasePatchMgr::create();
        // The callback is set before the director gets the scene, so that a scene that finishes
        // early is counted too.
        m_scene->SetPatchFinishCB([this] { ++m_finishes; });
        director().replaceScene(m_scene);
    }
    // While the scene waits to try again, the clock moves on by this much at once.
    static constexpr std::chrono::milliseconds kWaitStep = 50ms;
    // The clock jumps only while the scene waits between tries, so a wait of 1 s passes in about
    // 20 steps and one of 30 s in about 600, without real seconds going by. Requests under way
    // keep their normal pace and do not time out by the jumps.
    bool StepWhileTrying(const std::function<bool()>& condition) {
        return StepWhileWaiting(
            condition, [&] { return m_scene->IsWaiting(); }, kWaitStep);
    }
    void RunScene() {
        StartScene();
        ASSERT_TRUE(StepWhileTrying([&] { return m_finishes > 0; }));
        // A few frames more give a second call of the callback the time to show up.
        StepFrames(3);
        EXPECT_EQ(m_finishes, 1);
    }
    // Needs a scene whose layout has loaded: without txt_progress there would be nothing to
    // dereference.
    std::string ProgressText() const { return m_scene->findDescendant<morva::ui::Text>("txt_progress")->getString(); }

    std::shared_ptr<BasePatchMgr> m_scene;
    int m_finishes = 0;
};

// Each AnswerOnce is used up by one request, after which the server answers properly again, so
// every step fails a set number of times and then succeeds. The faults include refusals, empty
// answers and well-formed JSON of the wrong shape.
TEST_F(BasePatchMgrTest, EveryFailedStepIsTriedAgainAndDeletesNothing) {
    Server().PublishModule(kShelf, "kept", {{"kept.txt", "1"}});
    // Installs the first module, which a faulty version list must not remove: "[]" or a null code,
    // if taken for a list of nothing, would delete it.
    RunScene();
    Server().PublishModule(kShelf, "new", {{"new.txt", "2"}});
    Http().AnswerOnce("/cdn0/1.0.0/cdnSite.txt", {.status = 404});
    Http().AnswerOnce("/cdn0/1.0.0/cdnSite.txt", {.body = R"({"cdn_site": [], "version_site": 3})"});
    Http().AnswerOnce("/cdn0/PatchManager.json", {.status = 204});
    Http().AnswerOnce("/cdn0/PatchManager.json", {.body = "<html>"});
    Http().AnswerOnce("/cdn0/1.0.0/BaseVersion/VersionBase.json", {.body = "[]"});
    // The version list is asked of the sites in turn: "[]" from site 0, the null code from site 1,
    // then the proper list from site 0.
    Http().AnswerOnce("/cdn1/1.0.0/BaseVersion/VersionBase.json", {.body = R"({"/kept.zip": null})"});
    Http().AnswerOnce(ArchivePath("new.zip"), {.body = "corrupt"});
    Http().AnswerOnce("/cdn1/" + Server().EntryOf(kShelf, "new.zip"), {.status = 500});
    RunScene();

    EXPECT_EQ(WritableFolder().Read("kept.txt") + WritableFolder().Read("new.txt"), "12");
    // The single request is from the first run; the retries of the second do not fetch what is
    // already installed.
    EXPECT_THAT(Http().RequestsTo(ArchivePath("kept.zip")), SizeIs(1));
    // The first answer from site 0 is corrupt, site 1 then answers 500, and the second request to
    // site 0 brings the good archive.
    EXPECT_THAT(Http().RequestsTo(ArchivePath("new.zip")), SizeIs(2));
    EXPECT_THAT(EventValues("60012"), ElementsAre("1"));
    EXPECT_THAT(EventValues("60022"), ElementsAre("1", "2"));
    EXPECT_THAT(EventValues("60032"), ElementsAre("2"));
    EXPECT_EQ(WritableFolder().Read("CheckVersionFile.json"), "{}");
    EXPECT_EQ(WritableFolder().Read("versionurl2.json"), R"({"url":")" + Server().SiteUrl(0) + "\"}");
    EXPECT_EQ(WritableFolder().Read("cdnurl2.json"),
              R"({"url":[")" + Server().SiteUrl(0) + R"(",")" + Server().SiteUrl(1) + "\"]}");
}

// From the first failure on, the wait is 2 to the power of failures - 1 seconds, at most 30: 5
// failures give 16 s, and 6 would give 32 and are cut to 30. No failure gives a second as well.
// INT_MAX checks that a huge count reaches the limit without overflowing on its way.
TEST_F(BasePatchMgrTest, TheWaitDoublesFromASecondToHalfAMinute) {
    const std::vector<std::pair<int, std::chrono::milliseconds>> cases{{0, 1s},  {1, 1s},  {2, 2s},   {3, 4s},
                                                                       {5, 16s}, {6, 30s}, {40, 30s}, {INT_MAX, 30s}};
    for (const auto& [failures, wait] : cases) {
        EXPECT_EQ(RetryWait(failures), wait) << failures;
    }
}

// Each step that keeps failing is tried ever more slowly, about twice a minute in the end, and its cause is logged
// once.
class FailingServerTest : public BasePatchMgrTest {
protected:
    // Rounded to whole seconds of the clock.
    std::vector<long> GapsBetweenTries(const std::vector<std::string>& paths, std::size_t count) {
        // The requests to all the paths are added up, as the sites take turns and a try may go to
        // any of them.
        const auto tries = [&] {
            std::size_t sum = 0;
            for (const std::string& path : paths) {
                sum += Http().RequestsTo(path).size();
            }
            return sum;
        };
        std::vector<long> gaps;
        morva::Clock::SteadyTime last{};
        // The first try has none before it, so count tries give count - 1 gaps: 8 tries give the 7
        // of m_doubling.
        for (std::size_t seen = 0; seen < count; ++seen) {
            // True as soon as one request more than those already seen has been made, so each
            // round ends at the next try.
            EXPECT_TRUE(StepWhileTrying([&] { return tries() > seen; }));
            const morva::Clock::SteadyTime now = morva::Clock::steady();
            if (seen > 0) {
                // The clock moves in steps of 50 ms and a try lands a little after its due time,
                // so a gap of 2.05 s has to count as 2.
                gaps.push_back(std::lround(std::chrono::duration<double>(now - last).count()));
            }
            last = now;
        }
        return gaps;
    }
    static std::size_t Count(const std::string& text, const std::string& part) {
        std::size_t count = 0;
        // The search goes on one character after each hit, so overlapping matches would be counted
        // as well.
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++count;
        }
        return count;
    }

    // The gaps after one to seven failures in a row: doubling up to 16, then held at 30.
    const std::vector<long> m_doubling{1, 2, 4, 8, 16, 30, 30};
};

TEST_F(FailingServerTest, ASiteDocumentThatNeverComes) {
    const std::string path = "/cdn0/1.0.0/cdnSite.txt";
    // Answer, unlike AnswerOnce, holds for every request to the path, so the step can never
    // succeed.
    Http().Answer(path, {.status = 503});
    testing::internal::CaptureStderr();
    StartScene();
    EXPECT_EQ(GapsBetweenTries({path}, 8), m_doubling);
    const std::string log = testing::internal::GetCapturedStderr();
    // The semicolon that ends the searched text closes the cause. Eight tries fail with the same
    // cause, and the line must be there once.
    EXPECT_EQ(Count(log, "cannot patch the base content: cannot fetch " + Server().SiteUrl(0) +
                             "1.0.0/cdnSite.txt: the server answered 503;"),
              1)
        << log;
    EXPECT_EQ(m_finishes, 0);
}

// Once the site document comes, its failures no longer count, and the next step's waits start again at a second.
TEST_F(FailingServerTest, AStepThatSucceedsAtLastStartsTheWaitsAgain) {
    for (int failure = 0; failure < 3; ++failure) {
        Http().AnswerOnce("/cdn0/1.0.0/cdnSite.txt", {.status = 503});
    }
    Http().Answer("/cdn0/PatchManager.json", {.status = 503});
    StartScene();
    // Three failures and the success make four tries, which are three gaps.
    EXPECT_EQ(GapsBetweenTries({"/cdn0/1.0.0/cdnSite.txt"}, 4), std::vector<long>({1, 2, 4}));
    // If the three earlier failures still counted, the first gap here would be 8 s and not 1.
    EXPECT_EQ(GapsBetweenTries({"/cdn0/PatchManager.json"}, 4), std::vector<long>({1, 2, 4}));
}

// The steps before the download succeed at each try, and so do not shorten its wait; the sites take turns.
TEST_F(FailingServerTest, AnArchiveThatNeverComes) {
    Server().PublishModule(kShelf, "a", {{"a.txt", "1"}});
    std::vector<std::string> paths;
    for (int site = 0; site < Cdn::kSiteCount; ++site) {
        paths.push_back(Cdn::SitePath(site) + Server().EntryOf(kShelf, "a.zip"));
        // Both sites fail, so changing sites cannot rescue the download.
        Http().Answer(paths.back(), {.status = 500});
    }
    testing::internal::CaptureStderr();
    StartScene();
    // The version list and the documents before it are fetched well at each try. Were their
    // success to reset the count, each gap would be 1 s.
    EXPECT_EQ(GapsBetweenTries(paths, 8), m_doubling);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(log, "cannot patch the base content: cannot download the base content: "), 1) << log;
    // The shorter text is counted too, so that no second line with other words about the same
    // failure slips through.
    EXPECT_EQ(Count(log, "cannot download"), 1) << log;
    for (const char* plan : {"1 files listed, DownloadList size = 1", "download data from"}) {
        EXPECT_EQ(Count(log, plan), 1) << plan;
    }
    // Eight tries in turn over two sites are four for each.
    EXPECT_THAT(Http().RequestsTo(paths[0]), SizeIs(4));
    EXPECT_THAT(Http().RequestsTo(paths[1]), SizeIs(4));
}

TEST_F(BasePatchMgrTest, TheBarShowsHowFarItHasCome) {
    Server().PublishModule(kShelf, "a", {{"a.txt", "1"}});
    Server().PublishModule(kShelf, "b", {{"b.txt", "2"}});
    StartScene();
    EXPECT_EQ(ProgressText(), "0.0%");
    // One of the two archives has arrived at this point, which is half of the files.
    ASSERT_TRUE(StepWhileWaiting([&] { return ProgressText() == "50.0%"; }));
    EXPECT_EQ(m_scene->findDescendant<morva::ui::LoadingBar>("lb_progress_1")->getPercent(), 50);
    ASSERT_TRUE(StepWhileWaiting([&] { return m_finishes > 0; }));
    EXPECT_EQ(ProgressText(), "100.0%");
    for (const char* code : {"60044", "60045", "600491", "600499", "60048"}) {
        // Each of these events must be sent exactly once in a run, neither left out nor repeated
        // with the frames.
        EXPECT_THAT(EventValues(code), SizeIs(1)) << code;
    }
    // The scene leaves without a word.
    testing::internal::CaptureStderr();
    // The test's own reference goes first, so that replacing the scene leaves none here to keep it
    // alive and its teardown happens within the captured part.
    m_scene.reset();
    director().replaceScene(morva::Scene::create());
    StepFrames(1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The base content installs on a thread of its own: stopped before its second move, it waits for the scene's frames
// to go on, which draw the full bar meanwhile, and the scene finishes once it is in.
TEST_F(BasePatchMgrTest, TheFramesGoOnWhileTheBaseContentInstalls) {
    // Two files make two moves, so there is a second one, step 1, at which to stop.
    Server().PublishModule(kShelf, "a", {{"a/1.txt", "1"}, {"a/2.txt", "2"}});
    const std::thread::id main = std::this_thread::get_id();
    // The hook runs on the installing thread while the test reads these on the main one, so they
    // are atomic.
    std::atomic<int> stops = 0;
    std::atomic<bool> isGoingOn = false;
    std::atomic<int> onMain = 0;
    morva::setExtractionHook([&](std::size_t step) {
        onMain += std::this_thread::get_id() == main ? 1 : 0;
        // The step is tested first, so stops counts only arrivals at the second move, and only the
        // first of them is held up.
        if (step == 1 && stops++ == 0) {
            std::ignore = test::WaitUntil([&] { return isGoingOn.load(); });
        }
    });
    StartScene();
    // The finish is part of the condition so that an install that never reaches the second move
    // ends the stepping, and the check for zero finishes then fails.
    ASSERT_TRUE(StepWhileWaiting([&] { return stops > 0 || m_finishes > 0; }));
    // These frames are drawn while the install is held. If it ran on the main thread, they could
    // not pass before the hook had given up waiting.
    StepFrames(10);
    EXPECT_EQ(ProgressText(), "100.0%");
    EXPECT_EQ(m_finishes, 0);
    isGoingOn = true;
    ASSERT_TRUE(StepWhileWaiting([&] { return m_finishes > 0; }));
    // The hook refers to local variables, so it is taken away before they go.
    morva::setExtractionHook({});
    // Each step of the extraction adds one here if it runs on the main thread, so zero means that
    // none did.
    EXPECT_EQ(onMain, 0);
    EXPECT_EQ(WritableFolder().Read("a/1.txt") + WritableFolder().Read("a/2.txt"), "12");
}

// While it waits to try a failed step again, whichever it is, the text says so in place of a figure, and the next try
// shows what a first one does.
TEST_F(BasePatchMgrTest, AWaitBetweenTriesShowsAsAWait) {
    // The scenes share one writable folder: the first installs the archive, so the later ones have
    // nothing to download and only their own faulty step can make them wait.
    Server().PublishModule(kShelf, "a", {{"a.txt", "1"}});
    // The archive first, while it is not yet installed.
    const std::vector<std::pair<std::string, std::string>> steps = {
        {ArchivePath("a.zip"), "0.0%"},
        {"/cdn0/1.0.0/cdnSite.txt", "0.0%"},
        {"/cdn0/PatchManager.json", "0.0%"},
        {"/cdn0/1.0.0/BaseVersion/VersionBase.json", "0.0%"},
    };
    for (const auto& [path, retried] : steps) {
        SCOPED_TRACE(path);
        Http().AnswerOnce(path, {.status = 500});
        StartScene();
        // Stepped without moving the clock on, so that the wait of a second is still there to be
        // shown.
        ASSERT_TRUE(StepWhileWaiting([&] { return m_scene->IsWaiting(); }));
        // The text is drawn by the frame after the wait begins.
        StepFrames(1);
        // One failure gives a wait of 1 s, the same figure as RetryWait(1).
        EXPECT_EQ(ProgressText(), "Trying again in 1 s");
        // From here the clock jumps, and the stepping ends in the frame in which the wait is over,
        // before the new try has moved the figure.
        ASSERT_TRUE(StepWhileTrying([&] { return !m_scene->IsWaiting(); }));
        EXPECT_THAT(ProgressText(), testing::StartsWith(retried));
        ASSERT_TRUE(StepWhileTrying([&] { return m_finishes > 0; }));
        EXPECT_EQ(ProgressText(), "100.0%");
    }
}

// A run that tries the plan of the run before again logs nothing of it; one whose plan has moved logs it again.
TEST_F(BasePatchMgrTest, ARunLogsItsPlanOnlyWhenItMoves) {
    Server().PublishModule(kShelf, "a", {{"a.txt", "1"}});
    Server().PublishModule(kShelf, "b", {{"b.txt", "2"}});
    // b.zip fails at every try, so it stays in the plan and each run ends by its failure.
    Http().Answer(ArchivePath("b.zip"), {.status = 500});
    BaseDownloadMgr downloader;
    std::vector<std::string> failures;
    // Returns what one run logged, so that the lines of successive runs by the same downloader can
    // be told apart.
    const auto run = [&](const std::vector<std::string>& entries) {
        failures.clear();
        testing::internal::CaptureStderr();
        downloader.DownloadData(Server().SiteUrl(0), entries,
                                [&](const std::string& text) { failures.push_back(text); });
        EXPECT_TRUE(StepWhileWaiting([&] { return downloader.IsFinish() || !failures.empty(); }));
        return testing::internal::GetCapturedStderr();
    };
    const std::string b = Server().EntryOf(kShelf, "b.zip");
    const std::string first = run({b});
    EXPECT_THAT(first, testing::HasSubstr("1 files listed, DownloadList size = 1"));
    EXPECT_THAT(first, testing::HasSubstr("download data from " + Server().SiteUrl(0) + b));
    // The same single entry still has to be fetched, so the plan is unchanged and neither of its
    // lines comes again.
    EXPECT_THAT(run({b}), testing::Not(testing::AnyOf(testing::HasSubstr("StartRequestFile"),
                                                      testing::HasSubstr("download data from"))));
    // With a.zip added, the plan has two downloads instead of one, and it is logged anew.
    const std::string moved = run({Server().EntryOf(kShelf, "a.zip"), b});
    EXPECT_THAT(moved, testing::HasSubstr("2 files listed, DownloadList size = 2"));
}

TEST_F(BasePatchMgrTest, AnEmptyCodeDeletesAModuleAndAnEmptyListDeletesAll) {
    Server().PublishModule(kShelf, "a", {{"a.txt", "1"}});
    // The archive is unpacked into the folder that its name gives, so b.txt of deep/b is found at
    // deep/b.txt.
    Server().PublishModule(kShelf, "deep/b", {{"b.txt", "2"}});
    // A published file that is no archive is installed as it is, and is tracked and deleted like a
    // module.
    Server().Publish(kShelf, "plain.txt", "3");
    RunScene();
    EXPECT_EQ(WritableFolder().Read("deep/b.txt") + WritableFolder().Read("plain.txt"), "23");

    std::string list = Server().VersionList(kShelf);
    // Cutting out the 32 characters of the code leaves a.zip in the list with an empty string,
    // which marks it for deletion. The module is still published; only this one answer differs.
    list.erase(list.find(Server().EntryOf(kShelf, "a.zip").substr(0, 32)), 32);
    Http().AnswerOnce("/cdn0/1.0.0/BaseVersion/VersionBase.json", {.body = list});
    RunScene();
    EXPECT_TRUE(!WritableFolder().Has("a.txt") && WritableFolder().Has("deep/b.txt"));

    Http().AnswerOnce("/cdn0/1.0.0/BaseVersion/VersionBase.json", {.body = "{}"});
    RunScene();
    EXPECT_FALSE(WritableFolder().Has("deep/b.txt") || WritableFolder().Has("plain.txt"));
    // The record of what is installed has to follow the deletion, or the next run would take the
    // modules for present.
    EXPECT_EQ(WritableFolder().Read("LocalVersionBase.json"), "{}");
}

TEST_F(BasePatchMgrTest, ADownloadThatAnEarlierRunLeftGoes) {
    Server().PublishModule(kShelf, "a", {{"a.txt", "1"}});
    RunScene();
    const std::string download = Server().EntryOf(kShelf, "a.zip");
    // The leftovers bear the exact names that this module's download uses, one complete and one
    // partial, though the module is already installed.
    WritableFolder().Write(download, "whole, but not installed");
    WritableFolder().Write(download + ".tmp", "partial");
    // Forgets the requests of the first run, so that the check below is about the second alone.
    Http().ClearRequests();
    RunScene();
    EXPECT_FALSE(WritableFolder().Has(download) || WritableFolder().Has(download + ".tmp"));
    EXPECT_THAT(Http().RequestsTo(ArchivePath("a.zip")), IsEmpty());
    EXPECT_EQ(WritableFolder().Read("a.txt"), "1");
}

TEST_F(BasePatchMgrTest, WithoutASiteOrALayoutItStillFinishes) {
    // Replaces the file written by the fixture, so the scene has no site to ask.
    WriteResource("TavrinLua/ps.file", "{}");
    // The scene must not depend on its widgets to reach the finish, so its layout is broken as
    // well.
    WriteResource("TavrinResource/TavrinPatchScene/PatchView.csb", "damaged");
    RunScene();
    EXPECT_THAT(Http().Requests(), IsEmpty());
}

TEST_F(BasePatchMgrTest, AnArchiveThatDoesNotUnpackEndsTheRunAndOneOutsideTheFolderIsSkipped) {
    // The file arrives whole and under its right code, but is not an archive, so the failure comes
    // from the unpacking and not from the download.
    Server().Publish(kShelf, "bad.zip", "no archive");
    Server().PublishModule(kShelf, "good", {{"good.txt", "1"}});
    const std::string good = Server().EntryOf(kShelf, "good.zip");
    const std::string code = good.substr(0, 32);
    BaseDownloadMgr downloader;
    std::vector<std::string> failures;
    downloader.DownloadData(Server().SiteUrl(0), {Server().EntryOf(kShelf, "bad.zip")},
                            [&](const std::string& text) { failures.push_back(text); });
    ASSERT_TRUE(StepWhileWaiting([&] { return !failures.empty(); }));
    EXPECT_FALSE(downloader.IsFinish());

    // The first entry climbs out of the writable folder with "..", and the second has a name
    // beginning with a slash; both are passed over, and the run still succeeds with the third. The
    // same downloader is used again after its failed run.
    downloader.DownloadData(Server().SiteUrl(0), {code + "../up.zip", code + "/root.zip", good}, {});
    ASSERT_TRUE(StepWhileWaiting([&] { return downloader.IsFinish(); }));
    // The second run was given no callback, so the one failure is from the first.
    EXPECT_THAT(failures, ElementsAre("UNZIP Fail"));
    // One request for bad.zip and one for good.zip: the two skipped entries were not asked for
    // either.
    EXPECT_THAT(Http().Requests(), SizeIs(2));
    EXPECT_TRUE(downloader.CheckEssentialFiles());
    EXPECT_EQ(downloader.GetPatchState({good}), Tavrin::PatchState::UpToDate);
}

// EIO of a failing disk, EMFILE of a process out of descriptors, or EACCES of a file of mode 000 (no refusal for root).
TEST_F(BasePatchMgrTest, AListOfInstalledModulesThatCannotBeReadJustNowFailsTheRunAndStays) {
    const test::TempFolder disk;
    // The writable folder is moved into a folder of the test's own, so that reads of the list can
    // be made to fail there.
    morva::FileUtils::getInstance()->setWritablePath(disk.Path("save/"));
    BaseDownloadMgr downloader;
    std::vector<std::string> failures;
    // One run to its end, by success or by failure; true only if it finished and reported nothing.
    const auto update = [&] {
        failures.clear();
        downloader.DownloadData(Server().SiteUrl(0), {Server().EntryOf(kShelf, "ui.zip")},
                                [&](const std::string& text) { failures.push_back(text); });
        EXPECT_TRUE(StepWhileWaiting([&] { return downloader.IsFinish() || !failures.empty(); }));
        return downloader.IsFinish() && failures.empty();
    };
    Server().PublishModule(kShelf, "ui", {{"ui/a", "1"}});
    ASSERT_TRUE(update());
    const std::string before = disk.Read("save/LocalVersionBase.json");
    // Changed content gives the next run something to do, so that an early end cannot pass for
    // being up to date.
    Server().PublishModule(kShelf, "ui", {{"ui/a", "2"}});
    for (const int error : {EIO, EMFILE, EACCES}) {
        // Reads fail for as long as this object lives, which is one round, so the last update
        // finds the list readable again.
        const test::FailingReads failing(disk.Path("save/LocalVersionBase.json"), error);
        Http().ClearRequests();
        EXPECT_FALSE(update());
        EXPECT_THAT(failures, ElementsAre("cannot read the list of installed modules"));
        // The list is read before anything is asked of the server. Were an unreadable list taken
        // for an empty one, the run would download the module and write a new list over the record
        // of the others.
        EXPECT_THAT(Http().Requests(), IsEmpty());
    }
    EXPECT_EQ(disk.Read("save/LocalVersionBase.json"), before);
    EXPECT_TRUE(update());
    EXPECT_EQ(disk.Read("save/ui/a"), "2");
}

// The sites' addresses are saved under the lock of the unpacks: while another program holds it, the scene goes on frame
// by frame and saves them once the holder lets go; past the wait, it tries the step again after its wait.
TEST_F(BasePatchMgrTest, TheSitesAreSavedFrameByFrameWhileAnotherProgramHoldsTheLock) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    // Far longer than the frames counted below take, so the wait cannot run out while the holder
    // is still there.
    morva::Settings::set("unpack.lockWaitMilliseconds", "20000");
    {
        test::LockHolder holder;
        StartScene();
        int frames = 0;
        // Stops after the 31st frame, or at once if the scene finishes. A save that blocked the
        // main thread would let no frame pass.
        EXPECT_TRUE(StepWhileTrying([&] { return m_finishes > 0 || ++frames > 30; }));
        EXPECT_EQ(m_finishes, 0);
        EXPECT_FALSE(WritableFolder().Has("cdnurl2.json"));
        holder.LetGo();
        ASSERT_TRUE(StepWhileTrying([&] { return m_finishes > 0; }));
    }
    EXPECT_THAT(WritableFolder().Read("cdnurl2.json"), testing::HasSubstr(Server().SiteUrl(0)));

    // Removed so that its return shows a new save and not the one from above.
    std::filesystem::remove(WritableFolder().Path("cdnurl2.json"));
    morva::Settings::set("unpack.lockWaitMilliseconds", "300");
    {
        test::LockHolder holder;
        // The wait is measured from the holder's last sign of work, so the holder is stopped to
        // let the 300 ms run out.
        holder.Stop();
        testing::internal::CaptureStderr();
        StartScene();
        // Without jumps of the clock, so the scene is caught in its wait before the next try.
        ASSERT_TRUE(StepWhileWaiting([&] { return m_scene->IsWaiting(); }));
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::HasSubstr("cannot patch the base content: cannot save the sites: cannot take the lock of "
                                       "the unpacks in "));
        EXPECT_FALSE(WritableFolder().Has("cdnurl2.json"));
    }
    // The holder has gone with its block, and the next try gets the lock.
    ASSERT_TRUE(StepWhileTrying([&] { return m_finishes > 0; }));
    EXPECT_THAT(WritableFolder().Read("cdnurl2.json"), testing::HasSubstr(Server().SiteUrl(0)));
    morva::Settings::reset();
}

// A download that cannot take the lock of the unpacks within its wait leaves the base content for a later start at
// once: the scene finishes without a wait to try again, and what it had downloaded is gone.
TEST_F(BasePatchMgrTest, ALockHeldPastItsWaitLeavesTheBaseContentForALaterStartWithoutARetry) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    Server().PublishModule(kShelf, "ui", {{"ui/a", "1"}});
    // Installs the first version without hindrance; it is the content that has to survive the
    // refused update.
    RunScene();
    Server().PublishModule(kShelf, "ui", {{"ui/a", "2"}});
    // The file's return marks the moment when the sites have been saved, which the loop below
    // waits for.
    std::filesystem::remove(WritableFolder().Path("cdnurl2.json"));
    morva::Settings::set("unpack.lockWaitMilliseconds", "300");
    Http().ClearRequests();
    StartScene();
    ASSERT_TRUE(StepWhileTrying([&] { return WritableFolder().Has("cdnurl2.json"); }));
    {
        // Taken any earlier, the lock would stop the saving of the sites, a step that is tried
        // again, and the test would see the scene wait.
        test::LockHolder holder;  // from once the sites are saved
        holder.Stop();
        testing::internal::CaptureStderr();
        // Ends at a finish or at a wait, whichever comes first, and the lines below tell which it
        // was.
        ASSERT_TRUE(StepWhileWaiting([&] { return m_finishes > 0 || m_scene->IsWaiting(); }));
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::HasSubstr("cannot update the content: cannot take the lock of the unpacks in "));
        EXPECT_EQ(m_finishes, 1);
        EXPECT_FALSE(m_scene->IsWaiting());
    }
    EXPECT_EQ(WritableFolder().Read("ui/a"), "1");
    // The archive was fetched before the lock was refused, and the finish came without fetching it
    // again.
    EXPECT_THAT(Http().RequestsTo(ArchivePath("ui.zip")), SizeIs(1));
    EXPECT_EQ(WritableFolder().Listing().find(".tmp-"), std::string::npos) << WritableFolder().Listing();
    morva::Settings::reset();
}

// While another program holds the lock of the unpacks, a run downloads and the frames go on; it changes the content
// only once the holder lets go: the update is installed and a withdrawn module deleted. Past the wait, the run fails
// with the cause, as a refusal of the lock, and leaves the content as it was; what had arrived is removed at once, and
// the next downloads it again.
TEST_F(BasePatchMgrTest, ARunDownloadsAndGoesOnFrameByFrameWhileAnotherProgramHoldsTheLock) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    // A folder of its own, so that the message about the lock can be compared with its full path.
    const test::TempFolder disk;
    morva::FileUtils::getInstance()->setWritablePath(disk.Path("save/"));
    BaseDownloadMgr downloader;
    std::vector<std::string> failures;
    const auto begin = [&](const std::vector<std::string>& entries) {
        failures.clear();
        downloader.DownloadData(Server().SiteUrl(0), entries,
                                [&](const std::string& text) { failures.push_back(text); });
    };
    // Success and failure both end a run; a run that still waits for the lock has reached neither.
    const auto hasEnded = [&] { return downloader.IsFinish() || !failures.empty(); };
    Server().PublishModule(kShelf, "ui", {{"ui/a", "old"}});
    Server().PublishModule(kShelf, "gone", {{"gone.txt", "1"}});
    begin({Server().EntryOf(kShelf, "ui.zip"), Server().EntryOf(kShelf, "gone.zip")});
    ASSERT_TRUE(StepWhileWaiting(hasEnded));
    ASSERT_THAT(failures, IsEmpty());

    Server().PublishModule(kShelf, "ui", {{"ui/a", "new"}});
    morva::Settings::set("unpack.lockWaitMilliseconds", "20000");
    {
        test::LockHolder holder;
        Http().ClearRequests();
        // An entry with no code before its name asks for the module's deletion, so this run has
        // one archive to install and one module to remove.
        begin({Server().EntryOf(kShelf, "ui.zip"), "gone.zip"});
        // The download must be complete while the lock is still held, which shows that fetching
        // does not need it.
        ASSERT_TRUE(StepWhileWaiting([&] { return downloader.GetFileDownloadCount() == 1 || hasEnded(); }));
        EXPECT_THAT(Http().RequestsTo(ArchivePath("ui.zip")), SizeIs(1));
        int frames = 0;
        EXPECT_TRUE(StepWhileWaiting([&] { return hasEnded() || ++frames > 30; }));
        // After more than 30 frames the run still waits, and both the update and the deletion are
        // held back.
        EXPECT_FALSE(hasEnded());
        EXPECT_EQ(disk.Read("save/ui/a"), "old");
        EXPECT_EQ(disk.Read("save/gone.txt"), "1");
        holder.LetGo();
        ASSERT_TRUE(StepWhileWaiting(hasEnded));
    }
    EXPECT_THAT(failures, IsEmpty());
    EXPECT_EQ(disk.Read("save/ui/a"), "new");
    EXPECT_FALSE(disk.Has("save/gone.txt"));

    Server().PublishModule(kShelf, "ui", {{"ui/a", "newer"}});
    // Changed only after the run above has ended, as that one relied on the long wait.
    morva::Settings::set("unpack.lockWaitMilliseconds", "300");
    {
        test::LockHolder holder;
        holder.Stop();
        int frames = 0;
        testing::internal::CaptureStderr();
        begin({Server().EntryOf(kShelf, "ui.zip")});
        // The increment is there to count the frames and is never zero, so hasEnded alone decides.
        EXPECT_TRUE(StepWhileWaiting([&] { return ++frames && hasEnded(); }));
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::HasSubstr("cannot update the content: cannot take the lock of the unpacks in " +
                                       disk.Path("save") +
                                       ": another program holds it, and did not let it go within "
                                       "300 ms of its last sign of work; it stays as it is for a later start"));
        // The wait of 300 ms is spread over frames; a blocking wait would have shown just a few.
        EXPECT_GT(frames, 10);
        EXPECT_THAT(failures, ElementsAre(testing::HasSubstr("did not let it go within 300 ms")));
        EXPECT_FALSE(downloader.IsFinish());
        // The kind of error sets a refused lock apart from a failed download, so that a caller can
        // choose not to try again.
        EXPECT_EQ(downloader.GetErrorType(), BaseDownloadMgr::ErrorType::ContentLocked);
        EXPECT_EQ(disk.Read("save/ui/a"), "new");
        EXPECT_EQ(disk.Listing("save").find(".tmp-"), std::string::npos) << disk.Listing("save");
    }
    Http().ClearRequests();
    begin({Server().EntryOf(kShelf, "ui.zip")});
    ASSERT_TRUE(StepWhileWaiting(hasEnded));
    EXPECT_TRUE(failures.empty() && downloader.IsFinish());
    // The archive fetched during the refused run was removed with it, so it has to be asked for
    // once more.
    EXPECT_THAT(Http().RequestsTo(ArchivePath("ui.zip")), SizeIs(1));
    EXPECT_EQ(disk.Read("save/ui/a"), "newer");
    morva::Settings::reset();
}

// Each case spoils one download or one file of an update; the run after it, from the other site, mends the content.
TEST_F(BasePatchMgrTest, WhicheverStepFailsTheRunStaysOpenAndTheNextCompletesTheContent) {
    const test::TempFolder disk;
    // This file lies beside the writable folder, where an archive with a path leading outwards
    // would reach it.
    disk.Write("outside", "precious");
    morva::FileUtils::getInstance()->setWritablePath(disk.Path("save/"));
    std::vector<std::string> failures;
    BaseDownloadMgr downloader;
    // Runs the update from the given site: site 0 is the one that gets spoiled, site 1 the one
    // that mends.
    const auto update = [&](int site) {
        failures.clear();
        downloader.DownloadData(Server().SiteUrl(site), {Server().EntryOf(kShelf, "ui.zip")},
                                [&](const std::string& text) { failures.push_back(text); });
        EXPECT_TRUE(StepWhileWaiting([&] { return downloader.IsFinish() || !failures.empty(); }));
        return downloader.IsFinish() && failures.empty();
    };
    for (const auto& [obstacle, answer, keepsOldCopy, archive] :
         test::SpoiledSteps("checkListBase", "LocalVersionBase.json")) {
        SCOPED_TRACE(obstacle);
        // Each case starts from an empty folder and installs the old copy first, so nothing is
        // left over from the case before.
        std::filesystem::remove_all(disk.Path("save"));
        Server().PublishModule(kShelf, "ui", {{"ui/old.png", "old"}});
        ASSERT_TRUE(update(0));
        // A case that brings its own archive has that published in place of a good one; otherwise
        // the module is good and the fault is put in below.
        archive ? Server().Publish(kShelf, "ui.zip", *archive)
                : Server().PublishModule(kShelf, "ui", {{"ui/new.png", obstacle}});
        // The download keeps its code before its name.
        const std::string path =
            "save/" + (obstacle.starts_with("ui.zip") ? Server().EntryOf(kShelf, "ui.zip").substr(0, 32) : "") +
            obstacle;
        if (!archive) {
            // What is left is either a false answer from site 0 or an obstacle on the disk at the
            // path that this step needs.
            answer ? Http().Answer(ArchivePath("ui.zip"), *answer) : test::PutObstacle(disk, path);
        }

        EXPECT_FALSE(update(0));
        // Cases that promise to keep the old copy must have it whole, with nothing of the new one
        // beside it.
        EXPECT_TRUE(!keepsOldCopy || (disk.Read("save/ui/old.png") == "old" && disk.Read("save/ui/new.png").empty()));

        // Clears the obstacle. A false answer needs no clearing, as it was set for site 0 and the
        // next run asks site 1.
        std::filesystem::remove_all(disk.Path(path));
        Server().PublishModule(kShelf, "ui", {{"ui/new.png", obstacle}});
        ASSERT_TRUE(update(1));
        EXPECT_EQ(disk.Read("save/ui/new.png"), obstacle);
        // The saved list equals the server's, so the mended run is recorded as complete and not
        // just its files put in place.
        EXPECT_EQ(disk.Read("save/LocalVersionBase.json"), Server().VersionList(kShelf));
    }
    EXPECT_EQ(disk.Read("outside"), "precious");
    // Only "outside" and "save" may be there; a third entry would be something that had been
    // written outside the writable folder.
    EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(disk.Path())), 2);
}

// A list longer than a saved one may be is not parsed, and the step is tried again.
TEST_F(BasePatchMgrTest, ABaseVersionListPastItsLimitIsRefusedBeforeItIsParsed) {
    Server().PublishModule(kShelf, "a", {{"a.txt", "1"}});
    const std::string list = Server().VersionList(kShelf);
    // The limit is exactly the size of the true list, so that one is still accepted, and a longer
    // one is not.
    morva::Settings::set("files.maxRecordListBytes", std::to_string(list.size()));
    std::string longer = "{";
    // Adds entries until the text is longer than the true list, by less than one entry's length.
    for (int entry = 0; longer.size() <= list.size(); ++entry) {
        longer += R"("/m)" + std::to_string(entry) + R"(.zip": "",)";
    }
    // The last comma becomes the closing brace, so the list is valid JSON and its length is the
    // one reason to refuse it.
    longer.back() = '}';
    Http().AnswerOnce("/cdn0/1.0.0/BaseVersion/VersionBase.json", {.body = longer});
    testing::internal::CaptureStderr();
    RunScene();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, testing::HasSubstr("cannot patch the base content: the base version list is " +
                                        std::to_string(longer.size()) + " bytes, more than the limit of " +
                                        std::to_string(list.size()) + " (files.maxRecordListBytes)"));
    // The true list came from site 1 at the next try and was installed.
    EXPECT_EQ(WritableFolder().Read("a.txt"), "1");
    EXPECT_THAT(Http().RequestsTo("/cdn1/1.0.0/BaseVersion/VersionBase.json"), SizeIs(1));
}

// The server's fault, which another try cannot mend: the archive is not fetched, what is installed of it stays, the
// others are installed, and the run ends without success, once.
TEST_F(BasePatchMgrTest, ACodeThatIsNoArchivesKeepsTheInstalledOneAndEndsTheRun) {
    Server().PublishModule(kShelf, "base", {{"base.txt", "1"}});
    RunScene();
    std::string upper = Server().EntryOf(kShelf, "base.zip").substr(0, 32);
    // The code in capitals is still 32 characters long but is not the code that the server gives.
    // The parameter is an unsigned char because toupper is not defined for negative values.
    std::ranges::transform(upper, upper.begin(), [](unsigned char digit) { return std::toupper(digit); });
    for (const std::string& faulty : {std::string("not-a-code"), upper}) {
        SCOPED_TRACE(faulty);
        // The content differs in each round, so the other module gets a new code and there is
        // something to install both times.
        Server().PublishModule(kShelf, "other", {{"other.txt", faulty}});
        std::string list = Server().VersionList(kShelf);
        const std::string code = Server().EntryOf(kShelf, "base.zip").substr(0, 32);
        // Only this answer is altered; the archive itself remains published under its true code.
        list.replace(list.find(code), code.size(), faulty);
        Http().AnswerOnce("/cdn0/1.0.0/BaseVersion/VersionBase.json", {.body = list});
        Http().ClearRequests();
        // The first run has already sent this event, so the count is taken here and compared after
        // the run. It must not grow.
        const std::size_t finished = EventValues("60048").size();
        testing::internal::CaptureStderr();
        RunScene();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_THAT(log, testing::HasSubstr("cannot download base.zip: the server lists it with \"" + faulty +
                                            "\", which is no code of an archive; what is installed of it stays"));
        EXPECT_THAT(log, testing::HasSubstr("cannot patch the base content: the server lists base.zip with a code "
                                            "that is no archive's; the run goes on with what is installed"));
        EXPECT_EQ(WritableFolder().Read("base.txt"), "1");
        EXPECT_EQ(WritableFolder().Read("other.txt"), faulty);
        EXPECT_THAT(Http().RequestsTo(ArchivePath("base.zip")), IsEmpty());
        // The code in capitals must not be made into a request either.
        EXPECT_THAT(Http().RequestsTo("/cdn0/" + upper + "base.zip"), IsEmpty());
        EXPECT_THAT(EventValues("60048"), SizeIs(finished));
        // The record keeps the code that was really installed, so a later proper list finds the
        // module up to date or changed as it should.
        EXPECT_THAT(WritableFolder().Read("LocalVersionBase.json"),
                    testing::HasSubstr(Server().EntryOf(kShelf, "base.zip").substr(0, 32)));
    }
}

TEST_F(BasePatchMgrTest, ARunWithARecordedErrorDoesNotFinish) {
    Server().PublishModule(kShelf, "good", {{"good.txt", "1"}});
    BaseDownloadMgr downloader;
    std::vector<std::string> failures;
    downloader.DownloadData(Server().SiteUrl(0), {Server().EntryOf(kShelf, "good.zip")},
                            [&](const std::string& text) { failures.push_back(text); });
    // The error is recorded after the start and before any frame is stepped, so the run meets it
    // on its way to the finish.
    downloader.SetErrorType(BaseDownloadMgr::ErrorType::Download);
    // The archive itself is good, so it is the recorded error alone that turns the end of the run
    // into a failure.
    ASSERT_TRUE(StepWhileWaiting([&] { return !failures.empty(); }));
    EXPECT_THAT(failures, ElementsAre(""));
    EXPECT_FALSE(downloader.IsFinish());
}

TEST_F(BasePatchMgrTest, DevelopersGetTheirSitesAndEditionsTheirArchives) {
    constexpr char kSites[] = R"({"developer_list": ["7"], "cdn_site": ["c"], "version_site": ["v"],
        "check_version_site": "k", "dev_cdn_site": ["dc"], "dev_version_site": ["dv"], "dev_check_version_site": "dk"})";
    // An empty name is not in developer_list, so the ordinary sites are given; "7" is listed and
    // gets the dev_ ones instead, all three together.
    EXPECT_THAT(ParseCdnSites(kSites, "").value(), testing::FieldsAre(ElementsAre("c"), ElementsAre("v"), "k"));
    EXPECT_THAT(ParseCdnSites(kSites, "7").value(), testing::FieldsAre(ElementsAre("dc"), ElementsAre("dv"), "dk"));

    // The file maps an edition to the ending that its archives bear, here KoRd to _KoRd.
    WriteResource("TavrinLua/CrossReference.json", R"({"KoRd": "_KoRd"})");
    const std::string one(32, '1');
    const std::string two(32, 'e');
    const std::string list =
        R"({"/all.zip": ")" + one + R"(", "/Tavrin_main.zip": ")" + two + R"(", "/TavrinResource_KoRd.zip": ""})";
    // Velt has no ending of its own here: it gets the common archive and the main one, and not the
    // one ending in _KoRd.
    EXPECT_THAT(ParseDownloadList(list, "Velt")->entries, ElementsAre(one + "all.zip", two + "Tavrin_main.zip"));
    // KoRd gets the common archive and its own, and not the main one. Its own has an empty code,
    // so the entry is the bare name, which asks for a deletion.
    EXPECT_THAT(ParseDownloadList(list, "KoRd")->entries, ElementsAre(one + "all.zip", "TavrinResource_KoRd.zip"));
}

}  // namespace
}  // namespace Pembry
