/*
 * Runs the socket client against a table server in the same process, over plain TCP and WebSocket
 * and with both ways of framing a message. The client's callbacks write to one journal and the
 * replies to single commands mostly to another, so a test can check what came, how often and,
 * where it is fixed, in which order. Options have to be changed before Create or Connect, which
 * hand them to the new client. Each test ends by stopping the server, letting go of the client and
 * waiting until no client object is left.
 */
#include <thread>

#include <gmock/gmock.h>

#include "desktop/servers/HttpServer.h"
#include "desktop/servers/TableServer.h"
#include "platform/json/ObjectBuilder.h"
#include "sdk/OrbekSocketClient.h"
#include "tests/support/HostilePeer.h"
#include "tests/support/Journal.h"

namespace orbeksdk31 {
namespace {

using namespace std::literals;
using desktop::TableServer;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;
using testing::UnorderedElementsAre;

// Long enough that a slow machine does not run into it; tests that wait for a time-out use the
// short one.
constexpr int kPatientMs = 90'000;
constexpr int kImpatientMs = 600;

// Sets up a server and client options that agree on the wire, but creates no client until Create
// or Connect is called. The small frame limit is the default for these tests.
class SocketFixture : public testing::Test {
protected:
    explicit SocketFixture(TableServer::Options wire)
        : m_server(wire),
          m_options{.maxFrameSize = 1024,
                    .connectTimeoutMs = kPatientMs,
                    .useWebSocket = wire.webSocket,
                    .protocolVersion = wire.lengthHeader ? ProtocolVersion::LengthHeader : ProtocolVersion::Base64} {}

    // No thread or callback may keep a client once it is closed.
    void TearDown() override {
        // Some tests call TearDown themselves and the framework calls it again, so these steps
        // have to bear repeating.
        m_server.Stop();
        m_client.reset();
        // The counters meet only when the last reference is gone. A thread may hold one a little
        // longer than m_client does, hence the wait.
        EXPECT_TRUE(test::WaitUntil([] { return OrbekSocketClient::sc_new_cnt == OrbekSocketClient::sc_delete_cnt; }));
    }

    void Create(const std::string& host, int port) {
        const OrbekSocketClient::Callbacks callbacks{
            .init = [this](OrbekSocketClient* client) { m_events.Add(client ? "connected" : "failed"); },
            .open = [this](OrbekSocketClient*) { m_events.Add("open"); },
            .message = [this](OrbekSocketClient* client, const std::string& text) { OnMessage(*client, text); },
            .close = [this](OrbekSocketClient*) { m_events.Add("close"); },
        };
        m_client = OrbekSocketClient::create(host, port, callbacks, m_options);
    }

    std::shared_ptr<TableServer::Peer> Connect() {
        Create("127.0.0.1", m_server.Port());
        // The two callbacks come in no fixed order.
        EXPECT_THAT(m_events.Take(2), UnorderedElementsAre("connected", "open"));
        // The client may report "open" before the server lists its peer, and at(0) would throw on
        // an empty list.
        EXPECT_TRUE(test::WaitUntil([this] { return !m_server.Peers().empty(); }));
        return m_server.Peers().at(0);
    }

    void OnMessage(OrbekSocketClient& client, const std::string& text) {
        // Throws before the text is noted, so this message leaves no line in the journal.
        if (text == R"({"throw":1})") {
            throw std::runtime_error("thrown by the test");
        }
        if (text == R"({"leave":1})") {
            // Closes from within the client's own callback, the case in which a close that waited
            // for the callback to end would hang.
            client.closeSocket();
        }
        m_events.Add(text);
    }

    SocketCmdCallback NoteReply() {
        return [this](OrbekSocketClient*, const std::string& text, int status, const std::string& request) {
            // A command that failed has no reply text, so its request is noted instead and shows
            // which command it was.
            m_replies.Add(status, text.empty() ? request : text);
        };
    }

    bool ServerHas(std::size_t count, const char* command) {
        // Asks for at least that many, since more may arrive between two looks.
        return test::WaitUntil([&] { return m_server.Received(command).size() >= count; });
    }

    test::Journal m_events;
    test::Journal m_replies;
    TableServer m_server;
    SocketOptions m_options;
    // Declared last and so destroyed first, while the journals its callbacks write to still exist.
    std::shared_ptr<OrbekSocketClient> m_client;
};

// Repeats its tests for the four pairings of framing and transport.
class EveryWire : public SocketFixture, public testing::WithParamInterface<TableServer::Options> {
protected:
    EveryWire() : SocketFixture(GetParam()) {}
};

TEST_P(EveryWire, WritesItsFramesByteForByte) {
    Connect();
    m_client->sendCmd("alive", "", "");
    ASSERT_TRUE(ServerHas(1, "alive"));
    // The text {"cmd":"alive"} has 15 characters, hence the header 0015. The other framing sends
    // Base64 closed by a NUL. Empty data and sys are left out, and without a reply callback there
    // is no "sn" either.
    EXPECT_EQ(m_server.ReceivedBytes(), GetParam().lengthHeader ? R"(0015{"cmd":"alive"})" : "eyJjbWQiOiJhbGl2ZSJ9\0"s);
}

TEST_P(EveryWire, AReplyReachesItsCommandAndThenTheMessageCallback) {
    m_server.Answer("ask", "7");
    Connect();
    m_client->sendCmd("ask", "", "", [this](OrbekSocketClient*, const std::string& text, int status, const auto&) {
        // Goes to the same journal as the messages, so that the order of the two callbacks can be
        // seen.
        m_events.Add(status, text);
    });
    const auto events = m_events.Take(2);
    ASSERT_THAT(events, ElementsAre(testing::_, MatchesRegex(R"(\{"ret":"ask","sn":-?[0-9]+,"data":7\})")));
    EXPECT_EQ(events[0], "0|" + events[1]);
}

TEST_P(EveryWire, SurvivesBadMessagesAndTakesOnesLongerThanAReceive) {
    const auto peer = Connect();
    // One is not JSON, and two have a "ret" or "sn" of the wrong type. They match no command but
    // still reach the message callback unchanged.
    const std::vector<std::string> texts{"{not json", R"({"ret":5,"sn":"x"})", R"({"ret":"a","sn":1.5})",
                                         R"({"long":")" + std::string(5000, 'x') + R"("})"};
    // The exception must not end the connection, or the texts after it would not arrive.
    peer->Send(R"({"throw":1})");
    for (const std::string& text : texts) {
        peer->Send(text);
    }
    EXPECT_EQ(m_events.Take(texts.size()), texts);
}

TEST_P(EveryWire, ClosesOnceFromAnyThread) {
    Connect()->Send(R"({"leave":1})");
    // The close may be noted before or after the message whose callback asked for it.
    EXPECT_THAT(m_events.Take(2), UnorderedElementsAre(R"({"leave":1})", "close"));
    // A second close, now from the test's thread, must send no further "close" command and report
    // nothing.
    m_client->closeSocket();
    EXPECT_FALSE(m_client->isConnected());
    ASSERT_TRUE(test::WaitUntil([this] { return m_server.Peers().empty(); }));
    EXPECT_THAT(m_server.Received(), ElementsAre(R"({"cmd":"close"})"));
    EXPECT_THAT(m_events.Read(), IsEmpty());
}

TEST_P(EveryWire, AServerThatDiesEndsTheConnectionAndItsCommands) {
    m_options.connectTimeoutMs = 3000;
    // The server hangs up instead of answering, so the command is still open when the connection
    // ends.
    m_server.On("ask", [](const TableServer::Command& command) { command.peer->HangUp(); });
    Connect();
    m_client->sendCmd("ask", "", "", NoteReply());
    EXPECT_THAT(m_events.Take(1), ElementsAre("close"));
    // Status -1 with an empty text, for which NoteReply shows the request.
    EXPECT_THAT(m_replies.Take(1), ElementsAre(MatchesRegex(R"(-1\|\{"cmd":"ask","sn":-?[0-9]+\})")));
}

TEST_P(EveryWire, AFailedConnectReportsOnlyThat) {
    m_server.Stop();
    // A port nobody listens on any more, an empty host, and 1,048,576, which is beyond the highest
    // port 65,535. A stray "close" after one failure would be taken for the "failed" of the next
    // round.
    for (const auto& [host, port] : {std::pair{"127.0.0.1", int{m_server.Port()}}, {"", 80}, {"127.0.0.1", 1 << 20}}) {
        Create(host, port);
        EXPECT_THAT(m_events.Take(1), ElementsAre("failed"));
        EXPECT_FALSE(m_client->isConnected());
    }
}

INSTANTIATE_TEST_SUITE_P(OrbekSocketClient, EveryWire,
                         testing::Values(TableServer::Options{false, false}, TableServer::Options{true, false},
                                         TableServer::Options{false, true}, TableServer::Options{true, true}),
                         [](const auto& wire) {
                             // Gives names such as HeaderTcp; the test framework accepts only
                             // letters, digits and underscores here.
                             return (wire.param.lengthHeader ? "Header"s : "Base64"s) +
                                    (wire.param.webSocket ? "WebSocket" : "Tcp");
                         });

class TcpSocketClient : public SocketFixture {
protected:
    TcpSocketClient() : SocketFixture({.lengthHeader = true}) {}
};

TEST_F(TcpSocketClient, EnvelopesLeaveOutWhatIsEmpty) {
    Connect();
    json::ObjectBuilder data;
    data.Add("a", 1);
    m_client->sendCmd("text", "hello", "fish");
    m_client->sendCmd("value", data, "");
    // A null value counts as empty, so "data" is left out; in the same way the serial 0 below
    // leaves out "sn".
    m_client->sendCmd("null", json::Value(), "fish");
    m_client->sendRet("answer", data, "game", 12);
    m_client->sendRet("bare", "", "", 0);
    m_client->auth("7", "t", NoteReply(), &static_cast<const json::Document&>(data));
    // The reply to the last command shows that the ones sent before it on this connection have
    // arrived too.
    ASSERT_EQ(m_replies.Take(1).size(), 1U);
    EXPECT_THAT(m_server.Received(),
                ElementsAre(R"({"cmd":"text","data":"hello","sys":"fish"})", R"({"cmd":"value","data":{"a":1}})",
                            R"({"cmd":"null","sys":"fish"})", R"({"ret":"answer","data":{"a":1},"sys":"game","sn":12})",
                            R"({"ret":"bare"})",
                            testing::StartsWith(
                                R"({"cmd":"auth","data":{"orbek_id":"7","orbek_token":"t","exdata":{"a":1}},"sn":)")));
}

TEST_F(TcpSocketClient, JoinsSplitFramesAndPartsMergedOnes) {
    const auto peer = Connect();
    // Pieces of 3 bytes cut even the four-digit header in two. With a merge count of 2, both
    // messages come in one go and have to be taken apart.
    for (const TableServer::Delivery& delivery :
         {TableServer::Delivery{.splitSize = 3, .delay = 1ms}, {.mergeCount = 2}}) {
        m_server.SetDelivery(delivery);
        peer->Push("fish", "f1", "[1]");
        peer->Send("{}");
        EXPECT_THAT(m_events.Take(2), ElementsAre(R"({"sys":"fish","cmd":"f1","data":[1]})", "{}"));
    }
}

TEST_F(TcpSocketClient, ALateReplyReachesOnlyTheMessageCallback) {
    m_options.connectTimeoutMs = kImpatientMs;
    m_server.Answer("ask", "1");
    const auto peer = Connect();
    // Holds the reply back until a second message joins it, which is sent only after the command
    // has timed out.
    m_server.SetDelivery({.mergeCount = 2});
    m_client->sendCmd("ask", "", "", NoteReply());
    EXPECT_THAT(m_replies.Take(1), ElementsAre(testing::StartsWith("-1|")));
    peer->Send("{}");
    // The late reply and "{}" both arrive as messages, but the command's callback has had its one
    // call.
    EXPECT_EQ(m_events.Take(2).size(), 2U);
    EXPECT_THAT(m_replies.Read(), IsEmpty());
}

TEST_F(TcpSocketClient, RepliesThatRaceTheirTimeOutsCallBackOnceEach) {
    constexpr std::size_t kThreads = 4;
    constexpr std::size_t kCommands = 25;
    // So short that some replies come before their time-out and others after it.
    m_options.connectTimeoutMs = 6;
    m_server.Answer("ask", "1");
    Connect();
    {
        // The threads are joined at the end of this block, so the 4 x 25 = 100 commands are sent
        // before the counting starts.
        std::vector<std::jthread> senders;
        while (senders.size() < kThreads) {
            senders.emplace_back([this] {
                for (std::size_t sent = 0; sent < kCommands; ++sent) {
                    m_client->sendCmd("ask", std::string(2000, 'x'), "", NoteReply());
                }
            });
        }
    }
    // Replies reach the message callback whether or not their command has timed out.
    EXPECT_EQ(m_events.Take(kThreads * kCommands).size(), kThreads * kCommands);
    // With the client gone no callback can still come, so a count of exactly 100 rules out both a
    // lost and a doubled one.
    TearDown();
    EXPECT_EQ(m_replies.Read().size(), kThreads * kCommands);
}

TEST_F(TcpSocketClient, SendsKeepAlives) {
    m_options.aliveIntervalMs = 10;
    Connect();
    EXPECT_TRUE(ServerHas(3, "alive"));
}

TEST_F(TcpSocketClient, KeepsBackATextTooLongForItsHeaderAndClosesOnABadHeader) {
    const auto peer = Connect();
    // Four digits reach only to 9999, so this text cannot be sent. It is dropped whole and the
    // connection goes on, which the next command proves.
    m_client->sendCmd("huge", std::string(10'000, 'x'), "");
    m_client->sendCmd("small", "", "");
    ASSERT_TRUE(ServerHas(1, "small"));
    EXPECT_EQ(m_server.ReceivedBytes(), R"(0015{"cmd":"small"})");
    // "HTTP" stands where the four digits of a length belong, and the client cannot find the next
    // frame after that.
    peer->SendBytes("HTTP/1.1 400");
    EXPECT_THAT(m_events.Take(1), ElementsAre("close"));
}

TEST_F(TcpSocketClient, AnEndlessFrameClosesTheConnectionAtTheFrameLimit) {
    // A 9 is also a Base64 character, so with that framing no NUL ever ends the frame and the
    // limit of 1024 has to. The other framing must end as well, though its limit is far out of
    // reach.
    for (const auto& [version, maxFrameSize] :
         {std::pair{ProtocolVersion::Base64, 1024}, {ProtocolVersion::LengthHeader, 1'000'000'000}}) {
        m_options.protocolVersion = version;
        m_options.maxFrameSize = maxFrameSize;
        const test::HostilePeer endless({.filler = std::string(64 * 1024, '9'), .awaitsRequestHead = false});
        Create("127.0.0.1", endless.Port());
        EXPECT_THAT(m_events.Take(3), UnorderedElementsAre("connected", "open", "close"));
        // Checks from the far end that the socket itself was closed, beyond the callback.
        EXPECT_TRUE(test::WaitUntil([&] { return endless.OpenConnections() == 0; }));
    }
}

TEST_F(TcpSocketClient, ALaterProtocolVersionNeverCloses) {
    m_options.protocolVersion = ProtocolVersion{2};
    Connect();
    m_client->closeSocket();
    // With this version closeSocket changes nothing, and even the end of the connection in
    // TearDown reports no "close".
    EXPECT_TRUE(m_client->isConnected());
    TearDown();
    EXPECT_THAT(m_events.Read(), IsEmpty());
}

TEST_F(TcpSocketClient, AWebSocketThatNeverOpensIsAwaitedForTheWholeTimeOut) {
    desktop::HttpServer silent;
    // The TCP connection succeeds but the WebSocket handshake gets no answer, so only the time-out
    // can end the wait.
    silent.Answer("/ws", {.fault = desktop::HttpServer::Fault::Stall});
    m_options.useWebSocket = true;
    m_options.connectTimeoutMs = kImpatientMs;
    const auto start = std::chrono::steady_clock::now();
    Create("127.0.0.1", silent.Port());
    EXPECT_THAT(m_events.Take(1), ElementsAre("failed"));
    // Only a lower bound, as a busy machine may take longer. The start was read before Create, so
    // the measured span covers the whole wait.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kImpatientMs));
}

}  // namespace
}  // namespace orbeksdk31
