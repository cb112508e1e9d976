#include <gmock/gmock.h>

#include "sdk/FacebookAgent.h"
#include "tests/support/SdkTest.h"

namespace orbeksdk31 {
namespace {

using desktop::CommandServer;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

constexpr char kFailure[] = "Failed, please check your network";

class LoginTest : public test::SdkTest {
protected:
    void ExpectLoginAs(const std::string& type, const std::string& id, const std::string& token) {
        ASSERT_THAT(Await(), ElementsAre("Success"));
        EXPECT_THAT(m_server.Requests("login").back(), StartsWith(R"({"from_type":")" + type + R"(","from_id":")" + id +
                                                                  R"(","from_token":")" + token + '"'));
    }

    void LetFacebookSucceed() {
        constexpr char kPlugin[] = "com/halvo/ThirdPartyPlugin/PluginFacebook";
        m_java->Answer({kPlugin, "getUserID", "()Ljava/lang/String;"}, std::string("fb-user"));
        m_java->Answer({kPlugin, "getAccessToken", "()Ljava/lang/String;"}, std::string("fb-token"));
        m_java->Answer({kPlugin, "loginFB", "()V"});
    }

    const std::shared_ptr<OrbekClientWeb> m_client = MakeClient();
};

TEST_F(LoginTest, FetchesTheKeyLogsInAndAuthenticatesWhileIgnoringASecondStart) {
    m_client->fastLogin(NoteResult(), "brel2api", "user", "pass", 5, 6);
    m_client->fastLogin([this](const std::string&) { m_journal.Add("second"); }, "other", "", "", 0, 0);
    EXPECT_THAT(Await(), ElementsAre("Success"));
    EXPECT_THAT(m_server.Requests("login"),
                ElementsAre(R"({"from_type":"brel2api","from_id":"user","from_token":"pass","orbek_sn":"-101",)"
                            R"("extra_data":{"internal_game_id":6,"game_id":5}})"));
    EXPECT_THAT(m_server.Requests("auth"), ElementsAre(R"({"auto_id":"auto-10001","invite_code":")" +
                                                       m_server.InviteCodeOf(kPlayer) + R"(","orbek_sn":"-102"})"));
    EXPECT_EQ(m_client->getCredentials().orbekToken, m_server.TokenOf(kPlayer));
    EXPECT_EQ(m_client->getLoginState(), LoginState::LoggedIn);
}

TEST_F(LoginTest, EachKindNamesItsAccount) {
    const std::string device = DeviceInfoUtil::deviceUniqueIdentifier();
    m_client->autoLogin(OrbekClient::AUTO_LOGIN_DEVICE, NoteResult());
    ExpectLoginAs("android", device, device);

    m_client->thirdPartyLogin(NoteResult(), "user", "pass");
    ExpectLoginAs("brel2api", "user", "pass");

    OrbekStorage::userDefaultSave("from_id", "alice");
    OrbekStorage::userDefaultSave("from_token", "pw");
    m_client->guestLogin(NoteResult());
    ExpectLoginAs("halvo", "alice", "4dda134ae97876c9cc3022030f34c1c57b8113e4");

    LetFacebookSucceed();
    FacebookAgent agent(m_client);
    agent.login(NoteResult());
    FacebookAgent::isLoginSuccessful(true);
    ExpectLoginAs("facebook", "fb-user", "fb-token");
}

TEST_F(LoginTest, AKnownPlayerOnlyAuthenticates) {
    EXPECT_TRUE(m_client->isNewPlayer());
    OrbekStorage::userDefaultSave("auto_id", "auto-77");
    OrbekStorage::userDefaultSave("invite_code", m_server.InviteCodeOf("77"));
    m_client->autoLogin(OrbekClient::AUTO_LOGIN_GUEST, NoteResult());
    EXPECT_THAT(Await(), ElementsAre("Success"));
    EXPECT_EQ(m_client->getCredentials().orbekId, "77");
    EXPECT_THAT(m_server.Requests("login"), IsEmpty());
}

TEST_F(LoginTest, AFailureOfAnyStepEndsTheLoginAndAllowsANewOne) {
    const struct {
        std::string path;
        desktop::HttpServer::Response response;
        test::Journal::Lines reports;
    } cases[] = {
        {"/", {.fault = desktop::HttpServer::Fault::Drop}, {kFailure}},
        {"/", {.status = 500}, {kLoginRefused}},
        {"/", {.body = ""}, {kLoginUnreadable}},
        {"/", {.body = "a key that the server does not sign with"}, {kLoginRefused}},
        {"/login", {.fault = desktop::HttpServer::Fault::Drop}, {kFailure}},
        {"/login", {.status = 401}, {"ReAuth Failed, AutoID is null", kLoginRefused}},
        {"/login", {.body = "not base64 JSON"}, {"ReAuth Failed, AutoID is null", kLoginUnreadable}},
        {"/login", CommandServer::Encoded("{}"), {"Failed, AutoID is null"}},
        {"/auth", CommandServer::Encoded(R"({"orbek_id":null})"), {kLoginRefused}},
    };
    for (const auto& [path, response, reports] : cases) {
        m_server.Http().AnswerOnce(path, response);
        m_client->thirdPartyLogin(NoteResult(), "user", "pass");
        EXPECT_EQ(Await(reports.size()), reports) << path;
    }
    m_server.OnLogin([](const CommandServer::Account& account) { return account.token == "right"; });
    m_client->thirdPartyLogin(NoteResult(), "user", "wrong");
    EXPECT_THAT(Await(), ElementsAre(kLoginRefused));
    m_client->thirdPartyLogin(NoteResult(), "user", "right");
    EXPECT_THAT(Await(), ElementsAre("Success"));
}

TEST_F(LoginTest, AnAutomaticLoginThatLostTheNetworkRunsAgainWhenItIsBack) {
    m_client->autoLogin(OrbekClient::AUTO_LOGIN_GUEST, NoteResult());
    DeviceInfoUtil::networkStateListener(false);
    EXPECT_THAT(Await(), ElementsAre(kFailure));
    EXPECT_THAT(m_server.Http().Requests(), IsEmpty());

    DeviceInfoUtil::networkStateListener(true);
    EXPECT_THAT(Await(), ElementsAre("Success"));
    DeviceInfoUtil::networkStateListener(true);
    EXPECT_EQ(m_client->getLoginState(), LoginState::LoggedIn);
}

TEST_F(LoginTest, OnlyTheNewestClientHearsOfTheNetwork) {
    m_client->registerNetworkStateCallback([this](bool) { m_journal.Add("older"); });
    auto newest = MakeClient();
    newest->registerNetworkStateCallback([this](bool available) { m_journal.Add("application", available); });
    newest->registerSDKNetworkStateCallback([this](bool available) { m_journal.Add("sdk", available); });
    DeviceInfoUtil::networkStateListener(true);
    EXPECT_TRUE(newest->isNetworkAvailable());
    newest.reset();
    DeviceInfoUtil::networkStateListener(false);
    EXPECT_THAT(m_journal.Read(), ElementsAre("sdk|1", "application|1"));
    EXPECT_THAT(m_java->CallsTo("registerNetworkListener").back().arguments, ElementsAre(java::Value(true)));
}

TEST_F(LoginTest, BindsADeviceOrAFacebookAccount) {
    GiveCredentials(*m_client);
    m_client->deviceBind(NoteResult(), "auto-77", m_server.InviteCodeOf("77"));
    EXPECT_THAT(Await(), ElementsAre(R"({"status":0})"));
    m_client->deviceLogin(NoteResult());
    EXPECT_THAT(Await(), ElementsAre("Success"));
    EXPECT_EQ(m_client->getCredentials().orbekId, "77");

    LetFacebookSucceed();
    FacebookAgent agent(m_client);
    agent.bind(NoteResult(), "auto-77", m_server.InviteCodeOf("77"));
    agent.login({});
    FacebookAgent::isLoginSuccessful(true);
    EXPECT_THAT(Await(), ElementsAre(R"({"status":0})"));
    EXPECT_EQ(m_server.Requests("bind").back(),
              R"({"auto_id":"auto-77","invite_code":")" + m_server.InviteCodeOf("77") +
                  R"(",)"
                  R"("from_type":"facebook","from_id":"fb-user","from_token":"fb-token"})");
}

TEST_F(LoginTest, AFailedFacebookLoginIsReportedToWhoeverAsked) {
    {
        FacebookAgent agent(m_client);
        FacebookAgent::isLoginSuccessful(false);
        agent.login([this](const std::string& result) { m_journal.Add("login", result); });
        agent.bind([this](const std::string& result) { m_journal.Add("bind", result); }, "", "");
    }
    FacebookAgent::isLoginSuccessful(false);
    EXPECT_THAT(m_journal.Read(), ElementsAre("login|Facebook Login Failed", "bind|Facebook Login Failed"));
}

}  // namespace
}  // namespace orbeksdk31
