#include <gmock/gmock.h>

#include "Brel2/ConfigManager.h"
#include "Tavrin/core/Baal.h"
#include "Tavrin/core/CompMgr.h"
#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/device/FileManager.h"
#include "desktop/servers/IdentityService.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ShownName.h"
#include "tests/support/LobbyTest.h"

namespace Tavrin {
namespace {

using desktop::Accounts;
using desktop::PlatformServers;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr int kLoginScene = 2;
constexpr int kLobbyScene = 3;

// Reads through a new FileManager, so a test sees what was stored and not what some longer-lived
// object remembers.
std::string Saved(const std::string& key) {
    return FileManager().LoadGameData(key);
}

// A component that repeats to the scripts what it hears of the connection.
class Observer final : public IComp, public INetObserver {
public:
    static constexpr int kId = 50;

    void OnStart() override {}
    void OnEntry() override {}
    void OnStop() override {}
    void OnBaseConnected() override { lua::Global("Hear")("observer connected"); }
    // The reason is passed as a second argument and shows up after the text, as in "observer
    // disconnected 3".
    void OnBaseDisconnected(int reason) override { lua::Global("Hear")("observer disconnected", reason); }
};

class LoginTest : public test::LobbyTest {
protected:
    LoginTest() { StartLobby(); }

    // The new factory ignores the id it is given and makes an Observer for each request.
    // Components that need another factory, such as the net component, must therefore be started
    // before this is called.
    static void StartObserver() {
        struct Factory final : CompFactory {
            Product CreateCompById(int) override { return {std::make_shared<Observer>()}; }
        };
        Baal::GetInstance()->GetCompMgr()->SetCompFactory(std::make_shared<Factory>());
        StartComponents({Observer::kId});
    }

    // ASSERT_TRUE works only in a function returning void, and on failure it leaves this helper
    // but not the test that called it.
    static void ReturnToLoginScene() {
        Net().OnChangeSceneStart(kLobbyScene, kLoginScene);
        Net().OnChangeSceneComplete(kLoginScene);
        ASSERT_TRUE(StepUntil([] { return Net().GetState() == NetComp::STATE_DISCONNECTED; }));
        StepFrames();
    }

    // Waits for the client to notice the loss and settle in STATE_IDLE, so that a login started
    // next does not meet the old connection.
    void DropConnection() {
        Platform().base.DropConnections();
        ASSERT_TRUE(StepWhileWaiting([] { return Net().GetState() == NetComp::STATE_IDLE; }));
    }

    // Runs the login script against a base server that answers nothing, and lets its connect time-out pass.
    [[nodiscard]] Lines HeardWhileTheBaseStalls(const std::string& script) {
        Platform().base.SetFault(desktop::FrameServer::Fault::Stall);
        Run(script);
        // The connection has to exist before the clock is moved; otherwise the time-out would
        // begin after the jump and not pass. The stall remains set on return, so a caller that
        // wants to get through must clear it.
        EXPECT_TRUE(StepWhileWaiting([&] { return Platform().base.ConnectionCount() > 0; }));
        morva::Clock::advance(
            std::chrono::milliseconds(Brel2::ConfigManager::Instance()->GetUint("BaseTransceiver", "ConnectTimeout")));
        return Heard();
    }

    [[nodiscard]] bool BecomesOffline() {
        // Asks the server and not the client, since the server learns of a sign-out only some
        // steps later.
        return StepWhileWaiting([&] { return Platform().base.OnlineAccounts().empty(); });
    }
};

TEST(LoginCodeTest, BecomesAKindAndAnAccountOrIsRefused) {
    // The first two characters are read as a decimal kind, so "12" is 12 and not 18. The other 64
    // are hex digits giving 32 bytes, FF, 0A and 30 zeros; the expected account has 31 zeros
    // because one more zero byte ends it.
    const auto parameters = ConvertToConnectParamFromFBLc("12FF0A" + std::string(60, '0'));
    ASSERT_TRUE(parameters);
    EXPECT_EQ(parameters->accountKind, 12U);
    EXPECT_EQ(parameters->account, "\xFF\x0A" + std::string(31, '\0'));

    const std::string zeros(63, '0');
    // "01" with 63 zeros is one character short of 66. The last three have the full length, so it
    // is their characters that count against them: a lower-case hex digit, an x and a minus sign.
    for (const std::string& code : {std::string(), "01" + zeros, "01f" + zeros, "x10" + zeros, "-10" + zeros}) {
        EXPECT_FALSE(ConvertToConnectParamFromFBLc(code)) << code;
    }
}

TEST_F(LoginTest, AnAccountSignsInAndTheScriptsSeeTheUser) {
    // The check key is compared only with zero, as its value is not fixed. A disconnect reason of
    // -1 means that there has been none, before as well as after signing in.
    const std::string user =
        "net:GetAccountId(), net:GetMoney(), net:GetMoney(2), net:GetCheckKey() ~= 0, "
        "net:GetDisconnectReason(), net:IsAlias(), net:GetNickname()";
    EXPECT_EQ(Show(user), "0 0 0 false -1 false ");
    EXPECT_EQ(Show("next(net:GetUserStatus())"), "nil");
    // The profile and the version answer are set before SignIn because the login itself carries
    // them: the user's data to the scripts, the version to the login server.
    Platform().accounts.Update(PlatformServers::kPlayer, [](desktop::Account& account) {
        account.profile.nickname = L"海王";
        account.status.vipLevel = 3;
        account.status.muteDeadline = Kelmar::DateTime(2031, 2, 3, 4, 5, 6);
    });
    AnswerText("getVersion", "2.0.1");

    SignIn();

    EXPECT_EQ(Show(user), "1001 50000 20 true -1 false 海王");
    EXPECT_EQ(Show("net:GetUserStatus().vipLevel, net:GetUserStatus().muteDeadline"), "3 2031-02-03 04:05:06");
    const auto transfer = Platform().login.Attempts().at(0).transfer.value();
    EXPECT_EQ(transfer.transferKind, 1U);
    EXPECT_EQ(transfer.gameId, 1019);
    EXPECT_STREQ(transfer.appVersion.data(), "2.0.1");
    EXPECT_EQ(Java().CallsTo("OnConnected").size(), 1U);
    EXPECT_THAT(Java().CallsTo("SendPushNotification").at(0).arguments,
                ElementsAre(java::Value(std::string("Common")), java::Value(2)));

    SendGameEvent("1");
    EXPECT_THAT(Java().CallsTo("SEND_CUSTOM_EVENT").back().arguments, testing::Contains(java::Value(1001)));

    // While signed in, these starts must change nothing: the connection stays up and the login
    // type is still 0 after three frames.
    Run("net:StartGuestLogin() net:StartLoginByFB() net:StartYahooLogin() net:StartASETLogin('x')");
    StepFrames(3);
    EXPECT_TRUE(Net().IsConnected());
    EXPECT_EQ(Show("net:GetLoginType(), net:IsDirectLogin()"), "0 false");
}

// The platform's frame bounds a nickname only by its size: 2,048 "W" and as many line feeds reach the scripts cut.
TEST_F(LoginTest, ANicknameIsTakenWithinItsOwnLength) {
    Platform().accounts.Update(PlatformServers::kPlayer, [](desktop::Account& account) {
        account.profile.nickname = std::wstring(2048, L'W') + std::wstring(2048, L'\n');
    });
    SignIn();
    // The ellipsis counts towards the limit, which leaves room for one W fewer than
    // kDefaultMaxNameLength.
    EXPECT_EQ(Show("net:GetNickname()"), std::string(morva::kDefaultMaxNameLength - 1, 'W') + "…");
}

// A nickname is shown on one line, wherever its newlines stood.
TEST_F(LoginTest, ANicknameIsOneLine) {
    Platform().accounts.Update(PlatformServers::kPlayer, [](desktop::Account& account) {
        // Newlines at either end vanish, and the run of space, tab and newline after Bob becomes a
        // single space.
        account.profile.nickname = L"\n\nAlice\nBob \t\nCarol\n";
    });
    SignIn();
    EXPECT_EQ(Show("net:GetNickname()"), "Alice Bob Carol");
}

TEST_F(LoginTest, ThePasswordIsSavedSealedAndADamagedOneStartsNothing) {
    SignIn();
    EXPECT_EQ(Saved("LAST_LOGIN_TYPE"), "brelvan");
    EXPECT_THAT(Saved("BRELVAN_LOGIN_PASSWORD"), testing::AllOf(Not(IsEmpty()), Not(HasSubstr("sample"))));
    EXPECT_EQ(Show("net:GetLastLoginInfo().account"), PlatformServers::kPlayer);
    // The stored form must not show the password, yet reading it back has to give exactly what the
    // login server received.
    EXPECT_EQ(Show("net:GetLastLoginInfo().password"), Platform().login.Attempts().at(0).login.password);

    DropConnection();
    EXPECT_EQ(Show("net:IsDirectLogin()"), "true");
    FileManager().SaveGameData("BRELVAN_LOGIN_PASSWORD", "damaged");
    Run("net:StartAutoLogin()");
    StepFrames();
    EXPECT_EQ(Net().GetState(), NetComp::STATE_IDLE);
    // A password that cannot be restored also clears the saved login type, so a later automatic
    // login has nothing to repeat.
    EXPECT_EQ(Saved("LAST_LOGIN_TYPE"), "");
}

TEST_F(LoginTest, EveryKindOfLoginCodeSignsInAndSomeRepeatThemselves) {
    const struct {
        std::string script;
        const char* account;
        int type;
        const char* savedName;
        bool repeats;
    } kinds[] = {
        {"net:StartLoginByFB()", PlatformServers::kFacebookUser, 1, "facebook", true},
        {"net:StartGuestLogin()", PlatformServers::kGuest, 2, "guest", true},
        {"net:StartYahooLogin()", PlatformServers::kYahooUser, 3, "yahoo", true},
        {"net:StartMobileLogin(code, '0912', 'pin')", PlatformServers::kMobileUser, 4, "mobile", false},
        {"net:StartASETLogin(code)", PlatformServers::kAsetUser, 5, "Aset", false},
    };
    // Yahoo only announces its start and then needs the code handed over by StartLoginByLc; the
    // other kinds connect at once. Automatic login takes the same path, which is why it goes
    // through this helper too.
    const auto signIn = [&](const std::string& script) {
        Lines lines = HeardAfter(script);
        return lines == Lines{"OnYahooLoginStart"} ? HeardAfter("net:StartLoginByLc(code)") : lines;
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.script);
        lua::Globals().Set("code", Accounts::LoginCode(kind.account));
        ASSERT_THAT(signIn(kind.script), ElementsAre("OnConnected"));
        // The inner parentheses are needed: kind.account and " " are both character pointers and
        // cannot be added to each other.
        EXPECT_EQ(Show("net:GetAccount(), net:GetLoginType()"), kind.account + (" " + std::to_string(kind.type)));
        EXPECT_EQ(Saved("LAST_LOGIN_TYPE"), kind.savedName);
        DropConnection();

        if (kind.repeats) {
            ASSERT_THAT(signIn("net:StartAutoLogin()"), ElementsAre("OnConnected"));
            DropConnection();
        } else {
            // Mobile and Aset logins are saved by name but not repeated automatically, so the
            // state must remain idle.
            Run("net:StartAutoLogin()");
            StepFrames();
            EXPECT_EQ(Net().GetState(), NetComp::STATE_IDLE);
        }
    }
    // Works because the Aset login came last in the loop and its code is still known. The values
    // checked below were saved in earlier rounds, so later logins of other kinds must leave them
    // in place.
    EXPECT_THAT(HeardAfter("net:ReStartASETLogin()"), ElementsAre("OnConnected"));
    EXPECT_EQ(Saved("GUEST_LOGIN_ACCOUNT"), PlatformServers::kGuest);
    EXPECT_EQ(Saved("MOBILE_LOGIN_ACCOUNT"), "0912");
    EXPECT_THAT(Saved("MOBILE_LOGIN_PASSWORD"), testing::AllOf(Not(IsEmpty()), testing::Ne("pin")));
    EXPECT_THAT(Saved("FACEBOOK_LOGIN_NICKNAME"), Not(IsEmpty()));
}

TEST_F(LoginTest, ForgettingAFacebookLoginSignsOutOfFacebook) {
    const std::pair<const char*, std::size_t> kinds[] = {{"facebook", 1}, {"FacebookLoginError", 1}, {"guest", 0}};
    for (const auto& [saved, logouts] : kinds) {
        // The recorded calls pile up over the rounds, so only the difference counts. The saved
        // error marker must sign out of Facebook just as a completed login does.
        const std::size_t before = Java().CallsTo("FacebookLogout").size();
        FileManager().SaveGameData("LAST_LOGIN_TYPE", saved);
        Run("net:ClearLastLoginType()");
        EXPECT_EQ(Java().CallsTo("FacebookLogout").size() - before, logouts) << saved;
        EXPECT_EQ(Saved("LAST_LOGIN_TYPE"), "");
    }
}

TEST_F(LoginTest, WhatKeepsTheLoginFromItsServerFailsIt) {
    // Nothing undoes an obstacle, so they add up from round to round. The last one puts a valid
    // address back, leaving the port as the bad setting: 70000 is above the highest port, 65535.
    const std::pair<const char*, std::function<void()>> obstacles[] = {
        {"a server that leaves when ready", [&] { Platform().login.Script({.hangUpWhenReady = true}); }},
        {"no server", [&] { Platform().login.Stop(); }},
        {"a bad address", [&] { SetSetting("loginIP", "not an address"); }},
        {"a bad port", [&] { SetSetting("loginIP", "127.0.0.1"), SetSetting("loginPort", "70000"); }},
    };
    for (const auto& [name, arrange] : obstacles) {
        SCOPED_TRACE(name);
        arrange();
        // Saved anew each round, so that finding it gone proves that this failure cleared it.
        FileManager().SaveGameData("LAST_LOGIN_TYPE", "guest");
        EXPECT_THAT(HeardAfter(LoginScript()), ElementsAre("OnConnectFailed"));
        EXPECT_EQ(Net().GetState(), NetComp::STATE_IDLE);
        EXPECT_EQ(Saved("LAST_LOGIN_TYPE"), "");
    }
}

TEST_F(LoginTest, ALoginWithoutAUsableCodeFails) {
    // No Aset login has gone before, so there is no code to repeat. The code '0' is present but
    // malformed, and is reported by a different callback.
    EXPECT_THAT(HeardAfter("net:ReStartASETLogin()"), ElementsAre("OnASETLoginFail 1 false"));
    EXPECT_THAT(HeardAfter("net:StartASETLogin('0')"), ElementsAre("OnConnectFailed"));

    EXPECT_THAT(HeardAfter("net:StartYahooLogin()"), ElementsAre("OnYahooLoginStart"));
    // Yahoo's wait has to be ended first; the guest login below could not reach its own waiting
    // state otherwise.
    Run("net:OnYahooLoginFailed()");
    StepFrames(2);

    Http().AnswerOnce(desktop::kLoginCodePath, {.fault = desktop::HttpServer::Fault::Stall});
    Run("net:StartGuestLogin()");
    StepFrames();
    // Confirms that the request is pending before the clock jumps, so the failure heard next comes
    // from the time-out.
    ASSERT_EQ(Net().GetState(), NetComp::STATE_GUEST_LC_WAIT);
    morva::Clock::advance(std::chrono::minutes(1));
    EXPECT_THAT(Heard(), ElementsAre("OnGusetLoginFail 1 false"));
}

TEST_F(LoginTest, TheBaseServerDeniesOrIsReachedOnARetry) {
    // Applies to one registration only; the denied permission's number, 8, is what the scripts
    // hear.
    Platform().base.DenyNextRegistration(BrelLegacy::PERMISSION_TYPE_USER_FULL);
    EXPECT_THAT(HeardAfter(LoginScript()), ElementsAre("OnAccessDenied 8 false"));

    EXPECT_THAT(HeardWhileTheBaseStalls(LoginScript()), ElementsAre("OnConnectFailed"));
    Platform().base.SetFault(desktop::FrameServer::Fault::None);
    // No second login is started here: the client keeps retrying after it reported the failure,
    // and gets through once the stall is lifted.
    EXPECT_TRUE(StepWhileWaiting([] { return Net().IsConnected(); }));
}

TEST_F(LoginTest, ANewLoginEndsTheRetriesOfAnEarlierOne) {
    ASSERT_THAT(HeardWhileTheBaseStalls(LoginScript()), ElementsAre("OnConnectFailed"));
    // Holding the pointer keeps the old client observable after the component has moved on to a
    // new one.
    const auto retrying = Net().GetUserClient();
    ASSERT_TRUE(retrying->IsConnecting());

    // The base server is still stalling, so this refusal has to come from the login server. Even a
    // login that fails must stop the earlier client's retries.
    EXPECT_THAT(HeardAfter(LoginScript("wrong")), ElementsAre("OnAccessDenied 4 false"));
    EXPECT_TRUE(StepWhileWaiting([&] { return retrying->IsDisconnected(); }));
}

TEST_F(LoginTest, TheScriptsReachTheActivity) {
    EXPECT_EQ(Show("net:HaveAndroidPermission()"), "true");
    Run("net:OpenAppSettings() net:OpenFiveStarRecommand() net:ShareToLine(nil, 7)");
    EXPECT_EQ(Java().CallsTo("OPEN_APP_SETTINGS").size(), 1U);
    EXPECT_EQ(Java().CallsTo("OpenFiveStarRecommand").size(), 1U);
    // Java receives strings: nil arrives as an empty one and the number 7 as "7".
    EXPECT_EQ(Java().CallsTo("ShareMsg").at(0).arguments, (std::vector<java::Value>{"", "7"}));
}

TEST_F(LoginTest, AnIncompleteCallbackTableLeavesNoneRegistered) {
    // The table does contain the callback that ReStartASETLogin would report to, so silence shows
    // that the table was refused as a whole and that the earlier callbacks are gone too.
    Run("net:RegisterCallback({ OnConnected = Hear, OnASETLoginFail = Hear })");
    EXPECT_THAT(HeardAfter("net:ReStartASETLogin()", 0), IsEmpty());
}

TEST_F(LoginTest, AReportOfTheLibraryIsNotOverwrittenByTheMachine) {
    Run(LoginScript());
    ASSERT_TRUE(StepWhileWaiting([] { return Net().GetState() == NetComp::STATE_CONNECTED; }));
    // Reports the loss between two frames, as the library may do. The next frame must not put the
    // state machine's own idea of the state over it.
    static_cast<Brel2::IUserClientCallbacks&>(Net()).OnDisconnected();
    Run("net:ClearLastLoginType()");
    StepFrames();
    EXPECT_EQ(Net().GetState(), NetComp::STATE_DISCONNECTED);
}

TEST_F(LoginTest, ObserversHearOfTheConnectionEvenIfTheyStartLate) {
    SignIn();
    // The connection was made before the observer existed, so it has to be told on starting.
    StartObserver();
    EXPECT_THAT(Heard(), ElementsAre("observer connected"));

    Platform().base.LogOutAll();
    EXPECT_THAT(Heard(), ElementsAre("observer disconnected 3"));
    EXPECT_EQ(Show("net:GetDisconnectReason()"), "3");
    EXPECT_EQ(Java().CallsTo("OnDisconnected").size(), 1U);

    // Two lines are awaited, and their order is fixed: the scripts' callback comes before the
    // observers.
    EXPECT_THAT(HeardAfter("net:StartAutoLogin()", 2), ElementsAre("OnConnected", "observer connected"));
    ReturnToLoginScene();
    // Leaving the lobby is no fault of the connection, so the reason is -1, and the user client is
    // released.
    EXPECT_THAT(Heard(), ElementsAre("observer disconnected -1"));
    EXPECT_EQ(Net().GetUserClient(), nullptr);
    EXPECT_TRUE(BecomesOffline());
}

TEST_F(LoginTest, AReplacedUserClientIsReleasedWithItsServiceClients) {
    SignIn();
    // Weak pointers let the test see both objects go without keeping them alive itself.
    const std::weak_ptr first = Net().GetUserClient();
    const std::weak_ptr service = first.lock()->CreateServiceClient(Brel2::ServiceType::Message);

    lua::Globals().Set("code", Accounts::LoginCode(PlatformServers::kMobileUser));
    // Unlike the starts tried in AnAccountSignsInAndTheScriptsSeeTheUser, this one goes ahead
    // while signed in and replaces the session.
    EXPECT_THAT(HeardAfter("net:StartMobileLogin(code, '0912', 'pin')"), ElementsAre("OnConnected"));

    EXPECT_TRUE(StepWhileWaiting([&] { return first.expired() && service.expired(); }));
    EXPECT_TRUE(StepWhileWaiting([&] { return Platform().base.OnlineAccounts() == Lines{"mobile"}; }));
    EXPECT_TRUE(Net().IsConnected());
}

TEST_F(LoginTest, StoppingSignsOut) {
    SignIn();
    StopComponents({NetComp::kId});
    EXPECT_TRUE(BecomesOffline());
    EXPECT_EQ(Show("Tavrin.GetNetComp()"), "nil");
}

TEST_F(LoginTest, ThemeQueriesShareOneAnswer) {
    Run("net:FindThemes(Hear)");  // too early to be answered
    // Held before signing in, so that the login's own query and the one shared by the scripts are
    // both pending when the answers are released.
    Platform().base.HoldAnswers(true);
    SignIn();

    Run(R"(net:FindThemes(function(themes)
               Hear(themes[2].themeName, themes[2].themeTitle, themes[2].maxPlayers, themes[2].customStatus)
               net:FindThemes(Hear)
           end)
           net:FindThemes(function(themes) Hear(#themes, themes[1].customStatus) end))");
    const auto queries = [&] { return Platform().base.Received<Brel2::Protocol::FindThemes>().size(); };
    ASSERT_TRUE(StepWhileWaiting([&] { return queries() >= 2; }));
    Platform().base.HoldAnswers(false);

    EXPECT_THAT(Heard(2), ElementsAre(R"(Expert Deep Trench 100 {"minBet":100})", "2 {}"));
    EXPECT_EQ(queries(), 2U);  // the login's own, and the scripts'

    // Answered, so asking again makes a query of its own. What is heard may be the answer to the first callback's own
    // question, so the new query may still be on its way.
    EXPECT_THAT(HeardAfter("net:FindThemes(function(themes) Hear(#themes) end)"), ElementsAre("2"));
    EXPECT_TRUE(StepWhileWaiting([&] { return queries() == 3U; })) << queries();
}

TEST_F(LoginTest, LoginCodeQueriesShareOneAnswerAndDoNotOutliveTheirClient) {
    // The lambda keeps only the pointer, which is enough for string literals.
    const auto hear = [](const char* who) {
        return [who](const std::string& code) { lua::Global("Hear")(who, !code.empty()); };
    };
    const auto queries = [&] { return Platform().base.Received<Brel2::Protocol::QueryLoginCode>().size(); };
    SignIn();
    Platform().base.HoldAnswers(true);
    Net().QueryLcEncode(hear("unanswered"));
    ASSERT_TRUE(StepWhileWaiting([&] { return queries() == 1; }));
    // The held query belongs to the client lost here. Its callback must not run after the next
    // sign-in, so "unanswered" is never heard.
    DropConnection();
    Platform().base.HoldAnswers(false);
    SignIn();

    Net().QueryLcEncode(hear("first"));
    // While a query is pending, a second native callback is discarded, but a script's callback
    // joins in. One query therefore answers both "first" and "script", making two in all with the
    // lost one.
    Net().QueryLcEncode(hear("dropped"));
    EXPECT_THAT(HeardAfter("net:ReqLcCode(function(code) Hear('script', code ~= '') end)", 2),
                ElementsAre("first true", "script true"));
    EXPECT_EQ(queries(), 2U);
}

}  // namespace
}  // namespace Tavrin
