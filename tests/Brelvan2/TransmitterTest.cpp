#include "Brel2/Legacy/Transmitter.h"
#include "tests/Brelvan2/PlatformTest.h"

namespace {

using namespace BrelLegacy;
using namespace std::string_literals;
using desktop::FrameServer;
using desktop::VerifyServer;

class Recorder : public Transmitter {
public:
    test::Journal journal;
    std::string lastContent;

private:
    void LoginInformation() override {}
    void OnConnect() override { journal.Add("connect"); }
    void OnReady() override { journal.Add("ready"); }
    void OnTimeout() override { journal.Add("timeout"); }
    void OnOverFlow() override { journal.Add("overflow"); }
    void OnDisconnect() override { journal.Add(Translate(GetDisconnectStatus())); }
    void OnAccessDenied(PERMISSION_TYPE permission) override { journal.Add(Translate(permission)); }
    void OnReceiveDiagnosticCommand(const DiagnosticInfo&) override { journal.Add("pulse"); }

    bool OnCommand(std::uint8_t type, const void* data, std::uint16_t length) override {
        journal.Add(int{type}, length);
        // The length is passed because content may hold zero bytes. Each command replaces the
        // content of the one before.
        lastContent.assign(static_cast<const char*>(data), length);
        return true;
    }
};

class TransmitterTest : public test::PlatformTest {
protected:
    Transmitter::Status Connect(const std::string& host = "localhost", short version = 1) {
        m_client.SetRemoteAddress(host, m_servers.verify.Port());
        return m_client.Connect(true, version, true, 2, 3000);
    }

    Lines Take(std::size_t count) {
        return m_client.journal.Take(count, [this] { m_client.MainProcess(); });
    }

    void ConnectAndSeePicture() {
        ASSERT_EQ(Connect(), Transmitter::Status::Connecting);
        ASSERT_EQ(Take(3), (Lines{"connect", "ready", "11|1536"}));
    }

    Recorder m_client;
};

TEST_F(TransmitterTest, CarriesTheVerifyExchange) {
    ConnectAndSeePicture();
    EXPECT_EQ(m_client.lastContent, VerifyServer::Picture(VerifyServer::kDefaultCode));
    for (const std::string& code : {"\1\0\0\0"s, "\xA4\x09\0\0"s}) {
        // 7 bytes of name, 13 zeros and 4 of code make the 24 that are sent.
        const std::string answer = "player1" + std::string(13, '\0') + code;
        EXPECT_TRUE(m_client.SendData(11, answer.data(), 24));
    }
    EXPECT_EQ(Take(2), (Lines{"13|0", "12|76"}));
    m_client.Disconnect();
    EXPECT_EQ(Take(1), Lines{"DISCNT_NETWORK_SHUTDOWN"});
}

TEST_F(TransmitterTest, HearsTheServersLastWords) {
    // A frame is a kind byte, a type byte, a two-byte length with the low byte first, then the
    // content. So 1, 255, 2, 0, "ab" is journaled as 255|2, while the kind 0 frame after it leaves
    // no line. A denial silences the command behind it, and a frame that promises 5 bytes but
    // brings 2 is not reported.
    const std::pair<std::string, Lines> cases[] = {
        {"\1\xFF\2\0ab\0\x63\0\0\1\0\0\0"s, {"255|2", "0|0", "DISCNT_RESET_BY_PEER"}},
        {"\0\3\2\0\3\0\1\1\0\0"s, {"PERMISSION_TYPE_DUPLICATE", "DISCNT_ACCESS_DENIED"}},
        {"\0\4\0\0"s, {"DISCNT_BASE_CLIENT_LOGOUT"}},
        {"\0\3\1\0\3"s, {"DISCNT_WRONG_PROTOCOL"}},
        {"HTTP/1.1 400"s, {"DISCNT_WRONG_PROTOCOL"}},
        {"\1\1\5\0ab"s, {"DISCNT_RESET_BY_PEER"}},
    };
    // One client runs through all the cases, so each also needs the last connection to leave
    // nothing behind.
    for (const auto& [bytes, expected] : cases) {
        ConnectAndSeePicture();
        m_servers.verify.SendBytes(bytes);
        m_servers.verify.DropConnections();
        EXPECT_EQ(Take(expected.size()), expected);
    }
}

TEST_F(TransmitterTest, ReportsServersThatCannotBeUsed) {
    // Neither failure leaves a line, or the next Take would not begin with "connect".
    EXPECT_EQ(Connect(std::string(256, 'a')), Transmitter::Status::Failed);
    EXPECT_EQ(Connect(""), Transmitter::Status::Failed);

    Connect("127.0.0.1", 2);
    EXPECT_EQ(Take(3), (Lines{"connect", "PERMISSION_TYPE_VERSION_FAILED", "DISCNT_ACCESS_DENIED"}));

    m_servers.verify.SetFault(FrameServer::Fault::Stall);
    Connect();
    EXPECT_EQ(Take(1), Lines{"connect"});
    // The limit is the 3000 ms given to Connect: nothing happens at 2999, and one more ends the
    // wait.
    Advance(2999);
    m_client.MainProcess();
    EXPECT_EQ(m_client.journal.Read(), Lines{});
    EXPECT_TRUE(morva::PeerWait::isAnyHeld()) << "a fast run must keep real time while the ready is due";
    Advance(1);
    EXPECT_EQ(Take(2), (Lines{"timeout", "DISCNT_TIMEOUT"}));
    EXPECT_FALSE(morva::PeerWait::isAnyHeld());

    m_servers.verify.Stop();
    Connect();
    EXPECT_EQ(Take(1), Lines{"DISCNT_NETWORK_FAILED"});
}

TEST_F(TransmitterTest, OutlivesALongPauseButNotASilentServer) {
    ConnectAndSeePicture();
    Advance(600'000);
    EXPECT_EQ(Take(1), Lines{"pulse"});

    m_servers.verify.SetFault(FrameServer::Fault::Stall);
    EXPECT_FALSE(morva::PeerWait::isAnyHeld()) << "nothing is due of a ready server between its pulses";
    Advance(Transmitter::kKeepAliveIntervalMs);
    m_client.MainProcess();
    EXPECT_TRUE(morva::PeerWait::isAnyHeld()) << "the answer to the pulse is due";
    Advance(Transmitter::kAnswerTimeoutMs);
    EXPECT_EQ(Take(2), (Lines{"timeout", "DISCNT_TIMEOUT"}));
}

TEST_F(TransmitterTest, DropsWhatItCannotHold) {
    const std::string bytes(4093, 'x');
    EXPECT_FALSE(m_client.SendData(1, bytes.data(), 1));
    ConnectAndSeePicture();
    EXPECT_FALSE(m_client.SendData(1, bytes.data(), 4093));
    // With a 4-byte header, 4092 bytes of content take 4096. Two such frames make 8192, and then
    // not even one byte more is accepted.
    EXPECT_TRUE(m_client.SendData(1, bytes.data(), 4092));
    EXPECT_TRUE(m_client.SendData(1, bytes.data(), 4092));
    EXPECT_FALSE(m_client.SendData(1, bytes.data(), 1));
    EXPECT_EQ(Take(1), Lines{"overflow"});
}

}  // namespace
