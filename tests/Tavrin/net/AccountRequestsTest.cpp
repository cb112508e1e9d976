/*
 * Runs the account requests that scripts make through net: registering a member, choosing a
 * nickname, the Facebook login with its check and registration, and the friends, invitation and
 * wall calls. Each test arranges the answers of the desktop HTTP server, runs a script and
 * compares the callbacks heard. It then looks at the other side, at the recorded requests, the
 * Java calls or the reported events.
 */
#include <gmock/gmock.h>

#include "Tavrin/bridge/FacebookCross.h"
#include "Tavrin/net/SavedLogin.h"
#include "desktop/java/FacebookJava.h"
#include "desktop/servers/AccountService.h"
#include "tests/support/LobbyTest.h"
#include "tests/support/RawHttp.h"

namespace Tavrin {
namespace {

using Response = desktop::HttpServer::Response;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

// The password holds & and =, which would split the form's fields if they were sent unescaped.
constexpr char kRegisterMember[] = "net:RegisterMember('ann', 'a&b=c', 'a&b=c', 'ann@example.com', 'g', '7', listener)";

class AccountRequestsTest : public test::LobbyTest {
protected:
    AccountRequestsTest() { StartLobby(); }
};

TEST_F(AccountRequestsTest, ANewMemberSignsInAndTakesTheSuggestedNickname) {
    EXPECT_THAT(HeardAfter(kRegisterMember), ElementsAre("OnRegisterReponse 0 "));
    const auto form = Http().RequestsTo(desktop::kRegisterMemberPath).at(0);
    // The fields go out sorted by name, not in the order of the script's arguments. In the values
    // & becomes %26, = becomes %3D and @ becomes %40.
    EXPECT_EQ(form.body,
              "f_bConsent=true&f_strAreaCode=TW&f_strGuid=g&f_strID=ann&f_strPasswordTemp=a%26b%3Dc&"
              "f_strPasswordTempCheck=a%26b%3Dc&f_strRegisterCode=7&f_strRegisterEMail=ann%40example.com");
    EXPECT_EQ(form.headers.at("referer"), Http().Url("/join"));
    EXPECT_THAT(HeardAfter(kRegisterMember), ElementsAre("OnRegisterReponse 1 The name is taken"));

    EXPECT_THAT(HeardAfter("net:StartLoginByAccount('ann', 'a&b=c', '0')"), ElementsAre("OnConnected"));
    EXPECT_THAT(HeardAfter("net:RequestRandomNickname(listener)"),
                ElementsAre("OnRegisterRandomNicknameReponse 0 幸運魚"));
    EXPECT_THAT(HeardAfter("net:RegisterNickname(-2, '幸運魚', listener)"),
                ElementsAre("OnRegisterNicknameReponse 0 "));
    EXPECT_EQ(Http().RequestsTo(desktop::kRegisterNicknamePath).at(0).Field("f_nAvatraNo"), "-2");
    // The new nickname reaches the client after the callback, so it is waited for.
    EXPECT_TRUE(StepWhileWaiting([] { return Show("net:GetNickname()") == "幸運魚"; }));
}

TEST_F(AccountRequestsTest, EveryFailureReachesTheCallback) {
    for (const char* body : {"", "no XML", "<R/>"}) {
        // Even well-formed XML without a result counts as a failure. All three bodies give -1 with
        // an empty text, while the HTTP error below brings a text of its own.
        Http().Answer(desktop::kRegisterMemberPath, {.body = body});
        EXPECT_THAT(HeardAfter(kRegisterMember), ElementsAre("OnRegisterReponse -1 ")) << body;
    }
    for (const char* body : {"", "{}", "\xFF\xFF"}) {
        Http().Answer(desktop::kRandomNicknamePath, {.body = body});
        EXPECT_THAT(HeardAfter("net:RequestRandomNickname(listener)"),
                    ElementsAre("OnRegisterRandomNicknameReponse -1 "));
    }

    Http().Answer(desktop::kRegisterMemberPath, {.status = 500});
    EXPECT_THAT(HeardAfter(kRegisterMember), ElementsAre(testing::MatchesRegex("OnRegisterReponse -1 .+")));

    // Shared by two cases that fail before anything is sent: no login yet, and no address for the
    // request.
    const auto failure = ElementsAre(StartsWith("OnRegisterNicknameReponse -1 cannot send"));
    EXPECT_THAT(HeardAfter("net:RegisterNickname(1, 'before any login', listener)"), failure);
    SignIn();
    SetSetting("nicknameRegister", "");
    EXPECT_THAT(HeardAfter("net:RegisterNickname(1, 'without an address', listener)"), failure);
}

TEST_F(AccountRequestsTest, ANewFacebookUserIsRegisteredWithTheCookiesOfTheCheck) {
    AnswerText("getPackageString", "com.kav.QWZ");
    // The app id is looked up under the middle part of the package name answered above, and the
    // check's request carries it as app=77.
    SetSetting("FBIDkav", "77");
    const std::string token = Outside().facebook.IssueToken(desktop::kFacebookUserId);
    // The proof that the platform's own check gives, with a cookie besides.
    const std::string checked =
        test::SendHttp(Http().Port(), "GET", std::string(desktop::kFacebookCheckPath) + "?user=100042&token=" + token)
            .setCookie;
    // For one check only, the user is answered as unknown, which leads to the registration. The
    // two cookies come under differently written header names, and both have to go out with that
    // registration.
    Http().AnswerOnce(desktop::kFacebookCheckPath,
                      {.body = "0", .headers = {{"Set-Cookie", checked}, {"set-cookie", "B=2"}}});

    EXPECT_THAT(HeardAfter("net:StartLoginByFB()"), ElementsAre("OnConnected"));

    EXPECT_THAT(Http().RequestsTo(desktop::kFacebookCheckPath).back().target,
                testing::HasSubstr("?app=77&user=100042&token=" + token + "&device=device-"));
    EXPECT_EQ(Http().RequestsTo(desktop::kFacebookRegisterPath).at(0).headers.at("cookie"), checked + ";B=2;");
    // The login does not wait for the count request, so the queue is emptied before that request
    // is looked for.
    DrainHttpQueue();
    EXPECT_EQ(Http().RequestsTo(desktop::kFacebookCountPath).size(), 1U);
    EXPECT_EQ(Platform().login.Attempts().at(0).transfer.value().testPackage, 1);
    EXPECT_THAT(EventValues("90031"), ElementsAre("0"));
    EXPECT_THAT(EventValues("90033"), ElementsAre("succsee"));
    EXPECT_THAT(EventValues("90035"), ElementsAre("Response Msg()"));

    Run("net:ClearLastLoginType()");
    EXPECT_EQ(FacebookCross::getAccessToken(), "");
}

TEST_F(AccountRequestsTest, EveryFailureOfTheFacebookRoadIsReported) {
    // Gives back a function that sets the answer later, when its case runs. Path and response are
    // captured by copy because the parameters are gone by then.
    const auto answer = [&](const char* path, const Response& response) {
        return [=, this] { Http().Answer(path, response); };
    };
    const struct {
        std::function<void()> arrange;
        const char* event;
        const char* value;
    } failures[] = {
        {answer(desktop::kFacebookRegisterPath, {.body = "<R><X><LC>1</LC></X></R>"}), "90035", "Response Msg()"},
        {answer(desktop::kFacebookRegisterPath, {.body = "<MESSAGE/>"}), "90035", "Response Msg(<MESSAGE/>)"},
        {answer(desktop::kFacebookRegisterPath, {.status = 500}), "90035", "Error Msg("},
        {answer(desktop::kFacebookCheckPath, {.body = "-100"}), "90033", "succsee"},
        {answer(desktop::kFacebookCheckPath, {.status = 500}), "90033", "error"},
        {[&] { SetSetting("facebookAuthCheck", ""); }, "90033", "error"},
        {[&] { Java().Remove("startFacebookLogin"); }, "90032", "0"},
    };
    // Each arrangement stays in force for the cases after it, so their order matters. Registration
    // fails first, while the check still lets the login get that far; then the check fails, and
    // last the Java login that precedes both.
    for (const auto& [arrange, event, value] : failures) {
        arrange();
        // The events are read from the recorded Java calls, so those of the case before must go.
        Java().ClearCalls();
        EXPECT_THAT(HeardAfter("net:StartLoginByFB()"), ElementsAre("OnFacebookLoginError")) << value;
        EXPECT_THAT(EventValues(event), ElementsAre(StartsWith(value)));
    }
    EXPECT_THAT(Platform().login.Attempts(), IsEmpty());
}

TEST_F(AccountRequestsTest, TheBackUpCheckReportsTheLastFailureAndSignsIn) {
    SavedLogin::SaveCredentials(LoginType::Facebook, "fb user", {});
    // The code and the text of this failure are kept and go out with the next check. Escaping
    // works on bytes: & becomes %26 and the lone byte E4 becomes %E4, while ~ stays.
    Net().OnFBLoginResult(false, "4&2", "\xE4~");
    ASSERT_THAT(Heard(), ElementsAre("OnFacebookLoginError"));
    EXPECT_THAT(HeardAfter("net:BackUpRequestFbAuthCheck()"), ElementsAre("OnFacebookLoginError"));

    Http().Answer(desktop::kFacebookCheckPath,
                  {.body = desktop::Accounts::LoginCode(desktop::PlatformServers::kFacebookUser)});
    EXPECT_THAT(HeardAfter("net:BackUpRequestFbAuthCheck()"), ElementsAre("OnConnected"));

    EXPECT_THAT(Http().RequestsTo(desktop::kFacebookCheckPath).at(0).target,
                testing::EndsWith("&q_strLastAccount=fb%20user&q_strLastErrorCode=4%262&q_strLastErrorDesc=%E4~"));
    EXPECT_THAT(EventValues("90034"), ElementsAre("Response (-99)", "Response ()"));
    EXPECT_EQ(Net().GetLoginType(), LoginType::Facebook);
}

TEST_F(AccountRequestsTest, FriendsInvitationsAndPostsAnswerTheirTables) {
    // Before the login the friends request and the empty invitation bring no callback; one would
    // show up beside OnConnected below.
    Run("net:FBFriendsCallback(listener) net:FacebookGetFriends() net:SendFBInviteFriends({})");
    ASSERT_THAT(HeardAfter("net:StartLoginByFB()"), ElementsAre("OnConnected"));

    EXPECT_THAT(HeardAfter("net:FacebookGetFriends()"), ElementsAre("OnFBGetFriendsResult 2"));
    EXPECT_EQ(Show("net:GetFBFriendsForLua()[2].name, net:GetFBFriendsForLua()[2].picUrl"),
              "Finn https://example.com/finn.png");

    // The number 7 in the table is passed to Java as the text "7" and counts as an invited friend.
    EXPECT_THAT(HeardAfter("net:SendFBInviteFriends({ 'Coral', 7 })"), ElementsAre("OnFBInviteFriendsResult 2"));
    EXPECT_EQ(Java().CallsTo("SendFBInviteFriends").at(0).arguments.at(0), java::Value(java::TextArray{"Coral", "7"}));

    EXPECT_THAT(HeardAfter("net:PostToFBWallWithCb(listener, 'a', nil, 'c')"), ElementsAre("OnFBPostWallResult true"));
    // The table passed here has no callback, and the answer goes to the listener given before.
    EXPECT_THAT(HeardAfter("net:PostToFBWallWithCb({}, 'to the earlier table')"),
                ElementsAre("OnFBPostWallResult true"));

    // The login returns false, so the expression goes on to the length: the list that held two
    // friends is empty now.
    EXPECT_EQ(Show("net:StartMobileLogin('', '', '') or #net:GetFBFriendsForLua()"), "0");
}

}  // namespace
}  // namespace Tavrin
