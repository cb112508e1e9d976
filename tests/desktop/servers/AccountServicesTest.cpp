// What the platform's HTTP services take as a sign-in's proof, and what they make of text that is not UTF-8.
#include <boost/algorithm/hex.hpp>
#include <gmock/gmock.h>

#include "Brel2/Protocol/Messages.h"
#include "Kelmar/Exception.h"
#include "Kelmar/TextEncoding.h"
#include "desktop/servers/AccountService.h"
#include "desktop/servers/AvatarService.h"
#include "desktop/servers/ClientSettings.h"
#include "desktop/servers/IdentityService.h"
#include "desktop/servers/ProductService.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Settings.h"
#include "tests/support/RawHttp.h"
#include "tests/support/TempFolder.h"

namespace desktop {
namespace {

using testing::HasSubstr;

// The whole body of an accepted registration, so it is compared for equality. A refusal carries
// STATE 1 and, where a test asks for the cause, a MESSAGE behind it, so refusals are matched by
// substring.
constexpr char kAccepted[] = "<RESULT><STATE>0</STATE></RESULT>";
// Starts with "&" because it follows a code in the query. Its own "?" and "&" are percent-encoded
// so that they stay inside "re", which decodes to /pay?currency=TWD&amount=30.00&prize=coins-3000;
// an accepted purchase must raise the balance by those 3000 coins.
constexpr char kPurchase[] = "&re=%2fpay%3fcurrency%3dTWD%26amount%3d30.00%26prize%3dcoins-3000";

class AccountServicesTest : public testing::Test {
protected:
    // The members are built before this body runs, so the servers and the HTTP server exist when
    // the folder is set and the routes are added. The account, avatar and product services get the
    // same accounts that the tests read through Player().
    AccountServicesTest() {
        morva::FileUtils::getInstance()->setWritablePath(m_folder.Path());
        ServeAccounts(m_http, m_platform, m_settings, m_facebook);
        ServeAvatars(m_http, m_settings, m_platform.accounts);
        ServeProducts(m_http, m_settings, m_platform);
        ServeIdentity(m_http, m_settings);
    }

    test::RawReply Post(const std::string& target, const std::string& body = {}) {
        return test::SendHttp(m_http.Port(), "POST", target, body);
    }

    // Looks the account up anew at each call, so a test sees what the last request left behind.
    // value() throws if the player is missing.
    [[nodiscard]] const Account Player() const { return m_platform.accounts.Find(PlatformServers::kPlayer).value(); }
    [[nodiscard]] std::string Nickname() const { return Kelmar::NarrowString(Player().profile.nickname); }
    [[nodiscard]] int Coins() const { return Player().credit.GetBalance(Brel2::CurrencyType::Coin); }

    const test::TempFolder m_folder;
    PlatformServers m_platform;
    ClientSettings m_settings;
    const FacebookStandIn m_facebook;
    // Declared last and so destroyed first, before the accounts, the settings and the Facebook
    // tokens that its services were given.
    HttpServer m_http;
};

// Only the user to whom Facebook issued a token is checked, and only a check's own cookie registers that user.
TEST_F(AccountServicesTest, AFacebookSignInTakesOnlyATokenThatFacebookIssuedAndTheCookieOfItsCheck) {
    const std::string user = "100042";
    // Puts both values into the query as they are, without escaping, so they must hold no
    // character that a query treats specially.
    const auto check = [&](const std::string& who, const std::string& token) {
        return test::SendHttp(m_http.Port(), "GET",
                              std::string(kFacebookCheckPath) + "?user=" + who + "&token=" + token);
    };
    // A second issuer of the same type in the same process. Its token for the same user must be
    // refused, so a token counts only with the object that issued it.
    const FacebookStandIn anotherRun;
    // The rows with a real token spoil one thing each: the user it was issued for, the issuer, or
    // the user who presents it.
    const struct {
        const char* name;
        std::string user;
        std::string token;
    } refused[] = {
        {"any text", user, "sample-access-token"},
        {"none", user, ""},
        {"another user's", user, m_facebook.IssueToken("100043")},
        {"of another run", user, anotherRun.IssueToken(user)},
        {"for another user", "100043", m_facebook.IssueToken(user)},
    };
    for (const auto& test : refused) {
        const test::RawReply reply = check(test.user, test.token);
        EXPECT_EQ(reply.body, "-99") << test.name;
        // A refused check must hand out no cookie, since the cookie is what registers the user
        // afterwards.
        EXPECT_EQ(reply.setCookie, "") << test.name;
    }

    const test::RawReply checked = check(user, m_facebook.IssueToken(user));
    EXPECT_EQ(checked.body, "0") << "a new user";
    ASSERT_THAT(checked.setCookie, testing::StartsWith("facebook=" + user + ":"));
    // LoginCode is static and works from the name, so the expected code is known before the user
    // is registered.
    const std::string code = Accounts::LoginCode(PlatformServers::kFacebookUser);
    const auto registers = [&](const std::string& cookie) {
        return test::SendHttp(m_http.Port(), "GET", kFacebookRegisterPath, {}, cookie).body;
    };
    // No cookie, one that names no user, one with a token in place of the check's own code, and a
    // real code moved to another user. find(':') keeps the colon, so the last reads
    // "facebook=100043:" and then the code issued to 100042.
    for (const std::string& forged :
         {std::string(), std::string("facebook=checked"), "facebook=" + user + ":" + m_facebook.IssueToken(user),
          "B=2; facebook=100043" + checked.setCookie.substr(checked.setCookie.find(':'))}) {
        EXPECT_THAT(registers(forged), HasSubstr("has not been checked")) << forged;
    }
    // Still "0" after the refused cookies, so none of them registered the user. Once registered,
    // the same check answers the login code instead.
    EXPECT_EQ(check(user, m_facebook.IssueToken(user)).body, "0") << "not yet registered";
    // The cookie stands between another one and a closing semicolon, so it must be found by its
    // name and not by its place.
    EXPECT_EQ(registers("B=2; " + checked.setCookie + ";"), "<RESULT><LC>" + code + "</LC></RESULT>");
    EXPECT_EQ(check(user, m_facebook.IssueToken(user)).body, code);
}

TEST_F(AccountServicesTest, AnAccountChangesOnlyForALoginCodeThatThePlatformIssued) {
    // A code that could be worked out from the name alone: a prefix and the name in hex, filled up
    // with zeros to 66 characters.
    std::string nameCode = "02" + boost::algorithm::hex(std::string(PlatformServers::kPlayer));
    nameCode.resize(2 + 64, '0');
    std::string altered = Accounts::LoginCode(PlatformServers::kPlayer);
    // Changes the last character whatever it was: a '0' becomes '1' and anything else becomes '0',
    // so the result differs from the issued code in one place.
    altered.back() = altered.back() == '0' ? '1' : '0';
    const std::string id = std::to_string(Player().profile.accountId);
    for (const std::string& forged : {nameCode, altered, "1" + altered.substr(1), std::string()}) {
        SCOPED_TRACE(forged);
        // The nickname service refuses within its XML body, while the bank and avatar services
        // below refuse by HTTP status.
        EXPECT_THAT(Post(kRegisterNicknamePath + ("?code=" + forged), "f_strNickname=Thief").body,
                    HasSubstr("<STATE>1</STATE>"));
        EXPECT_EQ(Post(kBankPagePath + ("?lc=" + forged) + kPurchase).status, 403);
        EXPECT_EQ(Post(kAvatarUploadPath, "accountId=" + id + "&lc=" + forged + "&image=89504e47").status, 403);
    }
    // The replies alone would not show that nothing changed, so the account itself is read as
    // well.
    EXPECT_EQ(Nickname(), "Player One");
    EXPECT_EQ(Coins(), Accounts::kStartingCoins);

    const std::string code = Accounts::LoginCode(PlatformServers::kPlayer);
    EXPECT_EQ(Post(kRegisterNicknamePath + ("?code=" + code), "f_strNickname=Owner").body, kAccepted);
    EXPECT_EQ(Nickname(), "Owner");
    EXPECT_EQ(
        Post(kBankPagePath + ("?lc=" + m_platform.accounts.IssuePurchaseCode(PlatformServers::kPlayer)) + kPurchase)
            .status,
        200);
    EXPECT_EQ(Coins(), Accounts::kStartingCoins + 3'000);
    EXPECT_EQ(Post(kAvatarUploadPath, "accountId=" + id + "&lc=" + code + "&image=89504e47").status, 200);
}

TEST_F(AccountServicesTest, TextThatIsNotUtf8IsRefusedAndTheServerGoesOn) {
    const std::string code = Accounts::LoginCode(PlatformServers::kPlayer);
    // The byte FF occurs nowhere in UTF-8. The C3 of the next request opens a two-byte sequence
    // that never ends.
    EXPECT_THAT(Post(kRegisterNicknamePath + ("?code=" + code), "f_strNickname=%FF").body,
                HasSubstr("<STATE>1</STATE><MESSAGE>The nickname must be UTF-8 text"));
    EXPECT_THAT(Post(kRegisterMemberPath, "f_strID=%C3&f_strPasswordTemp=pw&f_strPasswordTempCheck=pw").body,
                HasSubstr("<STATE>1</STATE>"));
    EXPECT_FALSE(m_platform.accounts.Find("\xC3"));
    // The second text begins with a valid letter, so looking at the first byte is not enough; C0
    // AF is an overlong form that UTF-8 forbids. The bytes go into the JSON raw, not escaped.
    for (const std::string& installation : {std::string("\xFF"), std::string("a\xC0\xAF")}) {
        EXPECT_THAT(Post(kBindPath, R"({"DeviceStorageInstallationID":")" + installation + R"("})").body,
                    HasSubstr(R"({"status":"error")"));
        EXPECT_THAT(Post(kLoginCodePath, R"({"S_TOKEN":"session-)" + installation + R"("})").body,
                    HasSubstr(R"({"WI":"Failed")"));
    }
    EXPECT_THAT(
        test::SendHttp(m_http.Port(), "GET", kSessionTokenPath + std::string("?device-storage-installation=%FF")).body,
        HasSubstr(R"({"status":"error")"));
    EXPECT_EQ(Nickname(), "Player One");
    // The three bytes encode one character. The same code works after the refusals, so they
    // neither used it up nor stopped the server.
    EXPECT_EQ(Post(kRegisterNicknamePath + ("?code=" + code), "f_strNickname=%E9%AD%9A").body, kAccepted);
    EXPECT_EQ(Nickname(), "魚");
}

// A registration hears why it is refused: a password that a login cannot carry, which would never sign in and only
// swell the store, a name that is taken, or a store that keeps no more accounts.
TEST_F(AccountServicesTest, ARegistrationIsRefusedWithItsCause) {
    // Exactly at the limit, so this password is accepted below and one byte more is refused.
    const std::string longest(Brel2::Protocol::kMaxPasswordLength, 'p');
    const auto registration = [](const std::string& name, const std::string& password) {
        return "f_strID=" + name + "&f_strPasswordTemp=" + password + "&f_strPasswordTempCheck=" + password;
    };
    EXPECT_THAT(Post(kRegisterMemberPath, registration("mallory", longest + "p")).body,
                HasSubstr("<STATE>1</STATE><MESSAGE>A password has at most 14 bytes"));
    EXPECT_THAT(Post(kRegisterMemberPath, registration("mallory", std::string(1 << 20, 'p'))).body,
                HasSubstr("<STATE>1</STATE>"));
    EXPECT_FALSE(m_platform.accounts.Find("mallory"));
    EXPECT_EQ(Post(kRegisterMemberPath, registration("mallory", longest)).body, kAccepted);
    EXPECT_EQ(m_platform.accounts.Find("mallory")->password, longest);
    // Differs from the stored name only in case, and still counts as taken.
    EXPECT_THAT(Post(kRegisterMemberPath, registration("Mallory", "pw")).body,
                HasSubstr("<STATE>1</STATE><MESSAGE>The name is taken"));
    // The running store follows the new limit. It already holds more than one account, the player
    // and mallory among them, so the message's count is matched as digits.
    morva::Settings::set(Accounts::kMaxAccountsSetting, "1");
    EXPECT_THAT(
        Post(kRegisterMemberPath, registration("trudy", "pw")).body,
        testing::MatchesRegex(".*<STATE>1</STATE><MESSAGE>The store holds [0-9]+ accounts, the most that it keeps.*"));
    morva::Settings::reset();
    EXPECT_FALSE(m_platform.accounts.Find("trudy"));
}

// One that the lobby's Profile cannot carry would keep the account from signing in.
TEST_F(AccountServicesTest, ANicknameTooLongForTheProfileIsRefused) {
    const std::string code = Accounts::LoginCode(PlatformServers::kPlayer);
    // The bound lies somewhere between the 1,000 letters that are accepted below and these 40,000.
    EXPECT_THAT(Post(kRegisterNicknamePath + ("?code=" + code), "f_strNickname=" + std::string(40'000, 'a')).body,
                HasSubstr("<STATE>1</STATE><MESSAGE>The nickname is too long"));
    EXPECT_EQ(Nickname(), "Player One");
    // Encodes the account as the refusal left it, since a nickname that had slipped in would show
    // here as an exception.
    EXPECT_NO_THROW((void)Brel2::Protocol::Encode(Brel2::Protocol::Profile{Player().profile, Player().status}));
    EXPECT_EQ(Post(kRegisterNicknamePath + ("?code=" + code), "f_strNickname=" + std::string(1'000, 'a')).body,
              kAccepted);
}

// Throws two kinds of exception, the engine's own and a standard one. Both must end as status 500,
// and the third request shows that the same server still answers.
TEST(HttpServerTest, AHandlerThatThrowsFailsItsRequestAndNothingElse) {
    HttpServer server;
    server.Route("/throws", [](const HttpServer::Request&) -> HttpServer::Response {
        throw Kelmar::Exception("Apply", Kelmar::Exception::kInvalidOperation);
    });
    server.Route("/fails",
                 [](const HttpServer::Request&) -> HttpServer::Response { throw std::runtime_error("no such thing"); });
    server.Answer("/answers", {.body = "here"});
    EXPECT_EQ(test::SendHttp(server.Port(), "POST", "/throws").status, 500);
    EXPECT_EQ(test::SendHttp(server.Port(), "GET", "/fails").status, 500);
    EXPECT_EQ(test::SendHttp(server.Port(), "GET", "/answers").body, "here");
}

}  // namespace
}  // namespace desktop
