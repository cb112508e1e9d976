#include <gmock/gmock.h>

#include "desktop/servers/TableServer.h"
#include "sdk/SocketTableSystem.h"
#include "tests/support/SdkTest.h"

namespace orbeksdk31 {
namespace {

using desktop::TableServer;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

constexpr int kPatientMs = 90'000;
constexpr int kImpatientMs = 3000;

class SocketTableSystemTest : public test::SdkTest {
protected:
    SocketTableSystemTest() {
        GiveCredentials(*m_client);
        MakeSystem(kPatientMs);
        Announce(m_table);
    }

    void MakeSystem(int timeout, bool webSocket = false) {
        m_system =
            std::make_unique<SocketTableSystem>(m_client.get(), 1024, timeout, 0, webSocket, ProtocolVersion::Base64);
    }

    void Announce(const TableServer& table) {
        m_server.Answer("table", "connect", R"({"status":{"id":0},"data":{"url":")" + table.Address() + R"("}})");
    }

    TableResultCallback NoteSeat() {
        return [this](SocketTableSystem*, int code, const std::string& text) { m_journal.Add(code, text); };
    }

    ConnectInfoCallback NoteAddress() {
        return [this](SocketTableSystem*, int status, int code, const std::string& host, int port, bool) {
            m_journal.Add(status, code, host, port);
        };
    }

    void Connect() {
        const auto onResult = [this](SocketTableSystem* system) {
            m_journal.Add(!system ? "failed" : system->getSocketClient() ? "authenticated" : "refused");
        };
        m_system->tryConnect(
            "127.0.0.1", m_table.Port(), onResult, [this](SocketTableSystem*) { m_events.Add("open"); },
            [this](SocketTableSystem*, const std::string& text) { m_events.Add(text); },
            [this](SocketTableSystem*) { m_events.Add("close"); }, false);
    }

    void FastJoin() { m_system->tableFastJoin(NoteSeat(), {}, {}, {}, "fish", 3, 4); }

    test::Journal m_events;
    TableServer m_table;
    const std::shared_ptr<OrbekClientWeb> m_client = MakeClient();
    std::unique_ptr<SocketTableSystem> m_system;
};

TEST_F(SocketTableSystemTest, LogsInAndTakesASeatOverEitherTransport) {
    m_client->setCredentials({});
    m_client->thirdPartyLogin(NoteResult(), "user", "pass");
    ASSERT_THAT(Await(), ElementsAre("Success"));
    for (const bool webSocket : {false, true}) {
        TableServer table({.webSocket = webSocket});
        table.Answer("any", R"({"status":{"id":0},"id":"T7"})");
        Announce(table);
        MakeSystem(kPatientMs, webSocket);
        {
            const json::Value any(1), connect(2), auth(3);
            m_system->tableFastJoin(NoteSeat(), {}, {}, {}, "fish", 3, 4, &any, &connect, &auth);
        }
        EXPECT_THAT(Await(), ElementsAre("0|T7"));
        EXPECT_EQ(m_server.Commands("connect").back(), R"({"game_id":3,"room_id":4,"exdata":2})");
        m_system->closeSocket();
        EXPECT_EQ(m_system->getSocketClient(), nullptr);
        ASSERT_TRUE(test::WaitUntil([&] { return table.Peers().empty(); }));
        EXPECT_THAT(
            table.Received(),
            ElementsAre(
                StartsWith(R"({"cmd":"auth","data":{"orbek_id":"10001","orbek_token":")" + m_server.TokenOf(kPlayer) +
                           R"(","exdata":3},"sn")"),
                StartsWith(R"({"cmd":"any","data":{"type":"fish","game_id":3,"magnify":"5","exdata":1},"sys":"table")"),
                R"({"cmd":"close"})"));
    }
}

TEST_F(SocketTableSystemTest, AsksWhereTablesAre) {
    m_server.Answer("table", "fast_game", R"({"status":{"id":12,"msg":"closed"}})");
    m_server.Answer("table", "table", R"({"status":0,"url":"host:9000"})");
    m_server.Answer("table", "tables", R"({"tables":[["host:9000",1],7,["host:9000/77",5]]})");
    const json::Value null;
    const json::Value empty(rapidjson::kObjectType);

    m_system->fastGame(NoteAddress(), "fish", 3, 4, "10", &null);
    EXPECT_THAT(Await(), ElementsAre("0|12||0"));
    EXPECT_THAT(m_server.Commands("fast_game"), ElementsAre(R"({"game_id":3,"room_id":4,"magnify":"10"})"));

    m_system->getConnectInfoByTable(NoteAddress(), "77", &empty);
    EXPECT_THAT(Await(), ElementsAre("0|0|host|9000"));
    EXPECT_THAT(m_server.Commands("table"), ElementsAre(R"({"id":"77","exdata":{}})"));

    const auto noteRows = [this](SocketTableSystem*, int, int, const std::vector<TableInfo>& tables) {
        for (const TableInfo& row : tables) {
            m_journal.Add(row.host, row.port, row.tableId, row.number);
        }
    };
    m_system->getTablesList(noteRows, 1, 20, "", &empty);
    EXPECT_THAT(Await(), ElementsAre("host|9000|77|5"));
    EXPECT_THAT(m_server.Commands("tables"), ElementsAre(R"({"exdata":{},"page":1,"limit":20})"));

    m_server.Http().Stop();
    m_system->getConnectInfo(NoteAddress(), "fish", 3, 4);
    EXPECT_THAT(Await(), ElementsAre("-1|-1||0"));
}

TEST_F(SocketTableSystemTest, JoinsAndPassesOnEveryMessageUntilTheServerCloses) {
    m_table.Answer("join", R"({"status":{"id":9},"msg":"full"})");
    m_table.Answer("new", R"({"status":0,"id":"T8"})");
    Connect();
    Connect();
    ASSERT_THAT(Await(), ElementsAre("authenticated"));
    m_system->tableJoin("T7", "", NoteSeat());
    m_system->tableNew(NoteSeat(), "");
    EXPECT_THAT(Await(2), ElementsAre("9|full", "0|T8"));
    EXPECT_THAT(m_table.Received(),
                ElementsAre(StartsWith(R"({"cmd":"auth")"),
                            StartsWith(R"({"cmd":"join","data":{"id":"T7","type":""},"sys":"table")"),
                            StartsWith(R"({"cmd":"new","data":{},"sys":"table")")));

    m_table.Peers().at(0)->HangUp();
    EXPECT_THAT(m_events.Take(5), ElementsAre("open", StartsWith(R"({"ret":"auth")"), StartsWith(R"({"ret":"join")"),
                                              StartsWith(R"({"ret":"new")"), "close"));
    ASSERT_TRUE(test::WaitUntil([this] { return !m_system->getSocketClient(); }));
    m_system->tableJoin("T7", "", NoteSeat());
    EXPECT_THAT(m_journal.Read(), ElementsAre("-1|"));
}

TEST_F(SocketTableSystemTest, AFailedConnectionLeavesNoSocketBehind) {
    MakeSystem(kImpatientMs);
    m_table.Answer("auth", R"({"status":3})");
    Connect();
    EXPECT_THAT(Await(), ElementsAre("refused"));

    m_table.SetDelivery({.drop = true});
    Connect();
    EXPECT_THAT(Await(), ElementsAre("failed"));

    m_table.Stop();
    Connect();
    EXPECT_THAT(Await(), ElementsAre("failed"));
    EXPECT_EQ(m_system->getSocketClient(), nullptr);
}

TEST_F(SocketTableSystemTest, AFastJoinReportsOnceWhereverItFails) {
    MakeSystem(kImpatientMs);
    FastJoin();
    EXPECT_THAT(Await(), ElementsAre("-1|")) << "\"any\" is not answered";
    m_table.Answer("any", R"({"status":{"id":0},"id":"T7"})");
    m_system->tableAny(NoteSeat(), "", 3);
    EXPECT_THAT(Await(), ElementsAre("0|T7")) << "the next reply meets the next callback";
    m_system->closeSocket();

    m_table.Answer("auth", "{}");
    FastJoin();
    EXPECT_THAT(Await(), ElementsAre("-1|"));

    m_server.Answer("table", "connect", "{}");
    FastJoin();
    EXPECT_THAT(Await(), ElementsAre("-1|"));

    m_server.Answer("table", "connect", R"({"status":{"id":12}})");
    FastJoin();
    EXPECT_THAT(Await(), ElementsAre("12|"));

    SocketTableSystem(nullptr, 1024, 0, 0, false, ProtocolVersion::Base64)
        .tableFastJoin(NoteSeat(), {}, {}, {}, "", 0, 0);
    EXPECT_THAT(m_journal.Read(), ElementsAre("-1|"));
}

TEST_F(SocketTableSystemTest, NothingCallsBackAfterDestruction) {
    MakeSystem(kImpatientMs);
    Connect();
    ASSERT_THAT(Await(), ElementsAre("authenticated"));
    ASSERT_EQ(m_events.Take(2).size(), 2U);
    const std::weak_ptr<OrbekSocketClient> socket = m_system->getSocketClient();
    m_system->tableAny(NoteSeat(), "", 3);
    m_system->getConnectInfo(NoteAddress(), "", 3, 4);
    m_system.reset();
    ASSERT_TRUE(StepWhileWaiting([&] { return socket.expired(); }));
    EXPECT_THAT(m_journal.Read(), IsEmpty());
    EXPECT_THAT(m_events.Read(), IsEmpty());
}

}  // namespace
}  // namespace orbeksdk31
