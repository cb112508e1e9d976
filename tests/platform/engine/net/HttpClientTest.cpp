/*
 * Sends requests through the HTTP client to servers that the tests set up themselves, some
 * answering properly and some misbehaving, and checks the answer, the cause of a failure and the
 * closing of the connection. Most tests go through Fetch, which sends from a second thread and
 * then steps the engine on the test's own thread until the callback has copied the answer out.
 * Limits are settings, so a test puts them in place before the request that is to meet them. One
 * test drives TransferLoop without the client, and the last one needs no server.
 */
#include <atomic>
#include <thread>

#include <gmock/gmock.h>

#include "desktop/servers/HttpServer.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/net/HttpClient.h"
#include "platform/engine/net/TransferLoop.h"
#include "platform/engine/net/Url.h"
#include "tests/support/BoundedMemory.h"
#include "tests/support/EngineTest.h"
#include "tests/support/HostilePeer.h"
#include "tests/support/Wait.h"

namespace morva {
namespace {

using desktop::HttpServer;
using test::HostilePeer;
using namespace std::chrono_literals;

class Http : public test::EngineTest {
protected:
    // The sending thread has ended before the wait begins, so the check in onResponse shows that
    // the answer comes on the thread that steps the engine, not on the sender's. fill runs after
    // url and onResponse are set and before the request is sent. If no answer comes in time the
    // expectation fails and a default response is returned, so the caller's checks still run.
    static HttpResponse Fetch(const std::string& url, const std::function<void(HttpRequest&)>& fill = {}) {
        std::optional<HttpResponse> answer;
        const auto request = std::make_shared<HttpRequest>();
        request->url = url;
        request->onResponse = [&answer, mainThread = std::this_thread::get_id()](const HttpResponse& response) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            answer = response;
        };
        if (fill) {
            fill(*request);
        }
        std::thread([&] { HttpClient::getInstance()->send(request); }).join();
        EXPECT_TRUE(StepWhileWaiting([&] { return answer.has_value(); }));
        return answer.value_or(HttpResponse{});
    }

    HttpServer server;
};

TEST_F(Http, PostsEveryByteAndGivesBodyHeadersAndCounters) {
    // The length 3 is given because a string made from the bare literal would stop at its zero
    // byte. The body is 3 + 2'000'000 = 2'000'003 bytes; handled as a C string it would arrive as
    // the single byte before the zero.
    const std::string body = std::string("a\0b", 3) + std::string(2'000'000, 'x');
    server.Route("/echo", [](const HttpServer::Request& request) {
        // The client sends the name as Token, so this lookup relies on a map that does not depend
        // on the sender's capitals. Method and value are joined to POST7, which shows in one
        // header that both arrived.
        return HttpServer::Response{.body = request.body,
                                    .headers = {{"Seen", request.method + request.headers.at("token")}}};
    });
    const HttpResponse response = Fetch(server.Url("/echo"), [&](HttpRequest& request) {
        request.type = HttpRequest::Type::Post;
        request.headers = {"Token: 7"};
        request.body = body;
    });
    EXPECT_TRUE(response.succeeded);
    EXPECT_TRUE(response.body == body);
    EXPECT_THAT(response.headers, testing::HasSubstr("Seen: POST7\r\n"));
    EXPECT_EQ(response.request->totalBytes, body.size());
    EXPECT_EQ(response.request->receivedBytes, body.size());
}

TEST_F(Http, OnlyACompleteAnswerOf2xxSucceeds) {
    // The file really exists, so its refusal, whether asked for directly or through /toFile,
    // cannot come from a missing file.
    const std::string secret = "file://" + WritableFolder().Write("secret", "hidden");
    HttpServer closed;
    // Stopped before its URL is used, so that URL leads to a port where this server no longer
    // listens.
    closed.Stop();
    server.Answer("/here", {.body = "found"});
    server.Answer("/moved", {.status = 302, .headers = {{"Location", "/here"}}});
    server.Answer("/toFile", {.status = 302, .headers = {{"Location", secret}}});
    server.Answer("/cut", {.body = "0123", .fault = HttpServer::Fault::Truncate});
    server.Answer("/dropped", {.fault = HttpServer::Fault::Drop});

    // A redirect to the server itself is followed, so /moved reports the 200 and the body of
    // /here, while one to a file is not and keeps its 302. A cut reply keeps what came, status 200
    // and 01 out of 0123, and fails all the same. Status 0 means that no status line was received.
    const struct {
        std::string url;
        bool succeeded;
        int status;
        std::string body;
    } cases[] = {
        {server.Url("/moved"), true, 200, "found"},
        {server.Url("/absent"), false, 404, "not found"},
        {server.Url("/cut"), false, 200, "01"},
        {server.Url("/dropped"), false, 0, ""},
        {server.Url("/toFile"), false, 302, ""},
        {closed.Url("/"), false, 0, ""},
        {secret, false, 0, ""},
        {"", false, 0, ""},
    };
    for (const auto& expected : cases) {
        const HttpResponse response = Fetch(expected.url);
        EXPECT_EQ(std::tie(response.succeeded, response.status, response.body),
                  std::tie(expected.succeeded, expected.status, expected.body))
            << expected.url;
        EXPECT_EQ(response.error.empty(), expected.succeeded) << expected.url;
    }
}

TEST_F(Http, AStalledRequestHoldsUpNoOtherAndEndsAtTheReadTimeOut) {
    server.Answer("/stall", {.fault = HttpServer::Fault::Stall});
    server.Answer("/here", {});
    const auto abandoned = std::make_shared<HttpRequest>();
    abandoned->url = server.Url("/stall");
    abandoned->onResponse = [](const HttpResponse&) { ADD_FAILURE() << "an abandoned request was answered"; };
    HttpClient::getInstance()->send(abandoned);
    EXPECT_TRUE(Fetch(server.Url("/here")).succeeded);

    // Ends the client while the stalled request is still pending. The count of 1 then shows that
    // the client has let go of its reference, and the callback above fails the test if it is ever
    // run.
    HttpClient::destroyInstance();
    EXPECT_EQ(abandoned.use_count(), 1);
    // Set only on the new instance: a short limit on the first one could have ended the abandoned
    // request and had it answered.
    HttpClient::getInstance()->setTimeoutForRead(20ms);
    EXPECT_EQ(Fetch(server.Url("/stall")).error, "the server stopped sending");
}

TEST_F(Http, ABodyPastTheLimitFailsTheRequestAndClosesItsConnection) {
    Settings::set("http.maxBodyBytes", "65536");
    // The first peer sends 1000 bytes at a time and passes the limit with the 66th piece, at
    // 66000. The second declares 65537 bytes, one too many, in its head.
    HostilePeer endless({.opening = HostilePeer::kEndlessHttpHead, .filler = std::string(1000, 'x')});
    HostilePeer declared({.opening = "HTTP/1.1 200 OK\r\nContent-Length: 65537\r\n\r\n"});
    for (const HostilePeer* peer : {&endless, &declared}) {
        const HttpResponse response = Fetch(peer->Url());
        EXPECT_FALSE(response.succeeded);
        EXPECT_EQ(response.error, "the reply is longer than 65536 bytes");
        EXPECT_LE(response.body.size(), 65536U);
        // Polled, because the answer can arrive before the peer has noticed that its connection
        // was closed.
        EXPECT_TRUE(test::WaitUntil([&] { return peer->OpenConnections() == 0; }));
    }
    // A body of exactly the limit still succeeds, so the bound is inclusive.
    server.Answer("/whole", {.body = std::string(65536, 'y')});
    EXPECT_TRUE(Fetch(server.Url("/whole")).succeeded);
}

// A head that never ends, or trailer lines without end after a body that has ended: what is held of them is bounded as
// a body is, and a request of either kind ends there with the cause, long before its time limit or its rate floor.
TEST_F(Http, HeadOrTrailerLinesPastTheirLimitFailTheRequestAndCloseItsConnection) {
    Settings::set("http.maxHeaderBytes", "65536");
    // A line is 10 + 1000 + 2 = 1012 bytes: 64 of them make 64768, and the 65th passes the limit
    // at 65780.
    const std::string line = "X-Filler: " + std::string(1000, 'x') + "\r\n";
    HostilePeer endlessHead({.opening = "HTTP/1.1 200 OK\r\n", .filler = line});
    // The chunk of 4 bytes is the whole body and the chunk of length 0 ends it. No blank line
    // follows, so the filler is read as trailer lines.
    HostilePeer endlessTrailers(
        {.opening = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nbody\r\n0\r\n", .filler = line});
    for (const HostilePeer* peer : {&endlessHead, &endlessTrailers}) {
        for (const bool isBulk : {false, true}) {
            const HttpResponse response =
                Fetch(peer->Url(), [isBulk](HttpRequest& request) { request.isBulk = isBulk; });
            EXPECT_FALSE(response.succeeded);
            EXPECT_EQ(response.error, "the reply's header and trailer lines are longer than 65536 bytes");
            EXPECT_LE(response.headers.size(), 65536U);
            EXPECT_TRUE(test::WaitUntil([&] { return peer->OpenConnections() == 0; }));
        }
    }
    // One connection for each value of isBulk: a request that failed this way is not tried again.
    EXPECT_EQ(endlessTrailers.AcceptedConnections(), 2);
}

// Under the default limit, in a process whose memory is bounded, with neither a time limit nor a rate floor to end the
// transfer otherwise.
TEST(TransferLoop, EndlessTrailersEndTheTransferWithinBoundedMemory) {
    if (!test::CanBoundMemory()) {
        GTEST_SKIP() << "no bound of the address space here";
    }
    constexpr std::size_t kRoom = std::size_t{256} << 20;
    // The chunk of length 0 comes first, so the body is empty and only trailer lines can grow.
    // Each is 4012 bytes: 65 make 260780, and the 66th passes the 262144 named in the expected
    // error.
    HostilePeer endlessTrailers({.opening = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n",
                                 .filler = "X-Filler: " + std::string(4000, 'x') + "\r\n"});
    EXPECT_TRUE(test::HoldsWithin(kRoom, [&] {
        std::atomic<bool> isDone = false;
        std::string error;
        // Declared after isDone and error and so destroyed before them, because the transfer's
        // callback refers to both.
        TransferLoop loop;
        Transfer transfer{.url = endlessTrailers.Url()};
        transfer.onData = [](std::string_view) { return true; };
        transfer.onDone = [&](const Transfer::Result& result) {
            // The text is written before the flag is raised and read only once the flag is seen,
            // so the waiting thread cannot read it half written.
            error = result.error;
            isDone = true;
        };
        loop.add(std::move(transfer));
        return test::WaitUntil([&] { return isDone.load(); }) &&
               error == "the reply's header and trailer lines are longer than 262144 bytes";
    }));
}

TEST_F(Http, ATrickleEndsAtTheRequestsTimeLimitAndABulkOneAtTheRateFloor) {
    Settings::set("http.requestLimitMs", "300");
    Settings::set("download.floorBytesPerSecond", "1000");
    Settings::set("download.floorSeconds", "1");
    HostilePeer trickle({.opening = HostilePeer::kEndlessHttpHead, .pause = 10ms});
    // The first case leaves the request as it is and meets the 300 ms of the setting; in the
    // second the request's own 150 ms takes precedence. The bulk one is held to the rate instead
    // and runs for the whole second of the floor's period, well past 300 ms.
    const struct {
        std::function<void(HttpRequest&)> fill;
        std::string error;
    } cases[] = {
        {{}, "timed out: the transfer took longer than 300 ms"},
        {[](HttpRequest& request) { request.timeLimit = 150ms; }, "timed out: the transfer took longer than 150 ms"},
        {[](HttpRequest& request) { request.isBulk = true; }, "timed out: fewer than 1000 bytes a second came for 1 s"},
    };
    for (const auto& [fill, error] : cases) {
        const HttpResponse response = Fetch(trickle.Url(), fill);
        EXPECT_FALSE(response.succeeded);
        EXPECT_EQ(response.error, error);
        EXPECT_FALSE(response.body.empty()) << "the server did send";
        EXPECT_TRUE(test::WaitUntil([&] { return trickle.OpenConnections() == 0; })) << error;
    }
}

// Beyond what a time or a rate may be, which would overflow where it is converted or multiplied.
TEST_F(Http, ATimeOrARatePastItsBoundIsRefusedWithALineAndTheDefaultHolds) {
    // The largest signed 64-bit number: it can still be read as a number, so it is refused for its
    // range and not for its form.
    constexpr char kLargest[] = "9223372036854775807";
    for (const char* name : {"http.requestLimitMs", "download.floorSeconds", "download.floorBytesPerSecond"}) {
        Settings::set(name, kLargest);
    }
    server.Answer("/here", {.body = "here"});
    EXPECT_TRUE(Fetch(server.Url("/here")).succeeded);
    // Has to come while the setting is still out of range, since reading it then is what leaves
    // the line looked for below.
    EXPECT_EQ(RateFloor::forDownloads().period, 30s);

    // A period of 1 s spares the test the default 30 s. The rate is still out of range, so its
    // default of 1024 shows up in the error.
    Settings::set("download.floorSeconds", "1");
    HostilePeer trickle({.opening = HostilePeer::kEndlessHttpHead, .pause = 10ms});
    const HttpResponse bulk = Fetch(trickle.Url(), [](HttpRequest& request) { request.isBulk = true; });
    EXPECT_EQ(bulk.error, "timed out: fewer than 1024 bytes a second came for 1 s");
    // Even at their upper bounds rate and period can be multiplied: 4294967296 * 31536000 is about
    // 1.35e17, and a signed 64-bit number reaches about 9.2e18.
    for (const std::string bound : {"http.requestLimitMs: \"9223372036854775807\" is not a whole number from 1 to "
                                    "31536000000; 60000 holds instead",
                                    "download.floorSeconds: \"9223372036854775807\" is not a whole number from 1 to "
                                    "31536000; 30 holds instead",
                                    "download.floorBytesPerSecond: \"9223372036854775807\" is not a whole number "
                                    "from 1 to 4294967296; 1024 holds instead"}) {
        EXPECT_THAT(recentErrorLines(), testing::Contains("cannot use setting " + bound));
    }
}

TEST(Url, EscapesEverythingThatMeansSomething) {
    // In UTF-8 é is the two bytes C3 and A9, and each is escaped on its own.
    EXPECT_EQ(percentEncode("a b&c=/é~"), "a%20b%26c%3D%2F%C3%A9~");
    // A plus becomes a space, and hex digits may be lower case. %zz is not hex and %4 ends too
    // early, so both stay as they stand and the rest is still decoded.
    EXPECT_EQ(percentDecode("a+b%26%c3%a9%zz%4"), "a b&é%zz%4");
}

}  // namespace
}  // namespace morva
