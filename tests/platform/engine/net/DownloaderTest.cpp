/*
 * Runs the downloader against a local HTTP server and misbehaving peers, and checks what its owner
 * is told and what is left in the writable folder. A download is written to a temporary beside its
 * target, named with ".tmp-" and six characters; its content is synced, it takes the final name,
 * and the folder is synced before success is reported. Most tests start downloads, wait with
 * StepWhileWaiting until the callbacks have noted an outcome, and then look at the files. Hooks on
 * the disk and on temporaries inject failures or observe the order of steps, and are taken out
 * again before the test's locals go.
 */
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "desktop/servers/HttpServer.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Zip.h"
#include "platform/engine/net/Downloader.h"
#include "tests/support/Emulator.h"
#include "tests/support/EngineTest.h"
#include "tests/support/HostilePeer.h"
#include "tests/support/Wait.h"

namespace morva {
namespace {

using Fault = desktop::HttpServer::Fault;
using testing::ElementsAre;
using namespace std::chrono_literals;

class DownloaderTest : public test::EngineTest {
protected:
    // The path is used twice, for the address and as the task's identifier, so the noted outcomes
    // read "got /whole" or "lost /cut".
    void Download(const std::string& path, const std::string& file) {
        m_downloader.download({m_server.Url(path), WritableFolder().Path(file), path});
    }
    // Counts all outcomes since the test began, not just new ones, and returns false if the wait
    // ends without them. A surplus outcome passes here and is left to the comparison of the list.
    bool AwaitOutcomes(std::size_t count) {
        return StepWhileWaiting([&] { return m_outcomes.size() >= count; });
    }

    desktop::HttpServer m_server;
    std::vector<std::string> m_outcomes;
    std::string m_cause;  // of the last error
    std::pair<std::int64_t, std::int64_t> m_progress;
    // Declared last and so destroyed first, while the server and the members that its callbacks
    // write to still exist. With one task at a time the outcomes come in the order of the
    // requests, on which the tests rely when they compare the whole list.
    Downloader m_downloader{
        {.maxTasks = 1},
        {.onProgress =
             [this](const DownloadTask&, auto received, auto total) {
                 m_progress = {received, total};
             },
         .onSuccess = [this](const DownloadTask& task, Descriptor) { m_outcomes.push_back("got " + task.identifier); },
         .onError =
             [this](const DownloadTask& task, const std::string& cause) {
                 m_outcomes.push_back("lost " + task.identifier);
                 m_cause = cause;
             }}};
};

TEST_F(DownloaderTest, OnlyACompleteAnswerReplacesTheFile) {
    // The body breaks off before its end, so the download must fail even though bytes came, and
    // the "old" in the same file must survive.
    m_server.Answer("/cut", {.body = std::string(4000, 'x'), .fault = Fault::Truncate});
    m_server.Answer("/whole", {.body = "new"});
    WritableFolder().Write("a", "old");
    Download("/cut", "a");
    Download("/missing", "b");
    // Fails on this side, though the server's answer is whole: "a" is a file, so no folder of that
    // name can hold the target.
    Download("/whole", "a/below-a-file");
    Download("/whole", "folder/c");
    ASSERT_TRUE(AwaitOutcomes(4));

    EXPECT_THAT(m_outcomes, ElementsAre("lost /cut", "lost /missing", "lost /whole", "got /whole"));
    EXPECT_EQ(WritableFolder().Read("a"), "old");
    EXPECT_EQ(WritableFolder().Read("folder/c"), "new");
    // From the last download alone: the three bytes of "new", received and expected.
    EXPECT_THAT(m_progress, testing::Pair(3, 3));
    // The entries are a, folder and folder/c. A temporary left behind by one of the three failures
    // would be a fourth.
    EXPECT_EQ(std::ranges::distance(std::filesystem::recursive_directory_iterator(WritableFolder().Path())), 3);
}

TEST_F(DownloaderTest, ALaterTaskSupersedesOneForTheSamePathAndCancellingLeavesNothing) {
    m_server.Answer("/stalls", {.fault = Fault::Stall});
    m_server.Answer("/old", {.body = "old"});
    m_server.Answer("/new", {.body = "new"});
    // The stalled answer occupies the only slot, so the next task is still waiting when cancelAll
    // comes, which thus meets one running and one queued task. Neither reports an outcome.
    Download("/stalls", "a");
    Download("/old", "waiting");
    m_downloader.cancelAll();
    Download("/old", "b");
    // Has the same target as the task before it, which is dropped without a callback. That is why
    // a single outcome is awaited, and why it is the later one.
    Download("/new", "b");
    ASSERT_TRUE(AwaitOutcomes(1));

    EXPECT_THAT(m_outcomes, ElementsAre("got /new"));
    EXPECT_EQ(WritableFolder().Read("b"), "new");
    EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(WritableFolder().Path())), 1);
}

TEST_F(DownloaderTest, ADownloadThatStaysBelowTheRateFloorEndsAsTimedOutAndLeavesNoFile) {
    Settings::set("download.floorBytesPerSecond", "1000");
    Settings::set("download.floorSeconds", "1");
    // Promises a million bytes and goes on sending a little every 10 ms, so the connection is
    // never silent and only its rate can end it.
    test::HostilePeer trickle({.opening = "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n", .pause = 10ms});
    // The query is there to be missed: the log line checked below has the address without it, and
    // the identifier leaves it out too.
    m_downloader.download({trickle.Url("/big.zip") + "?lc=secret", WritableFolder().Path("big.zip"), "/big.zip"});
    ASSERT_TRUE(AwaitOutcomes(1));

    EXPECT_THAT(m_outcomes, ElementsAre("lost /big.zip"));
    EXPECT_EQ(m_cause, "timed out: fewer than 1000 bytes a second came for 1 s");
    // The cause reaches the log too, without the query.
    EXPECT_THAT(recentErrorLines(),
                testing::Contains("cannot download " + trickle.Url("/big.zip") + ": " + m_cause).Times(1));
    EXPECT_GT(m_progress.first, 0) << "bytes came";
    EXPECT_TRUE(std::filesystem::is_empty(WritableFolder().Path()));
    // The peer notices the closed connection in its own time, hence a wait and not a single look.
    EXPECT_TRUE(test::WaitUntil([&] { return trickle.OpenConnections() == 0; }));
}

// The floor bounds the rate, not the time: an answer above it goes on for as long as it takes. An owner that asks to
// hear of its times apart hears so of the floor's, and of no other failure.
TEST_F(DownloaderTest, OnlyADownloadThatEndsAtOneOfItsTimesIsToldAsTimedOut) {
    Settings::set("download.floorBytesPerSecond", "1000");
    Settings::set("download.floorSeconds", "1");
    Settings::set("download.maxFileBytes", "65536");
    constexpr int kSlowBytes = 7500;  // 2.5 s at 3000 bytes a second, past two periods of the floor
    test::HostilePeer slow({.opening = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kSlowBytes) + "\r\n\r\n",
                            .filler = std::string(60, 'x'),
                            .pause = 20ms});
    test::HostilePeer trickle({.opening = test::HostilePeer::kEndlessHttpHead, .pause = 10ms});
    // One byte more than the limit of 65536 set above.
    m_server.Answer("/long.zip", {.body = std::string(65537, 'x')});
    m_server.Answer("/gone.zip", {.status = 404});
    const struct {
        std::string url, outcome;
    } cases[] = {
        {trickle.Url("/trickle.zip"), "late /trickle.zip: timed out: fewer than 1000 bytes a second came for 1 s"},
        {slow.Url("/slow.zip"), "got /slow.zip"},
        {m_server.Url("/long.zip"), "lost /long.zip: the reply is longer than 65536 bytes"},
        {m_server.Url("/gone.zip"), "lost /gone.zip: the server answered 404"},
    };
    std::vector<std::string> outcomes;
    const auto note = [&](const char* word) {
        // The word is captured by value because the returned callback outlives this call; the list
        // is captured by reference, as it belongs to the test.
        return [&, word](const DownloadTask& task, const std::string& cause) {
            // The parentheses make a std::string first. Without them, two character pointers would
            // be added, which does not compile.
            outcomes.push_back(word + (" " + task.identifier) + ": " + cause);
        };
    };
    // With onTimedOut given, an end at the floor goes there and not to onError. The fixture's
    // downloader has no such callback, and in the test above it hears of the same cause through
    // onError.
    Downloader downloader(
        {}, {.onProgress = [](const DownloadTask&, auto, auto) {},
             .onSuccess = [&](const DownloadTask& task, Descriptor) { outcomes.push_back("got " + task.identifier); },
             .onError = note("lost"),
             .onTimedOut = note("late")});
    for (const auto& [url, outcome] : cases) {
        outcomes.clear();
        // Keeps the slash, as in "/slow.zip", for the identifier; the file's name drops it again
        // with substr(1).
        const std::string name = url.substr(url.rfind('/'));
        downloader.download({url, WritableFolder().Path(name.substr(1)), name});
        ASSERT_TRUE(StepWhileWaiting([&] { return !outcomes.empty(); })) << url;
        // The list was emptied before this download, so exactly one callback may have come. One
        // that reported to both onError and onTimedOut by now would show as two entries.
        EXPECT_THAT(outcomes, ElementsAre(outcome));
    }
    EXPECT_EQ(WritableFolder().Read("slow.zip"), std::string(kSlowBytes, 'x'));
}

TEST_F(DownloaderTest, ABodyLongerThanTheFileLimitFailsAndLeavesNoFile) {
    Settings::set("download.maxFileBytes", "65536");
    // Sends 1000 bytes again and again without an end, so the limit has to take effect while the
    // body is still coming.
    test::HostilePeer endless({.opening = test::HostilePeer::kEndlessHttpHead, .filler = std::string(1000, 'x')});
    m_server.Answer("/declared.zip", {.body = std::string(65537, 'x')});
    m_downloader.download({endless.Url("/endless.zip"), WritableFolder().Path("endless.zip"), "/endless.zip"});
    Download("/declared.zip", "declared.zip");
    ASSERT_TRUE(AwaitOutcomes(2));

    EXPECT_THAT(m_outcomes, ElementsAre("lost /endless.zip", "lost /declared.zip"));
    // The cause kept is that of the last error, here the body of 65537 bytes.
    EXPECT_EQ(m_cause, "the reply is longer than 65536 bytes");
    EXPECT_TRUE(std::filesystem::is_empty(WritableFolder().Path()));
    EXPECT_TRUE(test::WaitUntil([&] { return endless.OpenConnections() == 0; }));
}

// What a power cut must not take back once the owner has been told: the content, before the file has its name, and then
// the name. A content that cannot be synced fails the download, and the old file stays.
TEST_F(DownloaderTest, ADownloadIsSyncedWithItsFolderBeforeItIsReported) {
    m_server.Answer("/whole", {.body = "new"});
    WritableFolder().Write("folder/a", "old");
    std::mutex mutex;
    std::vector<std::string> synced;  // under the mutex: the network thread syncs the content
    // Empty at first, which lets a sync succeed. The hook refers to this variable, so assigning an
    // error later makes the syncs of the second download fail without a new hook.
    std::error_code failure;
    setDiskHook([&](DiskChange change, const std::filesystem::path& path, const std::filesystem::path&) {
        const std::lock_guard lock(mutex);
        if (change == DiskChange::Sync) {
            // Relative paths make the record independent of where the test's folder lies: the
            // content appears as folder/a.tmp-..., and the folder itself as "folder".
            synced.push_back(path.lexically_relative(WritableFolder().Path()).generic_string());
            return failure;
        }
        return std::error_code();
    });
    std::vector<std::string> outcomes;
    std::string cause;
    Downloader downloader({}, {.onProgress = [](const DownloadTask&, auto, auto) {},
                               .onSuccess =
                                   [&](const DownloadTask&, Descriptor) {
                                       const std::lock_guard lock(mutex);
                                       // Copies the record at the moment of success. A sync that
                                       // came after the report would be missing from the copy, so
                                       // the comparison below proves the order and not merely that
                                       // the syncs happened.
                                       outcomes = synced;
                                       outcomes.emplace_back("got");
                                   },
                               .onError =
                                   [&](const DownloadTask&, const std::string& error) {
                                       outcomes.emplace_back("lost");
                                       cause = error;
                                   }});
    downloader.download({m_server.Url("/whole"), WritableFolder().Path("folder/a"), "/whole"});
    ASSERT_TRUE(StepWhileWaiting([&] { return !outcomes.empty(); }));
    EXPECT_THAT(outcomes, ElementsAre(testing::MatchesRegex("folder/a\\.tmp-[[:alnum:]]{6}"), "folder", "got"));
    EXPECT_EQ(WritableFolder().Read("folder/a"), "new");

    outcomes.clear();
    // From here the first sync, that of the content, fails, so the file never gets its name.
    failure = std::make_error_code(std::errc::io_error);
    downloader.download({m_server.Url("/whole"), WritableFolder().Path("folder/b"), "/whole"});
    ASSERT_TRUE(StepWhileWaiting([&] { return !outcomes.empty(); }));
    // The hook refers to locals of this test and must not be called once they are gone.
    setDiskHook({});
    EXPECT_THAT(outcomes, ElementsAre("lost"));
    EXPECT_THAT(cause, testing::MatchesRegex("cannot sync .*/folder/b\\.tmp-[[:alnum:]]{6}: Input/output error"));
    // The one entry is folder/a from the first download. Neither folder/b nor its temporary may
    // remain.
    EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(WritableFolder().Path("folder"))), 1);
}

// A full disk, say: the cause is the system's, and the old file stays.
TEST_F(DownloaderTest, AWriteThatFailsNamesItsCause) {
    m_server.Answer("/whole", {.body = "new"});
    WritableFolder().Write("folder/a", "old");
    setDiskHook([](DiskChange change, const std::filesystem::path&, const std::filesystem::path&) {
        // Only writes fail; an empty code lets the other changes go ahead, so the failure is met
        // with the temporary already made.
        return change == DiskChange::Write ? std::make_error_code(std::errc::no_space_on_device) : std::error_code();
    });
    // Empty until a callback has run, which is what the wait looks for. A success would store
    // "got" and fail the comparison of the cause.
    std::optional<std::string> cause;
    Downloader downloader({}, {.onProgress = [](const DownloadTask&, auto, auto) {},
                               .onSuccess = [&](const DownloadTask&, Descriptor) { cause = "got"; },
                               .onError = [&](const DownloadTask&, const std::string& error) { cause = error; }});
    downloader.download({m_server.Url("/whole"), WritableFolder().Path("folder/a"), "/whole"});
    ASSERT_TRUE(StepWhileWaiting([&] { return cause.has_value(); }));
    setDiskHook({});
    EXPECT_THAT(*cause,
                testing::MatchesRegex("cannot write .*/folder/a\\.tmp-[[:alnum:]]{6}: No space left on device"));
    EXPECT_EQ(WritableFolder().Read("folder/a"), "old");
    // Counts the old file alone, so the temporary that could not be written has been removed.
    EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(WritableFolder().Path("folder"))), 1);
}

TEST_F(DownloaderTest, TrailerLinesPastTheirLimitFailTheDownloadAndLeaveNoFile) {
    Settings::set("http.maxHeaderBytes", "65536");
    // The "0" chunk ends the body at once, and all that follows counts as trailers, with no blank
    // line to finish them. A filler line has 1012 bytes: 64 of them with the 47 bytes of the
    // header make 64815, still within 65536, and the 65th goes past it.
    test::HostilePeer endlessTrailers({.opening = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n",
                                       .filler = "X-Filler: " + std::string(1000, 'x') + "\r\n"});
    m_downloader.download({endlessTrailers.Url("/ui.zip"), WritableFolder().Path("ui.zip"), "/ui.zip"});
    ASSERT_TRUE(AwaitOutcomes(1));

    EXPECT_THAT(m_outcomes, ElementsAre("lost /ui.zip"));
    EXPECT_EQ(m_cause, "the reply's header and trailer lines are longer than 65536 bytes");
    EXPECT_TRUE(std::filesystem::is_empty(WritableFolder().Path()));
    EXPECT_TRUE(test::WaitUntil([&] { return endlessTrailers.OpenConnections() == 0; }));
}

// Another program that downloads to the same path meanwhile writes a temporary of its own, and finds this one's locked,
// as the start's sweep of a program on the same folder does. It is forked before this one's download begins, while no
// other thread holds a lock that it would need, and waits for the name of this one's temporary.
// Another program's start sweeps the folder as soon as a download's temporary has its name: the download holds it
// already, so that the sweep leaves it, and succeeds.
TEST_F(DownloaderTest, ATemporaryIsHeldFromTheMomentItHasItsName) {
    m_server.Answer("/whole", {.body = "new"});
    int made = 0;
    setTemporaryNamedHookForTests([&](const std::string&) {
        // Sweeps for the first temporary only, but counts all of them. The count of 1 at the end
        // shows that the download did not lose its temporary and start over with another.
        if (made++ == 0) {
            // Setting the writable path runs the sweep that a program makes at its start, here at
            // the very moment when the name has appeared.
            FileUtils::getInstance()->setWritablePath(WritableFolder().Path());
        }
    });
    testing::internal::CaptureStderr();
    Download("/whole", "a");
    // Kept in a variable so that the hook is removed and the captured output fetched before the
    // assertion can leave the test.
    const bool ended = AwaitOutcomes(1);
    setTemporaryNamedHookForTests({});
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::Not(testing::HasSubstr("a temporary that no running program held")));
    ASSERT_TRUE(ended);
    EXPECT_THAT(m_outcomes, ElementsAre("got /whole"));
    EXPECT_EQ(WritableFolder().Read("a"), "new");
    EXPECT_EQ(made, 1);
}

TEST_F(DownloaderTest, TwoProgramsThatDownloadToOnePathWriteTemporariesOfTheirOwn) {
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "a child forked beside the download threads hangs now and then in the address sanitizer's runtime";
#endif
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    m_server.Answer("/stalls", {.fault = Fault::Stall});
    m_server.Answer("/new", {.body = "new"});
    // Carries the temporary's name to the child, which is forked before that name exists.
    int named[2];
    ASSERT_EQ(::pipe(named), 0);
    // Only the calling thread goes on in the child, so the fixture's downloader is of no use there
    // and the child makes one of its own. The server keeps running in the parent and answers both.
    const pid_t other = ::fork();
    if (other == 0) {
        ::close(named[1]);
        std::string temporary;
        char each = 0;
        // Reads until the end of input, which comes only when no write end is open any more. The
        // child therefore closes its own copy first, and the parent closes the other after
        // writing.
        while (::read(named[0], &each, 1) == 1) {
            temporary.push_back(each);
        }
        const int descriptor = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
        // A lock of flock belongs to the open file, so this separate open competes with the
        // parent's. LOCK_NB makes it fail at once with EWOULDBLOCK instead of waiting, and a file
        // that could not be opened does not count as locked.
        const bool isLocked = descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        std::vector<std::string> outcomes;
        Downloader downloader(
            {}, {.onProgress = [](const DownloadTask&, auto, auto) {},
                 .onSuccess = [&](const DownloadTask&, Descriptor) { outcomes.emplace_back("got"); },
                 .onError = [&](const DownloadTask&, const std::string&) { outcomes.emplace_back("lost"); }});
        downloader.download({m_server.Url("/new"), WritableFolder().Path("a"), "/new"});
        // Both findings go into the exit status, the child's only way to report. It leaves by
        // _exit, so that neither the fixture's destructors nor the test runner go on in the copied
        // process.
        const bool isDownloaded = StepWhileWaiting([&] { return !outcomes.empty(); }) && outcomes.front() == "got";
        ::_exit(isLocked && isDownloaded ? EXIT_SUCCESS : EXIT_FAILURE);
    }
    ::close(named[0]);
    // The answer stalls, so this download keeps its temporary, and the lock on it, while the child
    // downloads to the same path.
    Download("/stalls", "a");
    std::vector<std::filesystem::path> temporaries;
    for (const auto& entry : std::filesystem::directory_iterator(WritableFolder().Path())) {
        temporaries.push_back(entry.path());
    }
    // Empty if no temporary was found. The pipe is still written and closed before the assertion
    // on their number, or the child would go on waiting for its input.
    const std::string temporary = temporaries.empty() ? "" : temporaries.front().string();
    EXPECT_EQ(::write(named[1], temporary.data(), temporary.size()), static_cast<ssize_t>(temporary.size()));
    ::close(named[1]);
    ASSERT_EQ(temporaries.size(), 1);
    EXPECT_TRUE(temporary.starts_with(WritableFolder().Path("a.tmp-"))) << temporary;

    int status = -1;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    // Zero means that the child exited by itself, found the lock held and got its download.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(WritableFolder().Read("a"), "new");
    // The child has finished a download to the same target and still left this temporary alone.
    EXPECT_TRUE(std::filesystem::exists(temporary));
    m_downloader.cancelAll();
    // Checked without a wait, as cancelAll has removed the temporary by the time it returns. The
    // one entry left is "a", with the child's content.
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(WritableFolder().Path())), 1);
}

}  // namespace
}  // namespace morva
