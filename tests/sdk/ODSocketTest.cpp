/*
 * Tests a socket wrapper over real loopback TCP connections. SetUp has a listener accept one
 * client, which leaves m_client and m_server as the two ends of a connection, and TearDown closes
 * the sockets again, even those a test has closed. Where a receive would block the test, it runs
 * on a second thread.
 */
#include <future>

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "sdk/ODSocket.h"
#include "tests/support/Wait.h"

namespace orbeksdk31 {
namespace {

class ODSocketTest : public testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system pick a free port, which getsockname reads back below.
        ASSERT_TRUE(m_listener.Create(AF_INET, SOCK_STREAM, 0) && m_listener.Bind(0) && m_listener.Listen(1));
        sockaddr_in local{};
        socklen_t size = sizeof local;
        getsockname(static_cast<int>(m_listener), reinterpret_cast<sockaddr*>(&local), &size);
        ASSERT_TRUE(m_client.Create(AF_INET, SOCK_STREAM, 0) && m_client.Connect("localhost", ntohs(local.sin_port)));
        std::string peer;
        ASSERT_TRUE(m_listener.Accept(m_server, &peer));
        EXPECT_EQ(peer, "127.0.0.1");
    }

    void TearDown() override {
        for (ODSocket* socket : {&m_listener, &m_client, &m_server}) {
            socket->Close();
        }
    }

    // Everything up to the end of the connection.
    static std::string ReadAll(ODSocket& socket) {
        std::string bytes;
        char buffer[4096];
        // Both 0 and a negative result end the loop, so a failed receive looks like an ended
        // connection.
        for (int size = 0; (size = socket.Recv(buffer, sizeof buffer)) > 0;) {
            bytes.append(buffer, static_cast<std::size_t>(size));
        }
        return bytes;
    }

    ODSocket m_listener;
    ODSocket m_client;
    ODSocket m_server;
};

TEST_F(ODSocketTest, SendsMoreThanTheSocketBufferHolds) {
    EXPECT_EQ(m_client.Send("start", 5), 5);
    EXPECT_EQ(m_server.Select(), ODSocket::kReadable);
    // The reader must already run, or Send would wait for buffer space that nobody frees.
    auto received = std::async(std::launch::async, [this] { return ReadAll(m_server); });
    const std::string large = std::string(8 << 20, 'x') + "end";
    EXPECT_GT(m_client.Send(large), 0);
    m_client.Close();
    EXPECT_TRUE(received.get() == "start" + large);
}

TEST_F(ODSocketTest, ASendToAClosedPeerFailsWithoutASignal) {
    m_server.Close();
    // The first sends may still succeed, until the closed peer's reset arrives.
    EXPECT_TRUE(test::WaitUntil([this] { return m_client.Send("x") < 0; }));
    EXPECT_EQ(m_client.Send("x"), -1);
}

TEST_F(ODSocketTest, ClosingEndsABlockedReceive) {
    auto received = std::async(std::launch::async, [this] { return ReadAll(m_client); });
    m_client.Close();
    EXPECT_EQ(received.get(), "");
    EXPECT_EQ(m_client.Select(), ODSocket::kSelectFailed);
}

TEST(ODSocket, ResolvesToDottedUnsignedBytes) {
    std::string address;
    // Bytes above 127 would come out negative if read as signed chars.
    EXPECT_TRUE(ODSocket::DnsParse("127.200.255.128", address));
    EXPECT_EQ(address, "127.200.255.128");
    EXPECT_FALSE(ODSocket::DnsParse("", address));
}

}  // namespace
}  // namespace orbeksdk31
