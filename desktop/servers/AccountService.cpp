/*
 * Answers the web requests that register a member, set a nickname and sign a Facebook user in, and
 * supplies the client settings with the addresses to call. The member and nickname handlers check
 * the fields first and change the account store last, turning a store failure into a refusal. The
 * Facebook check and registration are tied by a cookie, and share one flag that tells whether the
 * user has registered.
 */
#include "desktop/servers/AccountService.h"

#include <cctype>

#include "Brel2/Protocol/Messages.h"
#include "Kelmar/Exception.h"
#include "Kelmar/TextEncoding.h"
#include "Tavrin/device/SettingXML.h"
#include "platform/crypto/Digest.h"
#include "platform/engine/Log.h"

namespace desktop {
namespace {

using Request = HttpServer::Request;
using Response = HttpServer::Response;
using Tavrin::SettingXML;

// Holds the equals sign too, so that a cookie whose name merely begins with the same letters does
// not match.
constexpr std::string_view kFacebookCookie = "facebook=";
constexpr char kUncheckedToken[] = "-99";
constexpr char kSuggestedNickname[] = "幸運魚";

Response Accept() {
    return {.body = "<RESULT><STATE>0</STATE></RESULT>"};
}

Response Refuse(const std::string& message) {
    return {.body = "<RESULT><STATE>1</STATE><MESSAGE>" + message + "</MESSAGE></RESULT>"};
}

Response RegisterMember(PlatformServers& platform, const Request& request) {
    const std::string name = request.Field("f_strID");
    const std::string password = request.Field("f_strPasswordTemp");
    if (name.empty() || password.empty()) {
        return Refuse("An account needs a name and a password");
    }
    // The conversion serves as a test of the encoding; the account is added with the bytes as they
    // came.
    if (!Kelmar::TryWidenString(name) || !Kelmar::TryWidenString(password)) {
        return Refuse("The name and the password must be UTF-8 text");
    }
    if (password != request.Field("f_strPasswordTempCheck")) {
        return Refuse("The passwords differ");
    }
    // One that a login cannot carry would never sign in, and would only swell the store that every change rewrites.
    if (password.size() > Brel2::Protocol::kMaxPasswordLength) {
        return Refuse(morva::formatText("A password has at most %zu bytes", Brel2::Protocol::kMaxPasswordLength));
    }
    // Adding fails in two ways: a broken rule returns false and fills in the refusal, while a
    // store that cannot be written throws.
    try {
        std::string refusal;
        if (platform.accounts.Add(name, password, L"", &refusal)) {
            return Accept();
        }
        // The rules' cause, as a sentence of its own.
        if (!refusal.empty()) {
            // The cast to unsigned char is needed because toupper is undefined for a negative
            // char, which a byte beyond ASCII may be. "the name is taken" would become "The name
            // is taken".
            refusal.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(refusal.front())));
        }
        return Refuse(refusal);
    } catch (const StoreError&) {
        return Refuse("The account cannot be stored now");
    }
}

// The base server sends the nickname in the account's Profile, which one frame carries.
bool FitsProfile(const Account& account, const std::wstring& nickname) {
    // Encoded for the exception alone, and the result is dropped. The account's status is part of
    // the message, so it takes room in the frame beside the nickname.
    try {
        (void)Brel2::Protocol::Encode(Brel2::Protocol::Profile{{account.profile.accountId, nickname}, account.status});
        return true;
    } catch (const Kelmar::Exception&) {
        return false;
    }
}

// Only the holder of the account's login code, which the platform issued, names it.
Response RegisterNickname(PlatformServers& platform, const Request& request) {
    const std::string name = platform.accounts.NameOfLoginCode(request.Field("code"));
    if (name.empty()) {
        return Refuse("The login code is unknown");
    }
    const std::optional<std::wstring> nickname = Kelmar::TryWidenString(request.Field("f_strNickname"));
    if (!nickname) {
        return Refuse("The nickname must be UTF-8 text");
    }
    // When no account is found the length test is skipped, and the update below returns false and
    // gives the refusal.
    const std::optional<Account> account = platform.accounts.Find(name);
    if (account && !FitsProfile(*account, *nickname)) {
        return Refuse("The nickname is too long");
    }
    try {
        if (!platform.accounts.Update(name, [&](Account& stored) { stored.profile.nickname = *nickname; })) {
            return Refuse("The login code is unknown");
        }
    } catch (const StoreError&) {
        return Refuse("The nickname cannot be stored now");
    }
    // Comes after the update, so a nickname that was refused or could not be stored never causes a
    // refresh.
    platform.base.Refresh(name);
    return Accept();
}

// The value of that cookie among the request's, or empty.
std::string CookieOf(const Request& request, std::string_view prefix) {
    const auto header = request.headers.find("cookie");
    std::string_view cookies = header == request.headers.end() ? std::string_view() : header->second;
    while (!cookies.empty()) {
        // Without a further semicolon the rest is the last cookie. For "a=1; facebook=u:t" the
        // first end is 3, so "a=1" is compared and four characters go; the next round drops the
        // leading space and returns "u:t".
        const std::size_t end = std::min(cookies.find(';'), cookies.size());
        std::string_view cookie = cookies.substr(0, end);
        // A piece of nothing but spaces has no such position, and the minimum then leaves it
        // empty.
        cookie.remove_prefix(std::min(cookie.find_first_not_of(' '), cookie.size()));
        if (cookie.starts_with(prefix)) {
            return std::string(cookie.substr(prefix.size()));
        }
        // After the last cookie, end + 1 lies past the end, and removing more than the view holds
        // is undefined.
        cookies.remove_prefix(std::min(end + 1, cookies.size()));
    }
    return {};
}

void ServeFacebook(HttpServer& server, const FacebookStandIn& facebook) {
    // Shared by the handlers of both routes, which outlive this function. It is one flag for the
    // whole server, held in memory, so a new process starts with the user unregistered.
    const auto isRegistered = std::make_shared<bool>(false);
    // At each answer, for the key may be unreadable for a moment.
    const auto code = [] { return Accounts::LoginCode(PlatformServers::kFacebookUser); };
    // The cookie of a check is itself a token of the stand-in, for a name that no Facebook user has.
    const auto proofOfCheck = [&facebook](const std::string& user) { return facebook.IssueToken("checked " + user); };
    server.Route(kFacebookCheckPath, [=, &facebook](const Request& request) -> Response {
        const std::string user = request.Field("user");
        if (!facebook.IsTokenOf(user, request.Field("token"))) {
            return {.body = kUncheckedToken};
        }
        // The cookie reads "facebook=USER:PROOF", which the registration takes apart again.
        const std::string cookie = std::string(kFacebookCookie) + user + ":" + proofOfCheck(user);
        return {.body = *isRegistered ? code() : "0", .headers = {{"Set-Cookie", cookie}}};
    });
    server.Route(kFacebookRegisterPath, [=](const Request& request) -> Response {
        const std::string cookie = CookieOf(request, kFacebookCookie);
        // Splitting at the last colon lets the user's name hold colons, but needs a proof without
        // any.
        const std::size_t colon = cookie.rfind(':');
        // The missing colon is tested first, since npos + 1 wraps to 0 and the whole cookie would
        // pass for the proof. The expected proof is issued again rather than remembered, so a name
        // must get the same token each time. The comparison's duration does not tell how much of
        // the proof matched.
        if (colon == std::string::npos ||
            !morva::equalInConstantTime(cookie.substr(colon + 1), proofOfCheck(cookie.substr(0, colon)))) {
            return Refuse("The authorisation has not been checked");
        }
        // The code is made before the flag is set, so if that throws, the user still counts as
        // new.
        const std::string answer = "<RESULT><LC>" + code() + "</LC></RESULT>";
        *isRegistered = true;
        return {.body = answer};
    });
    server.Answer(kFacebookCountPath, {});
}

}  // namespace

void ServeAccounts(HttpServer& server, PlatformServers& platform, ClientSettings& settings,
                   const FacebookStandIn& facebook) {
    // Without std::ref the binding would try to hold a copy of the platform. With it, the platform
    // must outlive the routes.
    server.Route(kRegisterMemberPath, std::bind_front(&RegisterMember, std::ref(platform)));
    server.Route(kRegisterNicknamePath, std::bind_front(&RegisterNickname, std::ref(platform)));
    // The text is put together and converted once, when the route is added, so every request gets
    // the same nickname.
    server.Answer(kRandomNicknamePath,
                  {.body = Kelmar::ConvertString(R"({"strNickname":")" + std::string(kSuggestedNickname) + R"("})",
                                                 Kelmar::TextEncodingType::Big5, Kelmar::TextEncodingType::Utf8)});
    ServeFacebook(server, facebook);

    // The ports are read once, here, so both servers must have theirs by now. The %s marks stay in
    // the supplied text for its reader to fill in, and the names "code", "user" and "token" before
    // them must match the fields that the handlers read.
    const std::pair<const char*, std::string> addresses[] = {
        {SettingXML::TAG_LOGIN_IP, PlatformServers::kAddress},
        {SettingXML::TAG_LOGIN_PORT, std::to_string(platform.login.Port())},
        {SettingXML::TAG_INIT_GAME_NAME, PlatformServers::kGameName},
        {SettingXML::TAG_VERIFY_IP_1, PlatformServers::kAddress},
        {SettingXML::TAG_VERIFY_IP_2, PlatformServers::kAddress},
        {SettingXML::TAG_VERIFY_PORT, std::to_string(platform.verify.Port())},
        {SettingXML::TAG_REFER_URL, server.Url("/join")},
        {SettingXML::TAG_REGISTER_URL, server.Url(kRegisterMemberPath)},
        {SettingXML::TAG_NICKNAME_REFER_URL, server.Url("/profile")},
        {SettingXML::TAG_NICKNAME_REGISTER_URL, server.Url(kRegisterNicknamePath) + "?code=%s"},
        {SettingXML::TAG_RANDOM_NICKNAME_URL, server.Url(kRandomNicknamePath)},
        {SettingXML::TAG_FB_AUTH_CHECK,
         server.Url(kFacebookCheckPath) + "?app=%s&user=%s&token=%s&device=%s&appStorage=%s&deviceStorage=%s"},
        {SettingXML::TAG_FB_REGISTER_RUL, server.Url(kFacebookRegisterPath) + "?area=TW"},
        {SettingXML::TAG_FB_REGISTER_COUNT_RUL, server.Url(kFacebookCountPath)},
    };
    for (const auto& [tag, address] : addresses) {
        settings.Supply(tag, address);
    }
}

}  // namespace desktop
