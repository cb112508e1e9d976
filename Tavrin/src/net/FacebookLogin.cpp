// From a Facebook login on the Java side to a platform login code, and that user's friends.
#include <algorithm>
#include <sstream>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/trim.hpp>

#include "Tavrin/bridge/ConfigCross.h"
#include "Tavrin/bridge/FacebookCross.h"
#include "Tavrin/core/BindWeakly.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/http/ResourceManager.h"
#include "Tavrin/net/NetComp.h"
#include "Tavrin/net/SavedLogin.h"
#include "Tavrin/src/net/WebRequest.h"

namespace Tavrin {
namespace {

constexpr char kLoginResultEvent[] = "90031";
constexpr char kLoginFailedEvent[] = "90032";
constexpr char kAuthCheckEvent[] = "90033";
constexpr char kBackUpCheckEvent[] = "90034";
constexpr char kRegisterEvent[] = "90035";

constexpr char kNoAccountYet[] = "0";

bool IsRefusal(const std::string& reply) {
    return reply == "-99" || reply == "-100" || reply == "-101";
}

struct Installation {
    std::string deviceId;
    std::string appStorageId;
    std::string deviceStorageId;
};

Installation GetInstallation() {
    const auto device = GetComp<DeviceUtility>();
    if (!device) {
        return {};
    }
    return {device->GetUUIDFromDevice(), device->GetUUIDFromAppStorage(), device->GetUUIDFromDeviceStorage()};
}

std::string CollectCookies(const std::string& headers) {
    constexpr std::string_view kMarker = "set-cookie:";
    std::string cookies;
    std::istringstream lines(headers);
    for (std::string line; std::getline(lines, line);) {
        if (boost::istarts_with(line, kMarker)) {
            cookies += boost::trim_copy(line.substr(kMarker.size())) + ";";
        }
    }
    return cookies;
}

}  // namespace

void NetComp::OnFBLoginResult(bool succeeded, const std::string& errorCode, const std::string& errorDescription) {
    m_isFacebookLoggedIn = succeeded;
    m_facebookErrorCode = errorCode;
    m_facebookErrorDescription = errorDescription;
    m_state.RequestState(STATE_FB_LOGIN_RESULT);
    SendGameEvent(kLoginResultEvent, "0");
}

void NetComp::OnFBLoginFailed() {
    m_state.RequestState(STATE_FB_LOGIN_ERROR);
    SendGameEvent(kLoginFailedEvent, "0");
}

void NetComp::LogInWithFacebookCode(const std::string& code) {
    m_savedLoginCode = code;
    m_state.RequestState(STATE_FB_LC_LOGIN);
}

std::string NetComp::GetFbAuthCheckUrl() {
    const Installation installation = GetInstallation();
    return FormatSetting(SettingXML::TAG_FB_AUTH_CHECK, ConfigCross::GetFacebookApplicationId(),
                         FacebookCross::getUserId(), FacebookCross::getAccessToken(), installation.deviceId,
                         installation.appStorageId, installation.deviceStorageId);
}

void NetComp::RequestFbAuthCheck() {
    SendWebRequest({.m_url = GetFbAuthCheckUrl(), .m_callback = BindWeakly(this, &NetComp::OnFbAuthCheckResponse)});
    m_state.RequestState(STATE_FB_AUTH_WAIT);
}

void NetComp::OnFbAuthCheckResponse(const morva::HttpResponse& response) {
    if (!response.succeeded || IsRefusal(response.body)) {
        m_state.RequestState(STATE_FB_LOGIN_ERROR);
    } else if (response.body == kNoAccountYet) {
        RequestFbRegister(CollectCookies(response.headers));
    } else {
        LogInWithFacebookCode(response.body);
    }
    // The reports count any reply as a success, under this spelling.
    SendGameEvent(kAuthCheckEvent, response.succeeded ? "succsee" : "error");
}

void NetComp::BackUpRequestFbAuthCheck() {
    const std::string url = GetFbAuthCheckUrl() +
                            "&q_strLastAccount=" + UrlEncodeString(SavedLogin::Account(LoginType::Facebook)) +
                            "&q_strLastErrorCode=" + UrlEncodeString(m_facebookErrorCode) +
                            "&q_strLastErrorDesc=" + UrlEncodeString(m_facebookErrorDescription);
    SendWebRequest({.m_url = url, .m_callback = BindWeakly(this, &NetComp::OnBackUpFbAuthCheckResponse)});
    m_state.RequestState(STATE_FB_AUTH_WAIT);
}

void NetComp::OnBackUpFbAuthCheckResponse(const morva::HttpResponse& response) {
    if (!response.succeeded) {
        m_state.RequestState(STATE_FB_LOGIN_ERROR);
        SendGameEvent(kBackUpCheckEvent, "Error Msg (" + response.error + ")");
    } else if (IsRefusal(response.body)) {
        m_state.RequestState(STATE_FB_LOGIN_ERROR);
        SendGameEvent(kBackUpCheckEvent, "Response (" + response.body + ")");
    } else {
        LogInWithFacebookCode(response.body);
        m_loginType = LoginType::Facebook;
        SendGameEvent(kBackUpCheckEvent, "Response ()");
    }
}

void NetComp::RequestFbRegister(const std::string& cookies) {
    const Installation installation = GetInstallation();
    const std::string url =
        GetSettingTag(SettingXML::TAG_FB_REGISTER_RUL) + "&q_strWebDeviceID=" + installation.deviceId +
        "&q_strWebAppStorageInstallationID=" + installation.appStorageId +
        "&q_strWebDeviceStorageInstallationID=" + installation.deviceStorageId + "&q_nSdkDeviceType=0";
    SendWebRequest({.m_url = url,
                    .m_callback = BindWeakly(this, &NetComp::OnFbRegisterResponse),
                    .m_headers = {RefererHeader(SettingXML::TAG_REFER_URL), "Cookie:" + cookies}});
    m_state.RequestState(STATE_FB_REGISTER_WAIT);
}

void NetComp::OnFbRegisterResponse(const morva::HttpResponse& response) {
    if (!response.succeeded) {
        m_state.RequestState(STATE_FB_LOGIN_ERROR);
        return SendGameEvent(kRegisterEvent, "Error Msg(" + response.error + ")");
    }
    if (response.body.find("<LC>") == std::string::npos) {
        m_state.RequestState(STATE_FB_LOGIN_ERROR);
        return SendGameEvent(kRegisterEvent, "Response Msg(" + response.body + ")");
    }

    QueueHttpRequest({.m_url = GetSettingTag(SettingXML::TAG_FB_REGISTER_COUNT_RUL)});
    const auto fields = ReadXmlFields(response.body);
    if (fields.contains("LC")) {
        LogInWithFacebookCode(fields.lower_bound("LC")->second);
    } else {
        m_state.RequestState(STATE_FB_LOGIN_ERROR);
    }
    SendGameEvent(kRegisterEvent, "Response Msg()");  // the reply is left out: it holds a login code
}

void NetComp::FacebookGetFriends() const {
    if (m_loginType == LoginType::Facebook) {
        FacebookCross::FacebookGetFriends();
    }
}

std::vector<FriendsInfo> NetComp::GetFBFriends() const {
    return m_loginType == LoginType::Facebook ? m_friends : std::vector<FriendsInfo>();
}

void NetComp::OnFBGetFriendsResult(const std::vector<std::string>& names, const std::vector<std::string>& pictureUrls) {
    m_friends.clear();
    for (std::size_t index = 0; index < std::min(names.size(), pictureUrls.size()); ++index) {
        m_friends.push_back({names[index], pictureUrls[index]});
    }
    m_facebookCallbacks.CallMethodIfPresent("OnFBGetFriendsResult", m_friends.size());
}

void NetComp::OnFBInviteFriendSuccess(int count) {
    m_facebookCallbacks.CallMethodIfPresent("OnFBInviteFriendsResult", count);
}

}  // namespace Tavrin
