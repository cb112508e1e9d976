#include <gmock/gmock.h>

#include "desktop/servers/HttpServer.h"
#include "desktop/servers/TableServer.h"
#include "sdk/WebsocketClient.h"
#include "tests/support/Journal.h"

namespace orbeksdk31 {
namespace {

using namespace std::literals;
using testing::ElementsAre;

class WebsocketClientTest : public testing::Test {
protected:
    test::Journal m_events;
    const WebsocketClient::Callbacks m_callbacks{
        .open = [this](WebsocketClient*) { m_events.Add("open"); },
        .message = [this](WebsocketClient*, const std::string& text) { m_events.Add(text); },
        .close = [this](WebsocketClient*) { m_events.Add("close"); },
        .error = [this](WebsocketClient*, morva::WebSocket::ErrorCode) { m_events.Add("error"); },
    };
    desktop::TableServer m_server{{.lengthHeader = true, .webSocket = true}};
};

TEST_F(WebsocketClientTest, TheHandlerOpensANewClientToSendAfterAClose) {
    m_server.On("hi", [](const auto& command) { command.peer->SendBytes("abc\0def"s); });
    WebsocketClientHandler handler("127.0.0.1", m_server.Port(), m_callbacks);
    handler.send(R"(0012{"cmd":"hi"})");
    EXPECT_THAT(m_events.Take(2), ElementsAre("open", "abc"));

    handler.close();
    EXPECT_THAT(m_events.Take(1), ElementsAre("close"));
    EXPECT_FALSE(handler.isConnected());

    handler.send(R"(0012{"cmd":"hi"})");
    EXPECT_THAT(m_events.Take(2), ElementsAre("open", "abc"));
    EXPECT_TRUE(handler.isConnected());
}

TEST_F(WebsocketClientTest, SendingToAnUnreachableServerReturns) {
    m_server.Stop();
    WebsocketClientHandler handler("127.0.0.1", m_server.Port(), m_callbacks);
    EXPECT_THAT(m_events.Take(2), ElementsAre("error", "close"));
    handler.send("lost");
    EXPECT_FALSE(handler.isConnected());
}

TEST_F(WebsocketClientTest, AsksForItsPathAndProtocolsAndReportsARefusalOnce) {
    desktop::HttpServer refusing;
    WebsocketClient client("127.0.0.1", refusing.Port(), m_callbacks, false);
    const std::vector<std::string> protocols{"table", "chat"};
    ASSERT_TRUE(client.init(&protocols));
    EXPECT_THAT(m_events.Take(2), ElementsAre("error", "close"));
    client.Close();
    EXPECT_LT(client.Send("lost"), 1);
    EXPECT_THAT(m_events.Read(), testing::IsEmpty());
    EXPECT_EQ(refusing.RequestsTo("/ws").at(0).headers.at("sec-websocket-protocol"), "table, chat");
}

TEST_F(WebsocketClientTest, ASecureClientDoesNotOpenInTheClear) {
    WebsocketClient client("127.0.0.1", m_server.Port(), m_callbacks, true);
    ASSERT_TRUE(client.init());
    EXPECT_THAT(m_events.Take(2), ElementsAre("error", "close"));
}

}  // namespace
}  // namespace orbeksdk31
