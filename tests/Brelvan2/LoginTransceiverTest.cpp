#include <boost/algorithm/hex.hpp>

#include "Brel2/BrelLoginTransceiver.h"
#include "Kelmar/Exception.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "tests/Brelvan2/PlatformTest.h"
#include "tests/support/FailingReads.h"

namespace {

using namespace Brel2;
using namespace BrelLegacy;
using desktop::Accounts;
using desktop::LoginServer;
using Login = BrelLoginTransceiver;

class LoginTransceiverTest : public test::PlatformTest {
protected:
    static void RunUntil(Login& login, const std::function<bool()>& condition) {
        ASSERT_TRUE(test::WaitUntil(condition, [&] { login.MainProcess(); }));
    }

    static Login::ConnectionState Settle(Login& login) {
        RunUntil(login, [&] { return login.HasTransferTarget() || login.GetStatus() == Login::Status::Closed; });
        return login.GetConnectionState();
    }
};

TEST_F(LoginTransceiverTest, LearnsTheBaseServer) {
    m_servers.accounts.Add("sixteen-letters!", "fourteen-chars", L"Long");
    ConnectParameters parameters = Player();
    parameters.account = "sixteen-letters!more";
    parameters.password = "fourteen-chars-more";
    Login login(0);
    login.SetRequestTransfer({.gameId = 42});
    login.Connect(parameters);
    EXPECT_THROW(login.Connect(parameters), Kelmar::Exception);

    ASSERT_EQ(Settle(login), Login::CS_READY);
    EXPECT_TRUE(login.IsLoginPermitted());
    EXPECT_EQ(login.GetLoginInfo().password, "fourteen-chars");
    EXPECT_EQ(m_servers.accounts.NameOfLoginCode(login.GetLoginCode()), "sixteen-letters!");
    EXPECT_TRUE(m_writable.Has("install.key")) << "tests that run side by side share no key";
    EXPECT_EQ(login.GetConnectParameters().serverPort, m_servers.base.Port());
    EXPECT_TRUE(m_servers.accounts.IsValidKey(Accounts::KeyKind::Transfer, "sixteen-letters!",
                                              login.GetConnectParameters().checkKey));
    EXPECT_EQ(m_servers.login.Attempts().at(0).transfer->gameId, 42);

    login.Disconnect();
    login.MainProcess();
    EXPECT_EQ(login.GetConnectionState(), Login::CS_DISCONNECTED);
}

TEST_F(LoginTransceiverTest, SendsAllOfALoginCodeAndGetsTheRealName) {
    const std::string code = boost::algorithm::unhex(Accounts::LoginCode(Servers::kGuest).substr(2));
    ConnectParameters parameters = Player();
    parameters.account = code + '\0';
    parameters.accountKind = Accounts::kLoginCodeKind;
    Login login(0);
    login.FacebookConnect(parameters);
    ASSERT_EQ(Settle(login), Login::CS_READY);
    EXPECT_EQ(m_servers.login.Attempts().at(0).login.account, code);
    EXPECT_EQ(login.GetLoginInfo().account, "guest");
}

TEST_F(LoginTransceiverTest, OnlyALoginCodeThatThePlatformIssuedSignsIn) {
    const std::string issued = boost::algorithm::unhex(Accounts::LoginCode(Servers::kGuest).substr(2));
    std::string altered = issued;
    altered.back() ^= 1;
    const struct {
        const char* name;
        std::string account;
        unsigned kind;
    } forgeries[] = {
        {"the name, padded with zeros", std::string("guest") + std::string(27, '\0'), Accounts::kLoginCodeKind},
        {"an issued code with one bit changed", altered, Accounts::kLoginCodeKind},
        {"an issued code under another kind", issued, Accounts::kLoginCodeKind + 1},
    };
    for (const auto& forgery : forgeries) {
        SCOPED_TRACE(forgery.name);
        ConnectParameters parameters = Player();
        parameters.account = forgery.account + '\0';
        parameters.accountKind = forgery.kind;
        Login login(0);
        login.FacebookConnect(parameters);
        EXPECT_NE(Settle(login), Login::CS_READY);
        EXPECT_FALSE(login.IsLoginPermitted());
    }
    EXPECT_EQ(m_servers.accounts.NameOfLoginCode("02" + std::string(64, 'F')), "");
    EXPECT_EQ(m_servers.accounts.NameOfLoginCode(Accounts::LoginCode(Servers::kGuest)), Servers::kGuest);
}

TEST_F(LoginTransceiverTest, KeepsTheReasonOfADenial) {
    const std::tuple<std::string, std::string, LoginServer::Mishap, unsigned> cases[] = {
        {"nobody", "x", {}, PERMISSION_TYPE_UNKNOWN_USER},
        {Servers::kPlayer, "wrong", {}, PERMISSION_TYPE_INVALID_ACCOUNT},
        {Servers::kGuest, "", {}, PERMISSION_TYPE_INVALID_ACCOUNT},
        {Servers::kPlayer, Servers::kPassword, {.denial = 34}, 34},
        {Servers::kPlayer, Servers::kPassword, {.transfer = TransferResult::DeniedNoBase}, PERMISSION_TYPE_NO_BASE},
    };
    for (const auto& [account, password, mishap, reason] : cases) {
        m_servers.login.Script(mishap);
        ConnectParameters parameters = Player();
        parameters.account = account;
        parameters.password = password;
        Login login(0);
        login.Connect(parameters);
        EXPECT_EQ(Settle(login), Login::CS_ACCESS_DENIED);
        EXPECT_EQ(login.GetDenyReason(), reason);
        EXPECT_FALSE(login.HasTransferTarget());
    }
}

// While the installation's key cannot be read, a login by password, whose Permit carries a code, and one by code are
// denied with a cause and a line, not hung up on; once the key reads, the same login goes through.
TEST_F(LoginTransceiverTest, ALoginWhoseCodeCannotBeHadJustNowIsDeniedWithTheCause) {
    desktop::ForgetCodeKeyForTests();
    ConnectParameters byCode = Player();
    byCode.account = boost::algorithm::unhex(Accounts::LoginCode(Servers::kGuest).substr(2)) + '\0';
    byCode.accountKind = Accounts::kLoginCodeKind;
    const auto logIn = [&](const ConnectParameters& parameters, bool isByCode) {
        Login login(0);
        isByCode ? login.FacebookConnect(parameters) : login.Connect(parameters);
        const Login::ConnectionState state = Settle(login);
        return std::pair(state, state == Login::CS_ACCESS_DENIED ? unsigned{login.GetDenyReason()} : 0U);
    };
    for (const bool isByCode : {false, true}) {
        SCOPED_TRACE(isByCode ? "by code" : "by password");
        const ConnectParameters& parameters = isByCode ? byCode : Player();
        desktop::ForgetCodeKeyForTests();  // as at a new start
        morva::forgetRecentErrorLines();
        {
            const test::FailingReads failingReads(m_writable.Path("install.key"), EIO);
            EXPECT_EQ(logIn(parameters, isByCode),
                      std::pair(Login::CS_ACCESS_DENIED, LoginServer::kDeniedWithoutCodeKey));
        }
        EXPECT_THAT(morva::recentErrorLines(),
                    testing::Contains(testing::HasSubstr("so it is denied: cannot make or check a login code")));
        EXPECT_EQ(logIn(parameters, isByCode), std::pair(Login::CS_READY, 0U));
    }
    desktop::ForgetCodeKeyForTests();  // the next test's folder holds another key
}

TEST_F(LoginTransceiverTest, EndsWhenTheServerHangsUpOrStallsAfterReady) {
    for (const LoginServer::Mishap mishap : {LoginServer::Mishap{.hangUpWhenReady = true}, {.stallWhenReady = true}}) {
        m_servers.login.Script(mishap);
        Login login(0);
        login.Connect(Player());
        RunUntil(login, [&] { return login.GetConnectionState() != Login::CS_CONNECTING; });
        Advance(mishap.stallWhenReady ? Login::kAnswerTimeoutMs : 0);
        EXPECT_EQ(Settle(login), Login::CS_DISCONNECTED);
        EXPECT_FALSE(login.HasTransferTarget());
    }
}

TEST_F(LoginTransceiverTest, TellsAnUntrustedServerNothing) {
    const desktop::Certificate stranger;
    for (const std::string& caFile : {stranger.File(), std::string(), std::string("missing.pem")}) {
        morva::Settings::set("platform.caFile", caFile);
        Login login(0);
        login.Connect(Player());
        EXPECT_EQ(Settle(login), Login::CS_CONNECT_FAILED) << caFile;
        EXPECT_EQ(login.GetDisconnectStatus(), DISCNT_WRONG_PROTOCOL) << caFile;
    }
    EXPECT_TRUE(m_servers.login.Attempts().empty());
}

TEST_F(LoginTransceiverTest, TrustsACertificateOnlyForTheAddressThatItNames) {
    const desktop::Certificate certificate("10.0.0.1");
    morva::Settings::set("platform.caFile", certificate.File());
    for (const auto& [host, trusted] : {std::pair("10.0.0.1", true), {"10.0.0.2", false}}) {
        const auto client = TlsSession::ForClient(host);
        const auto server = TlsSession::ForServer(certificate.ServerContext());
        ASSERT_TRUE(server->Decrypt(client->TakeOutput()));
        EXPECT_EQ(client->Decrypt(server->TakeOutput()).has_value(), trusted) << host;
        EXPECT_EQ(client->IsEstablished(), trusted) << host;
    }
}

TEST_F(LoginTransceiverTest, TriesAgainAsOftenAsAsked) {
    ConnectParameters parameters = Player();
    parameters.reconnectCount = 2;
    m_servers.login.SetFault(LoginServer::Fault::HangUp);
    Login hopeless(0);
    hopeless.Connect(parameters);
    EXPECT_EQ(Settle(hopeless), Login::CS_CONNECT_FAILED);
    EXPECT_EQ(hopeless.GetDisconnectStatus(), DISCNT_RESET_BY_PEER);

    m_servers.login.SetFault(LoginServer::Fault::None);
    Login login(0);
    login.Connect(parameters);
    ASSERT_TRUE(test::WaitUntil([&] { return m_servers.login.ConnectionCount() == 1; }));
    m_servers.login.DropConnections();
    ASSERT_TRUE(test::WaitUntil([&] { return m_servers.login.ConnectionCount() == 0; }));
    EXPECT_EQ(Settle(login), Login::CS_READY);
}

}  // namespace
