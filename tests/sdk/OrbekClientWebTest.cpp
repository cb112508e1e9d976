/*
 * Drives the web client against a local test server and compares its callbacks, and the requests
 * that reach the server, as text. A test usually prepares the server's answers, calls the client
 * and then waits for the callbacks in a shared journal. The cases lead from checks made before
 * sending, through faults in the reply, to the renewal of an expired token, where a refused
 * command sets off an "auth" request of its own. Credentials live in the client, so a test that
 * needs them sets them or logs in first.
 */
#include <future>

#include <gmock/gmock.h>

#include "sdk/BackendLogFormat.h"
#include "sdk/OrbekClientWeb.h"
#include "sdk/OrbekConnectionQualityHandler.h"
#include "tests/support/SdkTest.h"

namespace orbeksdk31 {
namespace {

using namespace std::literals;
using desktop::CommandServer;
using desktop::HttpServer;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

class OrbekClientWebTest : public test::SdkTest {
protected:
    // Writes status, kind, data and message as one line with bars between them, so a success
    // without kind or message reads "0||{...}|". The unnamed string is left out.
    WebCommandCallback NoteReply() {
        return [this](int status, const std::string& kind, const json::Value& data, const std::string&,
                      const std::string& message) { m_journal.Add(status, kind, json::Write(data), message); };
    }

    void SendCommand(const std::string& cmdId = "player") {
        json::Value data;
        m_client->command(NoteReply(), cmdId, "enter", data);
    }

    // The answer is set before the login, and later SendCommand calls draw on it as well. A failed
    // ASSERT in here ends only LogIn, not the test that called it.
    void LogIn() {
        m_server.Answer("player", "enter", "{}");
        m_client->fastLogin(NoteResult(), "brel2api", "user", "pass", 0, 0);
        ASSERT_THAT(Await(), ElementsAre("Success"));
    }

    std::shared_ptr<OrbekClientWeb> m_client = MakeClient();
};

TEST_F(OrbekClientWebTest, BuildsItsBaseAddress) {
    // An address that brings its scheme is kept and the port ignored. "myhttp" merely contains
    // "http", so it still gets a scheme and the port; the last argument then chooses between http
    // and https.
    EXPECT_EQ(OrbekClientWeb("https://h/api", "8", "", 1, 1, false).getBaseAddress(), "https://h/api");
    EXPECT_EQ(OrbekClientWeb("myhttp", "8", "", 1, 1, false).getBaseAddress(), "http://myhttp:8");
    EXPECT_EQ(OrbekClientWeb("h", "8", "", 1, 1, true).getBaseAddress(), "https://h:8");
}

TEST_F(OrbekClientWebTest, SignsTheBase64OfTheRequest) {
    EXPECT_EQ(
        OrbekClient::makePostData(R"({"a":1})", "key"),
        "eyJvcmJla19zaWduIjoiMWNmNTNkNGUxM2E4NGViYTI4YmM3MTk1Mzk1OWZhMDc1MzkyOGE0ZCIsIm9yYmVrX2RhdGEiOiJleUpoSWpve"
        "GZRPT0ifQ==");
}

TEST_F(OrbekClientWebTest, SendsACommandAndHandsOnTheWholeReply) {
    GiveCredentials(*m_client);
    m_server.Answer("player", "exit", R"({"status":0})");
    json::Document data = *json::Parse(R"({"seat":2})");
    // The serial of the command is the time, so the clock must read the same here and inside
    // exitGame for the request to match.
    const std::string serial = std::to_string(BackendLogFormat::getDateTime());
    m_client->exitGame(NoteReply(), data);
    // exitGame takes the contents over and leaves the caller's document null.
    EXPECT_TRUE(data.IsNull());
    EXPECT_THAT(Await(), ElementsAre(R"(0||{"cmd_data":{"status":0}}|)"));
    EXPECT_THAT(m_server.Requests("command"),
                ElementsAre(R"({"orbek_id":"10001","orbek_token":")" + m_server.TokenOf("10001") +
                            R"(","cmd_id":"player","cmd_name":"exit",)"
                            R"("cmd_data":{"seat":2},"cmd_sn":")" +
                            serial + R"("})"));
    const HttpServer::Request request = m_server.Http().Requests().at(0);
    EXPECT_EQ(request.headers.at("content-type"), "application/json");
    EXPECT_EQ(request.headers.at("accept"), "text/plain");
}

TEST_F(OrbekClientWebTest, TheKeyIsFetchedBareAndKeptAsItCame) {
    // The first fetch gets a key and the second an empty body. The second reports "false" and must
    // leave the earlier key in place, its trailing newline included.
    m_server.Http().AnswerOnce("/", {.body = "a2V5\n"});
    m_server.Http().AnswerOnce("/", {.body = ""});
    for (const char* result : {"true", "false"}) {
        m_client->getKey(NoteResult());
        EXPECT_THAT(Await(), ElementsAre(result));
        EXPECT_EQ(m_client->getCredentials().signingKey, "a2V5\n");
    }
    EXPECT_FALSE(m_server.Http().Requests().at(0).headers.contains("content-type"));
}

TEST_F(OrbekClientWebTest, LocalChecksAnswerAtOnceAndSendNothing) {
    // The calls walk through the checks in order. Without a key, login, auth and bind stop at the
    // key, while a command stops at the missing orbek_id before it looks at its empty cmd_id. Once
    // key and id are set, auth misses the AutoID and bind the token; jsonParse then supplies both,
    // which brings auth to the invite code and the command to its cmd_id.
    const auto bind = [this] { m_client->bind(NoteResult(), "", "", "", "", ""); };
    m_client->login(NoteReply());
    m_client->auth(NoteReply());
    bind();
    SendCommand("");
    m_client->setCredentials({"7", "", "key"});
    m_client->auth(NoteReply());
    bind();
    m_client->jsonParse(R"({"auto_id":"a","orbek_token":"t"})");
    m_client->auth(NoteReply());
    SendCommand("");
    EXPECT_THAT(m_journal.Read(),
                ElementsAre("-1|login|null|key is null", "-1|auth|null|key is null", "key is null",
                            "-1|command|null|orbek_id is null", "-1|auth|null|AutoID is null", "orbek_token is null",
                            "-1|auth|null|invite_Code is null", "-1|command|null|cmd_id is null"));
    EXPECT_THAT(m_server.Http().Requests(), IsEmpty());
}

TEST_F(OrbekClientWebTest, EveryFaultCallsBackOnce) {
    m_client = MakeClient(1);
    GiveCredentials(*m_client);
    // The expected text is only the start of the line. A reply cut short counts as a network
    // failure although its status is 200, whereas 404, 401 and unreadable bodies do not. A null
    // auto_id is reported like a 401, as an expired token.
    const struct {
        HttpServer::Response response;
        std::string expected;
        bool isNetworkFailure;
    } cases[] = {
        {{.status = 404}, "-1||null|404  ", false},
        {{.status = 401}, "-1||null|token Timeout", false},
        {{.body = ""}, "-1||null|cannot read the answer: it is empty", false},
        {CommandServer::Encoded("<html>"), "-1||null|cannot read the answer: it is not JSON: Invalid value. at byte 0",
         false},
        {CommandServer::Encoded("[1]"), "-1||null|cannot read the answer: it is no JSON object", false},
        {CommandServer::Encoded(R"({"auto_id":null})"), "-1||null|token Timeout", false},
        {{.body = "e30=e30=", .fault = HttpServer::Fault::Truncate}, "-1||null|200  ", true},
        {{.fault = HttpServer::Fault::Drop}, "-1||null|0  ", true},
        {{.fault = HttpServer::Fault::Stall}, "-1||null|0  ", true},
    };
    // The prefix has 9 characters, so substr(9) leaves just the message, which is what
    // IsNetworkFailure judges.
    constexpr std::size_t kMessageStart = std::string_view("-1||null|").size();
    for (const auto& [response, expected, isNetworkFailure] : cases) {
        m_server.Http().Answer("/command", response);
        SendCommand();
        const test::Journal::Lines lines = Await();
        // An ASSERT, because the next line reads lines[0].
        ASSERT_THAT(lines, ElementsAre(StartsWith(expected)));
        EXPECT_EQ(IsNetworkFailure(lines[0].substr(kMessageStart)), isNetworkFailure) << expected;
    }
    EXPECT_FALSE(IsNetworkFailure("orbek_id is null"));
}

TEST_F(OrbekClientWebTest, RepliesRefreshTheCredentialsUpToTheFirstNull) {
    // "old" marks a credential the reply must not touch. A null stops the reading: with a null
    // invite_code, the valid id "7" and token "t" behind it are not taken over. A value of the
    // wrong type, such as the object given as token, is passed over. The id 9007199254740993 is
    // 2^53 + 1, which a double cannot hold, so it must not pass through one.
    const struct {
        std::string reply, kind, id, token;
    } cases[] = {
        {R"({"auto_id":"a"})", "Login", "old", "old"},
        {R"({"auto_id":"a","orbek_id":"7","orbek_token":"t"})", "Auth", "7", "t"},
        {R"({"orbek_token":"t"})", "", "old", "t"},
        {R"({"orbek_id":9007199254740993,"orbek_token":{}})", "Auth", "9007199254740993", "old"},
        {R"({"invite_code":null,"orbek_id":"7","orbek_token":"t"})", "", "old", "old"},
        {R"({"orbek_id":null,"orbek_token":"t"})", "", "old", "old"},
    };
    for (const auto& [reply, kind, id, token] : cases) {
        SCOPED_TRACE(reply);
        // Sets the credentials back, so that no case sees what the one before it stored.
        m_client->setCredentials({"old", "old", "key"});
        const OrbekStatusInfo info = m_client->jsonParse(reply);
        EXPECT_EQ(info.data, reply);
        EXPECT_EQ(info.kind, kind);
        EXPECT_EQ(m_client->getCredentials().orbekId, id);
        EXPECT_EQ(m_client->getCredentials().orbekToken, token);
    }
}

TEST_F(OrbekClientWebTest, AnExpiredTokenIsRenewedInTheBackground) {
    LogIn();
    m_server.ExpireTokens();
    SendCommand();
    // The refused command still fails towards its caller, who has to send it again once the
    // renewal is reported.
    EXPECT_THAT(Await(2), ElementsAre("-1||null|token Timeout", "ReAuth Success"));
    SendCommand();
    EXPECT_THAT(Await(), ElementsAre(StartsWith("0|")));
    EXPECT_EQ(m_client->getLoginState(), LoginState::LoggedIn);
}

TEST_F(OrbekClientWebTest, AFailedReauthenticationStartsNoOther) {
    LogIn();
    m_server.ExpireTokens();
    // These are answers to the renewal itself. Even a 401 there must end in a report and not in
    // another renewal, or the client would go round in circles.
    const std::pair<HttpServer::Response, std::string> cases[] = {
        {{.fault = HttpServer::Fault::Drop}, "ReAuth Failed Please check your networkState"},
        {{.status = 401}, "ReAuth Failed"},
        {{.body = ""}, "ReAuth Failed, the reply could not be read"},
        {CommandServer::Encoded("{}"), "ReAuth Failed"},
    };
    for (const auto& [response, report] : cases) {
        m_server.Http().Answer("/auth", response);
        // A new command is refused and may start a renewal again, so a failed attempt does not bar
        // later ones.
        SendCommand();
        EXPECT_THAT(Await(2), ElementsAre("-1||null|token Timeout", report));
    }
    // The login sent one "auth" and the four cases one each, which makes 5.
    EXPECT_EQ(m_server.Requests("auth").size(), 1 + std::size(cases));
}

TEST_F(OrbekClientWebTest, OneReauthenticationRunsAtATime) {
    LogIn();
    m_server.ExpireTokens();
    // Holds the server's thread, and so the answer to "auth", until both commands have been refused.
    std::promise<void> answerAuth;
    // The shared future can be copied along with the handler and waited on more than once.
    m_server.Http().Route("/auth", [held = answerAuth.get_future().share()](const HttpServer::Request&) {
        held.wait();
        return HttpServer::Response{.status = 401};
    });
    SendCommand();
    SendCommand();
    EXPECT_TRUE(test::WaitUntil([this] { return m_server.Requests("command").size() == 2; }));
    EXPECT_THAT(Await(2), ElementsAre("-1||null|token Timeout", "-1||null|token Timeout"));
    // The two are the login's "auth" and the renewal now held back. A renewal for the second
    // command as well would make it three.
    EXPECT_TRUE(test::WaitUntil([this] { return m_server.Requests("auth").size() == 2; }));
    answerAuth.set_value();
    EXPECT_THAT(Await(), ElementsAre("ReAuth Failed"));
    EXPECT_EQ(m_server.Requests("auth").size(), 2U);
}

TEST_F(OrbekClientWebTest, AReplyToADestroyedClientIsDropped) {
    m_client->getKey([this](const std::string&) { m_journal.Add("destroyed"); });
    // Replaces the client while its request is under way. The old callback captures only the
    // fixture, so if it did run, it would leave "destroyed" in the journal.
    m_client = MakeClient();
    // Waits until the first request has arrived, so that it comes before the one of the new
    // client.
    ASSERT_TRUE(test::WaitUntil([this] { return !m_server.Http().Requests().empty(); }));
    m_client->getKey(NoteResult());
    EXPECT_THAT(Await(), ElementsAre("true"));
}

TEST_F(OrbekClientWebTest, OverlappingRequestsAreTimedAsOne) {
    OrbekConnectionQualityHandler& timer = *OrbekConnectionQualityHandler::getInstance();
    // The timer is a single shared instance, so counts left by earlier tests have to go first.
    timer.clean();
    m_client->getKey(NoteResult());
    m_client->getKey(NoteResult());
    // Both requests are still open here, as their replies are taken only while frames are stepped
    // below.
    morva::Clock::advance(250ms);
    EXPECT_EQ(m_journal.Take(2, [] { StepFrames(1, 0); }).size(), 2U);
    EXPECT_EQ(timer.getCMDcounts(), 1);
    // 250 ms over a count of one gives 2.5, so the average is in units of 100 ms.
    EXPECT_FLOAT_EQ(timer.getCMDAVGResponsetime(), 2.5F);
}

}  // namespace
}  // namespace orbeksdk31
