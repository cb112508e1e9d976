/*
 * Drives Tavrin's resource manager through its real HTTP queue, against a local server that the
 * tests tell what to answer. Requests come either from C++ through QueueHttpRequest or from Lua
 * through the globals queue, server, writable, request and done, and each test then drains the
 * queue and compares the callbacks, the requests the server saw and the files on disk. Archives go
 * further: they unpack on another thread under a lock shared between programs, so those tests also
 * step frames until the script has its outcome. The kill and lock tests use child processes, and
 * simulate a restart by setting the writable path again, which undoes an interrupted unpack.
 */
#include <atomic>
#include <future>
#include <thread>
#include <tuple>

#include <gmock/gmock.h>

#include "Kelmar/Exception.h"
#include "Tavrin/http/ResourceManager.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Zip.h"
#include "platform/engine/graphics/TextureCache.h"
#include "tests/support/Emulator.h"
#include "tests/support/FrameworkTest.h"
#include "tests/support/HostilePeer.h"
#include "tests/support/Killed.h"
#include "tests/support/LockHolder.h"
#include "tests/support/PausedUnpack.h"
#include "tests/support/Wait.h"
#include "tests/support/ZipArchive.h"

namespace Tavrin {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using Fault = desktop::HttpServer::Fault;

// Shares one running framework between the C++ and the Lua side of a test. What the constructor's
// own start-up requested is cleared, so Sent() lists only what the test caused.
class ResourceManagerTest : public test::FrameworkTest {
protected:
    ResourceManagerTest() {
        StartFramework();
        Http().ClearRequests();
        // The length is given because the body holds a zero byte, at which a plain literal would
        // end after one character; a later test compares all three bytes in Lua.
        Http().Answer("/ok/", {.body = std::string("a\0b", 3)});
        Run("queue, server = Tavrin.GetRscMgr(), '" + Http().Url() + "' writable = '" + WritableFolder().Path() + "'");
        // The defaults sit behind __index, so they apply only to fields that are absent: a field
        // set to false is still seen as false. The function done cuts the writable path off the
        // front of the result, so a file there is noted as "true image/faces/me.png", and a
        // failure that gives an empty path as "false " with the trailing space.
        Run(R"(function request(path, fields)
                   local defaults = {m_type = 0, m_url = server .. path, m_loadAmount = 1, m_priority = 1,
                                     m_postBody = '', m_netBlockTimeout = 0}
                   return setmetatable(fields or {}, {__index = defaults})
               end
               function done(succeeded, path) outcome = tostring(succeeded) .. ' ' .. path:sub(#writable + 1) end)");
    }

    // Its outcome is noted as the path and the status.
    HttpReqElement Request(const std::string& path, unsigned priority = 1, int attempts = 3) {
        // The path is captured by value because the callback runs when the queue is drained, long
        // after the argument of Request has gone.
        const auto note = [this, path](const auto& response) {
            m_outcomes.push_back(path + ' ' + std::to_string(response.status));
        };
        return {.m_url = Http().Url(path), .m_callback = note, .m_loadAmount = attempts, .m_priority = priority};
    }

    // Drains before it looks, so calling it also runs the callbacks. Every attempt counts as a
    // request of its own, so a path that is retried appears several times.
    std::vector<std::string> Sent() {
        DrainHttpQueue();
        std::vector<std::string> paths;
        for (const auto& request : Http().Requests()) {
            paths.push_back(request.target);
        }
        return paths;
    }

    // An archive may wait for the lock of the unpacks after its response.
    static std::string Download(const std::string& call) {
        // The outcome is reset in the same script as the call, so a result left by an earlier
        // download cannot be taken for this one. A call answered at once, from a cache or an
        // existing folder, sets it again before the script ends.
        Run("outcome = nil queue:" + call);
        DrainHttpQueue();
        EXPECT_TRUE(StepWhileWaiting([] { return Show("outcome") != "nil"; }));
        return Show("outcome");
    }

    // Noise, so that the file is long enough to count as a picture.
    static std::string Png(int side) {
        // Each value follows from the one before, modulo 256: 1 gives 48, 48 gives 251, and so on,
        // which compresses poorly. The alpha of 128 lets a test see that half-transparent pixels
        // survive the way to the texture.
        morva::Image image(side, side);
        for (std::uint8_t value = 1; morva::Color4B & pixel : image.pixels()) {
            value = static_cast<std::uint8_t>(value * 37 + 11);
            pixel = {value, 0, value, 128};
        }
        const std::vector<std::uint8_t> bytes = image.encodePng();
        return {bytes.begin(), bytes.end()};
    }

    std::vector<std::string> m_outcomes;
};

// A lower number is served sooner. The expected order is that of a priority lowered by one at each
// retry: /missing is sent at 1, again at 0, still ahead of /once at 5, and then wraps to the
// largest unsigned value, behind /ok/late at 9. Zero attempts still means one, and only the last
// attempt calls back.
TEST_F(ResourceManagerTest, ServesByPriorityAndARetryThatWrapsGoesLast) {
    QueueHttpRequest(Request("/ok/late", 9));
    QueueHttpRequest(Request("/missing", 1));
    QueueHttpRequest(Request("/ok/first", 0));
    QueueHttpRequest(Request("/once", 5, 0));
    EXPECT_THAT(Sent(), ElementsAre("/ok/first", "/missing", "/missing", "/once", "/ok/late", "/missing"));
    EXPECT_THAT(m_outcomes, ElementsAre("/ok/first 200", "/once 404", "/ok/late 200", "/missing 404"));
}

// Covers three ways to end without a callback: stopped in mid-transfer, refused for its scheme,
// and stopped while waiting in the queue. Only the first reaches the server.
TEST_F(ResourceManagerTest, StoppedAndNonHttpRequestsNeverCallBack) {
    std::promise<void> stopped;
    // The answer is held back until the progress callback has stopped the request, so the stop is
    // sure to strike a transfer in flight. The future is shared because the handler must be
    // copyable and may only wait on it as a constant.
    Http().Route("/slow", [release = stopped.get_future().share()](const auto&) {
        release.wait();
        return desktop::HttpServer::Response();
    });
    HttpReqElement inFlight = Request("/slow", 0);
    inFlight.m_progressCB = [&, isFirst = true](const std::string& url, int) mutable {
        // Progress may be reported more than once, but a promise can be set only once and throws
        // the second time; the flag lets only the first report through.
        if (std::exchange(isFirst, false)) {
            Comp<ResourceManager>().StopLoadingByURL(url);
            stopped.set_value();
        }
    };
    QueueHttpRequest(inFlight);

    HttpReqElement notHttp = Request("");
    notHttp.m_url = "ftp://127.0.0.1/";
    QueueHttpRequest(notHttp);
    QueueHttpRequest(Request("/ok/waiting"));
    Run("queue:StopLoadingByURL(server .. '/ok/waiting')");
    EXPECT_THAT(Sent(), ElementsAre("/slow"));
    EXPECT_THAT(m_outcomes, IsEmpty());
}

TEST_F(ResourceManagerTest, AnotherSchemeThatMentionsHttpFails) {
    HttpReqElement request = Request("local");
    // The file is itself named "http:", so the URL contains that text without starting with it. A
    // check that merely searched for it would read the local file and report its content. Unlike
    // the ftp request above, this one does call back, with status 0.
    request.m_url = "file://" + WritableFolder().Write("http:", "secret");
    QueueHttpRequest(request);
    DrainHttpQueue();
    EXPECT_THAT(m_outcomes, ElementsAre("local 0"));
}

// The callback changes the queue while the manager is still inside it, and then throws. The
// manager must therefore not rely on the queue staying as it was across a callback, and the
// exception must not reach the drain, or the three added requests would not be sent.
TEST_F(ResourceManagerTest, ACallbackMayQueueMoreAndThrow) {
    HttpReqElement first = Request("/ok/first");
    first.m_callback = [this](const auto&) {
        for (int more = 0; more < 3; ++more) {
            QueueHttpRequest(Request("/ok/more", 0));
        }
        throw Kelmar::Exception("callback", Kelmar::Exception::kNotReached);
    };
    QueueHttpRequest(first);
    EXPECT_THAT(Sent(), ElementsAre("/ok/first", "/ok/more", "/ok/more", "/ok/more"));
}

TEST_F(ResourceManagerTest, EachAttemptEndsAtTheRequestsBlockTimeOut) {
    // The peer sends another piece of an unending response head every 10 ms, so a timer that
    // restarts with each received byte would not run out. Only a limit of 200 ms on the whole
    // transfer ends the attempt.
    test::HostilePeer trickle({.opening = test::HostilePeer::kEndlessHttpHead, .pause = std::chrono::milliseconds(10)});
    std::vector<std::string> errors;
    QueueHttpRequest({.m_url = trickle.Url("/trickle") + "?lc=secret",
                      .m_callback = [&](const morva::HttpResponse& response) { errors.push_back(response.error); },
                      .m_loadAmount = 2,
                      .m_netBlockTimeout = 200});
    DrainHttpQueue();
    // Two attempts make one callback, which carries the error of the last.
    EXPECT_THAT(errors, ElementsAre("timed out: the transfer took longer than 200 ms"));
    // Each attempt's cause reaches the log, without the query.
    const std::string logged =
        "cannot request " + trickle.Url("/trickle") + ": timed out: the transfer took longer than 200 ms";
    // The matcher compares whole lines, so a line that still had the query with its login code
    // would not be counted.
    EXPECT_THAT(morva::recentErrorLines(), Contains(logged).Times(2));
    EXPECT_EQ(trickle.AcceptedConnections(), 2);
    // The peer notices a closed connection in its own time, hence the wait; a connection that
    // stayed open would show that a timed-out attempt was abandoned rather than closed.
    EXPECT_TRUE(test::WaitUntil([&] { return trickle.OpenConnections() == 0; }));
}

TEST_F(ResourceManagerTest, ScriptsDescribeARequestAsATable) {
    // With m_type 1 the variables are sent sorted by key, the first of two equal keys wins (b=2,
    // not b=3), and the values go out unescaped, as "%41 " shows. A m_postBody is sent only when
    // m_isRawBody is set and the request is a POST. The length 8 counts the zero byte inside "POST
    // x\0y".
    const std::pair<std::string, std::string> cases[] = {
        {"m_type = 1, m_variables = {{key = 'b', value = 2}, {key = 'a', value = '%41 '}, {key = 'b', value = 3}}",
         "POST a=%41 &b=2"},
        {"m_type = 1, m_isRawBody = true, m_postBody = 'x\\0y'", std::string("POST x\0y", 8)},
        {"m_type = 1, m_postBody = 'unsent'", "POST "},
        {"m_type = 2, m_isRawBody = true, m_postBody = 'unsent'", "GET "},
    };
    for (const auto& [fields, expected] : cases) {
        Run("queue:LoadHttpRequest(request('/ok/', {m_headers = {'X-Token: 5'}, " + fields + "}))");
        DrainHttpQueue();
        const auto sent = Http().Requests().back();
        EXPECT_EQ(sent.method + ' ' + sent.body, expected);
        EXPECT_EQ(sent.headers.at("x-token"), "5");
    }
    // Since false is present in the table, the default for m_postBody does not hide it. The wrong
    // type raises a script error that names the field, and nothing is queued.
    Run("queue:LoadHttpRequest(request('/ok/', {m_postBody = false}))");
    EXPECT_THAT(TakeLuaErrors(), ElementsAre(HasSubstr("m_postBody")));
    EXPECT_TRUE(Comp<ResourceManager>().IsEmpty());
}

TEST_F(ResourceManagerTest, ScriptsHearProgressAndTheOutcomeAndTheirErrorsStopNothing) {
    // The callback is added to the table after the request has been queued and must still be
    // called, so the table is read again when the answer arrives. It queues /ok/2 before it raises
    // its error, and that request has to be sent all the same.
    Run(R"(local first = request('/ok/1', {m_progressCB = function(url, percent) progress = percent end})
           queue:LoadHttpRequest(first)
           first.m_callback = function(succeeded, url, body)
               heard = succeeded and url == first.m_url and body == 'a\0b'
               queue:LoadHttpRequest(request('/ok/2'))
               error('from the callback')
           end)");
    EXPECT_THAT(Sent(), ElementsAre("/ok/1", "/ok/2"));
    EXPECT_EQ(Show("heard, progress"), "true 100");
    EXPECT_THAT(TakeLuaErrors(), ElementsAre(HasSubstr("from the callback")));
}

TEST_F(ResourceManagerTest, APictureIsCachedUntilItIsForced) {
    Http().Answer("/face", {.body = Png(16)});
    EXPECT_EQ(Download("LoadImageFromURL(server .. '/face', 'faces', 'me.png', false, done)"),
              "true image/faces/me.png");
    const auto texture = morva::TextureCache::getInstance().addImage(WritableFolder().Path("image/faces/me.png"));
    EXPECT_EQ(texture->getImage().at(0, 0).a, 128);

    // The server now has a larger picture. Without force, the outcome is there as soon as the
    // script returns, with no draining, and the server has still seen one request only.
    Http().Answer("/face", {.body = Png(20)});
    Run("outcome = nil queue:LoadImageFromURL(server .. '/face', 'faces', 'me.png', false, done)");
    EXPECT_EQ(Show("outcome"), "true image/faces/me.png");
    EXPECT_THAT(Sent(), testing::SizeIs(1));
    EXPECT_EQ(Download("LoadImageFromURL(server .. '/face', 'faces', 'me.png', true, done)"),
              "true image/faces/me.png");
    // This is the texture object obtained before the forced download: its width going from 16 to
    // 20 shows that the cached texture is reloaded in place, so whoever already holds it gets the
    // new picture.
    EXPECT_EQ(texture->getSize().width, 20);
}

TEST_F(ResourceManagerTest, WhatIsNoPictureFailsAndKeepsTheCachedOne) {
    WritableFolder().Write("image/faces/me.png", "former");
    // The first answer below is a valid PNG that must fail for its length alone. If the encoder
    // ever made it 100 bytes or longer, that case would test something else, so this stops the
    // test first.
    ASSERT_LT(Png(1).size(), 100U);
    // In turn: a valid picture that is too short, bytes that are long enough but no picture, a
    // valid picture with a success status other than 200, and a body cut off in transfer. Each
    // must fail before the cached file is touched.
    const desktop::HttpServer::Response answers[] = {
        {.body = Png(1)},
        {.body = std::string(200, 'x')},
        {.status = 201, .body = Png(16)},
        {.body = Png(16), .fault = Fault::Truncate},
    };
    for (const auto& answer : answers) {
        Http().Answer("/face", answer);
        EXPECT_EQ(Download("LoadImageFromURL(server .. '/face', 'faces', 'me.png', true, done)"), "false ");
    }
    EXPECT_EQ(WritableFolder().Read("image/faces/me.png"), "former");

    Http().Answer("/face", {.body = Png(16)});
    // The file name may not contain a folder, even though the picture itself is good.
    EXPECT_EQ(Download("LoadImageFromURL(server .. '/face', 'faces', 'no/folder.png', true, done)"), "false ");

    // One less than the 16 x 16 = 256 pixels of the answer, so the picture is refused by the
    // smallest possible margin.
    morva::Settings::set(morva::Image::kMaxNetworkPixelsSetting, "255");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Download("LoadImageFromURL(server .. '/face', 'faces', 'me.png', true, done)"), "false ");
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("image/faces/me.png: it claims 16 x 16 pixels, more than the 255 of image.maxNetworkPixels"));
    EXPECT_EQ(WritableFolder().Read("image/faces/me.png"), "former");
}

TEST_F(ResourceManagerTest, AnArchiveIsUnpackedOnceAndOnlyInsideTheWritableFolder) {
    const std::string call = "LoadZipFromURL(server .. '/pack', 'pack', 'pack.zip', done)";
    // The server has no answer for /pack yet, so the download itself fails and the path is empty.
    // Once an archive has arrived, a failed unpack gives "false pack" instead; the later tests
    // tell the two failures apart by this.
    EXPECT_EQ(Download(call), "false ");

    // The second entry resolves to ../escaped.txt, one level above the writable folder. It spoils
    // the whole archive: the harmless pack/a.txt before it must not be left behind either, or the
    // folder would count as unpacked.
    Http().Answer("/pack", {.body = test::MakeZip({{"pack/a.txt", "a"}, {"pack/../../escaped.txt", "b"}})});
    EXPECT_EQ(Download(call), "false pack");
    EXPECT_FALSE(WritableFolder().Has("pack") || WritableFolder().Has("../escaped.txt"));

    Http().Answer("/pack", {.body = test::MakeZip({{"pack/a.txt", "a"}})});
    EXPECT_EQ(Download(call), "true pack");
    EXPECT_EQ(WritableFolder().Read("pack/a.txt"), "a");
    EXPECT_FALSE(WritableFolder().Has("pack.zip"));

    Http().ClearRequests();
    // The folder alone now answers the call. This is why the tests below insist that a failed or
    // unfinished unpack leaves no folder that could pass for a whole one.
    EXPECT_EQ(Download(call), "true pack");
    EXPECT_THAT(Sent(), IsEmpty());
}

// The writable folder already holds another pack; each spoiled archive would replace part of it before failing.
TEST_F(ResourceManagerTest, AnArchiveThatFailsPartWayLeavesNoTraceAndIsDownloadedAgain) {
    WritableFolder().Write("shared/a.txt", "old");
    WritableFolder().Write("blocked", "a file");
    // The entry that varies comes last, so that the entries before it are good ones. The second
    // replaces a file outside the archive's own folder, which a failure has to put back.
    const auto archive = [](const std::string& last) {
        return test::MakeZip({{"pack/a.txt", "a"}, {"shared/a.txt", "new"}, {last, test::kStoredAsItIs}});
    };
    const std::string whole = archive("pack/late.txt");
    const std::pair<const char*, std::string> spoiled[] = {
        {"a later entry fails its checksum", test::WithBadChecksum(whole, test::kStoredAsItIs)},
        {"cut short", whole.substr(0, whole.size() - 1)},
        {"a file stands where a folder must go", archive("blocked/late.txt")},
    };
    { const morva::UnpackLock made(morva::FileUtils::getInstance()->getWritablePath()); }  // a file that stays
    // Listed after the lock file has been made, since that file stays and would otherwise show up
    // as a difference after the first unpack.
    const std::string before = WritableFolder().Listing();
    const std::string call = "LoadZipFromURL(server .. '/pack', 'pack', 'pack.zip', done)";
    for (const auto& [fault, bytes] : spoiled) {
        Http().Answer("/pack", {.body = bytes});
        Http().ClearRequests();
        EXPECT_EQ(Download(call), "false pack") << fault;
        EXPECT_EQ(WritableFolder().Listing(), before) << fault;
        // Each round must fetch again: a folder left by the round before would have answered the
        // call without a request.
        EXPECT_THAT(Sent(), ElementsAre("/pack")) << fault;
    }
    Http().Answer("/pack", {.body = whole});
    EXPECT_EQ(Download(call), "true pack");
    EXPECT_EQ(WritableFolder().Read("shared/a.txt") + WritableFolder().Read("pack/late.txt"),
              std::string("new") + test::kStoredAsItIs);
}

// The unpack is killed as the archive's first files have moved into place, and the next start undoes it; or that start
// is killed in turn once it has taken them back, while it removes the staging folder, and the start after it ends the
// undo.
TEST_F(ResourceManagerTest, AnArchiveWhoseUnpackWasKilledIsDownloadedAgainAfterTheRestart) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    const std::string whole = test::MakeZip({{"pack/a.txt", "a"}, {"pack/b.txt", "b"}, {"pack/c.txt", "c"}});
    constexpr std::size_t kMoves = 3;
    morva::FileUtils& files = *morva::FileUtils::getInstance();
    // Moves are counted from 0. A kill before move 2 leaves a.txt and b.txt in place and c.txt
    // missing. In the second pass the undo is killed at step 3, past the moves 0 to 2, when the
    // files are back but the staging folder is not yet gone.
    for (const bool isUndoKilled : {false, true}) {
        SCOPED_TRACE(isUndoKilled);
        const std::string archive = WritableFolder().Write("pack.zip.tmp-Ab12Cd", whole);  // as a download leaves it
        ASSERT_TRUE(test::DiesOfKill([&] {
            test::KillBeforeMove(2);
            files.unzip(archive, files.getWritablePath());
        }));
        ASSERT_TRUE(WritableFolder().Has("pack/b.txt"));
        if (isUndoKilled) {
            ASSERT_TRUE(test::DiesOfKill([&] {
                test::KillBeforeMove(kMoves);
                files.setWritablePath(files.getWritablePath());
            }));
        }

        // Setting the same path again does what a start does: it ends the undo that was left over,
        // and also removes the temporary archive.
        files.setWritablePath(files.getWritablePath());
        EXPECT_FALSE(WritableFolder().Has("pack") || WritableFolder().Has("pack.zip.tmp-Ab12Cd"));
        Http().Answer("/pack", {.body = whole});
        Http().ClearRequests();
        EXPECT_EQ(Download("LoadZipFromURL(server .. '/pack', 'pack', 'pack.zip', done)"), "true pack");
        EXPECT_EQ(WritableFolder().Read("pack/a.txt") + WritableFolder().Read("pack/c.txt"), "ac");
        EXPECT_THAT(Sent(), ElementsAre("/pack"));
        // Without this, the second pass would begin with an unpacked folder beside the one it
        // wants to interrupt.
        files.removeDirectory(files.getWritablePath() + "pack");
    }
}

// An archive unpacks on a thread of its own: stopped before its second move, it waits for the frames to go on, and one
// that arrives meanwhile waits for it; each is told of on the main thread, in turn.
TEST_F(ResourceManagerTest, AnArchiveUnpacksWhileTheFramesGoOnAndOneThatArrivesMeanwhileAfterIt) {
    Http().Answer("/pack", {.body = test::MakeZip({{"pack/a.txt", "a"}, {"pack/b.txt", "b"}})});
    Http().Answer("/other", {.body = test::MakeZip({{"other/a.txt", "a"}, {"other/b.txt", "b"}})});
    Run(R"(outcomes = ''
           function noted(succeeded, path) done(succeeded, path) outcomes = outcomes .. outcome .. ';' end)");
    const std::thread::id main = std::this_thread::get_id();
    std::atomic<int> stops = 0;
    std::atomic<bool> isGoingOn = false;
    std::atomic<int> onMain = 0;
    // Runs on the unpacking thread, hence the atomics. The counter is only touched at step 1, so
    // the first archive stops there and the second passes. Calls on the main thread are counted,
    // not asserted, and must come to 0.
    morva::setExtractionHook([&](std::size_t step) {
        onMain += std::this_thread::get_id() == main ? 1 : 0;
        if (step == 1 && stops++ == 0) {
            std::ignore = test::WaitUntil([&] { return isGoingOn.load(); });
        }
    });
    Run("queue:LoadZipFromURL(server .. '/pack', 'pack', 'pack.zip', noted)");
    DrainHttpQueue();
    // Also ends when an outcome appears, so that an unpack that fails before its second move does
    // not have to run into the time limit.
    ASSERT_TRUE(StepWhileWaiting([&] { return stops > 0 || !Show("outcomes").empty(); }));
    Run("queue:LoadZipFromURL(server .. '/other', 'other', 'other.zip', noted)");
    DrainHttpQueue();
    StepFrames(10);
    EXPECT_EQ(Show("outcomes"), "");
    EXPECT_FALSE(WritableFolder().Has("other"));
    isGoingOn = true;
    EXPECT_TRUE(StepWhileWaiting([] { return Show("outcomes").ends_with("other;"); }));
    // The hook refers to local variables, so it is removed before they go, and only after both
    // archives have been reported.
    morva::setExtractionHook({});
    EXPECT_EQ(Show("outcomes"), "true pack;true other;");
    EXPECT_EQ(onMain, 0);
    EXPECT_EQ(WritableFolder().Read("pack/b.txt") + WritableFolder().Read("other/b.txt"), "bb");
}

// While another program holds the lock of the unpacks, a downloaded archive waits for it and the frames go on; it is
// unpacked once the holder lets go. Past the wait, it is reported failed, with a line, and leaves nothing behind.
TEST_F(ResourceManagerTest, AnArchiveWaitsFrameByFrameWhileAnotherProgramHoldsTheLock) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    // Unlike Download, this returns without waiting for the outcome, so that the test can watch
    // the frames in between.
    const auto begin = [](const std::string& folder) {
        Run("outcome = nil queue:LoadZipFromURL(server .. '/" + folder + "', '" + folder + "', '" + folder +
            ".zip', done)");
        DrainHttpQueue();
    };
    const auto hasEnded = [] { return Show("outcome") != "nil"; };
    Http().Answer("/pack", {.body = test::MakeZip({{"pack/a.txt", "a"}})});
    Http().Answer("/other", {.body = test::MakeZip({{"other/a.txt", "a"}})});
    morva::Settings::set("unpack.lockWaitMilliseconds", "20000");
    {
        test::LockHolder holder;
        begin("pack");
        int frames = 0;
        // Ends at the outcome or at frame 31, whichever comes first. That the outcome is still
        // open afterwards shows that 31 frames ran while the lock was held.
        EXPECT_TRUE(StepWhileWaiting([&] { return hasEnded() || ++frames > 30; }));
        EXPECT_FALSE(hasEnded());
        EXPECT_FALSE(WritableFolder().Has("pack"));
        holder.LetGo();
        EXPECT_TRUE(StepWhileWaiting(hasEnded));
    }
    EXPECT_EQ(Show("outcome"), "true pack");
    EXPECT_EQ(WritableFolder().Read("pack/a.txt"), "a");

    morva::Settings::set("unpack.lockWaitMilliseconds", "300");
    const std::string before = WritableFolder().Listing();
    {
        test::LockHolder holder;
        holder.Stop();
        testing::internal::CaptureStderr();
        begin("other");
        int frames = 0;
        // The count comes first, so every frame is counted, including the one in which the outcome
        // arrives. More than 10 frames within the 300 ms mean that the wait is spread over the
        // frames and does not block one of them.
        EXPECT_TRUE(StepWhileWaiting([&] { return ++frames && hasEnded(); }));
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    HasSubstr("cannot update the content: cannot take the lock of the unpacks in " +
                              std::filesystem::path(WritableFolder().Path()).lexically_normal().parent_path().string() +
                              ": another program holds it, and did not let it go within 300 ms"));
        EXPECT_GT(frames, 10);
    }
    EXPECT_EQ(Show("outcome"), "false other");
    EXPECT_EQ(WritableFolder().Listing(), before);

    // A run that ends while an archive waits leaves nothing of it.
    morva::Settings::set("unpack.lockWaitMilliseconds", "20000");
    {
        const test::LockHolder holder;
        Http().Answer("/late", {.body = test::MakeZip({{"late/a.txt", "a"}})});
        begin("late");
        int frames = 0;
        EXPECT_TRUE(StepWhileWaiting([&] { return ++frames > 5; }));
        // Makes sure that the archive really waits as a temporary file; otherwise the check after
        // the stop would pass without proving anything.
        ASSERT_THAT(WritableFolder().Listing(), HasSubstr("late.zip.tmp-"));
        // The holder is still in scope, so the lock is not free when the framework stops. The
        // waiting archive has to be dropped, not finished.
        StopFramework();
    }
    EXPECT_THAT(WritableFolder().Listing(), Not(HasSubstr("late.zip")));
    morva::Settings::reset();
}

// The start after the kill cannot take the placed files back (EIO), so the folder holds some of the archive while its
// unpack waits to be undone: it is no unpacked folder, and the archive is fetched; the unpack, which must first end
// that undo, fails while it cannot, and unpacks the archive whole once it can.
TEST_F(ResourceManagerTest, AFolderThatAnUnpackStillToBeUndoneHasChangedIsFetchedAgain) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    const std::string whole = test::MakeZip({{"pack/a.txt", "a"}, {"pack/b.txt", "b"}, {"pack/c.txt", "c"}});
    morva::FileUtils& files = *morva::FileUtils::getInstance();
    const std::string archive = WritableFolder().Write("pack.zip.tmp-Ab12Cd", whole);
    ASSERT_TRUE(test::DiesOfKill([&] {
        test::KillBeforeMove(2);
        files.unzip(archive, files.getWritablePath());
    }));
    // Refuses only renames whose target lies directly in a staging folder, that is, the undo
    // taking files back. The moves out of staging still work, so what fails later is the undo and
    // not the new unpack's own moves.
    morva::setDiskHook([](morva::DiskChange change, const std::filesystem::path&, const std::filesystem::path& to) {
        const bool intoStaging = to.parent_path().filename().string().starts_with(".unzip-");
        return change == morva::DiskChange::Rename && intoStaging ? std::make_error_code(std::errc::io_error)
                                                                  : std::error_code();
    });
    files.setWritablePath(files.getWritablePath());
    ASSERT_TRUE(WritableFolder().Has("pack/b.txt"));
    const std::string call = "LoadZipFromURL(server .. '/pack', 'pack', 'pack.zip', done)";
    Http().Answer("/pack", {.body = whole});
    Http().ClearRequests();
    EXPECT_EQ(Download(call), "false pack");
    EXPECT_THAT(Sent(), ElementsAre("/pack"));

    morva::setDiskHook({});
    Http().ClearRequests();
    EXPECT_EQ(Download(call), "true pack");
    EXPECT_THAT(Sent(), ElementsAre("/pack"));
    EXPECT_EQ(WritableFolder().Read("pack/a.txt") + WritableFolder().Read("pack/c.txt"), "ac");
    // With the undo ended and the archive unpacked whole, the folder counts again and no request
    // is sent.
    Http().ClearRequests();
    EXPECT_EQ(Download(call), "true pack");
    EXPECT_THAT(Sent(), IsEmpty());
}

// Another program, here a child process, is part-way through unpacking the same archive, paused before its third
// move: its folder is not yet whole, and this program fetches the archive but leaves the unpack to the holder of the
// lock, with a line; once that has ended, the folder is whole and is not fetched again.
TEST_F(ResourceManagerTest, AFolderThatAnotherProgramIsUnpackingIsNoUnpackedFolder) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    const std::string whole = test::MakeZip({{"pack/a.txt", "a"}, {"pack/b.txt", "b"}, {"pack/c.txt", "c"}});
    morva::FileUtils& files = *morva::FileUtils::getInstance();
    morva::Settings::set("unpack.lockWaitMilliseconds", "100");
    const std::string archive = WritableFolder().Write("pack.zip.tmp-Ab12Cd", whole);
    // The child pauses before move 2, counted from 0, and keeps the lock meanwhile. The wait of
    // 100 ms set above therefore runs out for certain.
    test::PausedUnpack other(2, [&] { return files.unzip(archive, files.getWritablePath()); });
    ASSERT_TRUE(other.IsPaused());
    ASSERT_TRUE(WritableFolder().Has("pack/a.txt") && !WritableFolder().Has("pack/c.txt"));
    Http().Answer("/pack", {.body = whole});
    Http().ClearRequests();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Download("LoadZipFromURL(server .. '/pack', 'pack', 'pack.zip', done)"), "false pack");
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("another program holds it, and did not let it go within 100 ms"));
    EXPECT_THAT(Sent(), ElementsAre("/pack"));
    // The refused attempt has placed nothing of its own: the third file is still left to the
    // child.
    EXPECT_FALSE(WritableFolder().Has("pack/c.txt"));

    EXPECT_TRUE(other.Finish());
    Http().ClearRequests();
    EXPECT_EQ(Download("LoadZipFromURL(server .. '/pack', 'pack', 'pack.zip', done)"), "true pack");
    EXPECT_THAT(Sent(), IsEmpty());
    EXPECT_EQ(
        WritableFolder().Read("pack/a.txt") + WritableFolder().Read("pack/b.txt") + WritableFolder().Read("pack/c.txt"),
        "abc");
    morva::Settings::reset();
}

// Another program is unpacking the same archive, and this one cannot read its plan just now, or the names in the
// writable folder: whether the folder is whole cannot be told, so the archive is fetched, with a line that says why.
// Without those names no unpack begins, since an earlier one there may be still to be undone; with them, none begins
// while the other holds the lock.
TEST_F(ResourceManagerTest, AFolderWhoseUnpacksCannotBeReadIsFetchedAsOneUnderAnUnpack) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    const std::string whole = test::MakeZip({{"pack/a.txt", "a"}, {"pack/b.txt", "b"}, {"pack/c.txt", "c"}});
    morva::FileUtils& files = *morva::FileUtils::getInstance();
    morva::Settings::set("unpack.lockWaitMilliseconds", "100");
    const std::string archive = WritableFolder().Write("pack.zip.tmp-Ab12Cd", whole);
    test::PausedUnpack other(2, [&] { return files.unzip(archive, files.getWritablePath()); });
    ASSERT_TRUE(other.IsPaused());
    const std::filesystem::path writable = files.getWritablePath();
    const struct {
        std::string read;  // a plan, or the names in a folder
        std::errc failure;
        std::string line;
        const char* answer;
    } cases[] = {
        {"plan", std::errc::too_many_files_open, "cannot read " + (writable / ".unzip-").string(), "false pack"},
        {"names", std::errc::io_error, "cannot read the names in " + writable.string(), "false pack"},
    };
    Http().Answer("/pack", {.body = whole});
    for (const auto& each : cases) {
        SCOPED_TRACE(each.read);
        // Set after the child was started, so it affects this process alone. The two comparisons
        // must agree: in the case "plan" only reads of a file called plan fail, and in the case
        // "names" all other reads do.
        morva::setDiskHook(
            [&](morva::DiskChange change, const std::filesystem::path& path, const std::filesystem::path&) {
                const bool isRead =
                    change == morva::DiskChange::Read && (path.filename() == "plan") == (each.read == "plan");
                return isRead ? std::make_error_code(each.failure) : std::error_code();
            });
        Http().ClearRequests();
        testing::internal::CaptureStderr();
        EXPECT_EQ(Download("LoadZipFromURL(server .. '/pack', 'pack', 'pack.zip', done)"), each.answer);
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_THAT(logged, HasSubstr(each.line));
        EXPECT_THAT(logged, HasSubstr(std::make_error_code(each.failure).message()));
        EXPECT_THAT(logged, testing::Not(HasSubstr("still to be undone"))) << "the unpack's refusal gives its cause";
        EXPECT_THAT(Sent(), ElementsAre("/pack"));
        // The hook refers to the current case, so it must be gone before the loop moves on.
        morva::setDiskHook({});
    }
    EXPECT_TRUE(other.Finish());
    EXPECT_EQ(
        WritableFolder().Read("pack/a.txt") + WritableFolder().Read("pack/b.txt") + WritableFolder().Read("pack/c.txt"),
        "abc");
}

}  // namespace
}  // namespace Tavrin
