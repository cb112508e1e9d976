// How each kind of login sets the machine going.
#include "Kelmar/Exception.h"
#include "Tavrin/bridge/FacebookCross.h"
#include "Tavrin/core/BindWeakly.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/device/Environment.h"
#include "Tavrin/net/NetComp.h"
#include "Tavrin/net/SavedLogin.h"
#include "Tavrin/src/net/Decimal.h"

namespace Tavrin {
namespace {

constexpr std::uint32_t kReconnectIntervalMs = 10;
constexpr char kNoVerifyCode[] = "0";
// Scripts save this as the last login type.
constexpr char kFailedFacebookTypeName[] = "FacebookLoginError";

std::optional<Kelmar::IpEndpoint> ReadLoginEndpoint() {
    const auto port = ParseDecimal<std::uint16_t>(GetSettingTag(SettingXML::TAG_LOGIN_PORT));
    if (!port) {
        return std::nullopt;
    }
    try {
        return Kelmar::IpEndpoint{Kelmar::IpAddress(GetSettingTag(SettingXML::TAG_LOGIN_IP)), *port};
    } catch (const Kelmar::Exception&) {
        return std::nullopt;
    }
}

}  // namespace

void NetComp::StartLoginByAccount(const std::string& account, const std::string& password,
                                  const std::string& verifyCode) {
    if (!IsIdle() && GetState() != STATE_VERIFY_INPUT) {
        return;
    }
    m_loginType = LoginType::Account;
    if (!PrepareLogin({.account = account, .password = password})) {
        return;
    }
    if (IsIdle()) {
        m_state.RequestState(STATE_LOGIN_START);
    } else {
        AnswerVerifyPicture(verifyCode);
    }
}

void NetComp::AnswerVerifyPicture(const std::string& typedCode) {
    if (const auto code = ParseDecimal<int>(typedCode)) {
        m_verifyModel->RequestToVerifyPic(m_parameters.account, *code);
        m_state.RequestState(STATE_VERIFY_CHECK);
    } else {
        Deny(Brel2::kWrongVerifyCode);
    }
}

void NetComp::StartLoginByLc(const std::string& code) {
    switch (GetState()) {
        case STATE_FB_LC_LOGIN:
        case STATE_YAHOO_LOGIN_WAIT:
        case STATE_GUEST_LC_WAIT:
        case STATE_MOBILE_LC_LOGIN:
        case STATE_ASET_LC_LOGIN:
            break;
        default:
            return;
    }
    if (const auto parameters = ConvertToConnectParamFromFBLc(code); !parameters) {
        FailLogin("the login code is malformed");
    } else if (PrepareLogin(*parameters)) {
        m_state.RequestState(STATE_LOGIN_START);
    }
}

// Adds the server and what the client says of itself to the credentials. Settings that are of no use fail the login.
bool NetComp::PrepareLogin(Brel2::ConnectParameters parameters) {
    const auto server = ReadLoginEndpoint();
    const auto gameId = ParseDecimal<std::int16_t>(GetSettingTag(SettingXML::TAG_GAME_ID));
    const auto device = GetComp<DeviceUtility>();
    if (!server || !gameId || !device) {
        FailLogin(device ? "one of the settings loginIP, loginPort and gameId is missing or malformed"
                         : "there is no device component");
        return false;
    }

    parameters.serverAddress = server->address;
    parameters.serverPort = server->port;
    parameters.initGameName = GetSettingTag(SettingXML::TAG_INIT_GAME_NAME);
    parameters.gameId = *gameId;
    parameters.clientType = device->GetUserClientType(true);
    parameters.testPackage = IsTestPackage();
    parameters.reconnectInterval = kReconnectIntervalMs;
    m_parameters = std::move(parameters);

    m_transferRequest.transferKind = m_parameters.accountKind;
    m_transferRequest.gameId = m_parameters.gameId;
    m_transferRequest.clientType = static_cast<std::uint16_t>(m_parameters.clientType);
    m_transferRequest.testPackage = m_parameters.testPackage;
    m_transferRequest.SetAppVersion(device->GetVersion());
    m_transferRequest.SetDeviceId(device->GetDeviceId());
    return true;
}

void NetComp::StartGuestLogin() {
    if (IsIdle()) {
        m_guestRequest.RequestUserLC();
        m_loginType = LoginType::Guest;
        m_state.RequestState(STATE_GUEST_LC_WAIT);
    }
}

void NetComp::StartLoginByFB() {
    if (!IsIdle()) {
        return;
    }
    m_loginType = LoginType::Facebook;
    m_state.RequestState(STATE_FB_LOGIN_WAIT);
    m_friends.clear();
    if (!FacebookCross::startLogin(BindWeakly(this, &NetComp::OnFBLoginResult),
                                   BindWeakly(this, &NetComp::OnFBGetFriendsResult),
                                   BindWeakly(this, &NetComp::OnFBInviteFriendSuccess))) {
        OnFBLoginResult(false, {}, {});
    }
}

void NetComp::StartYahooLogin() {
    if (IsIdle()) {
        m_loginType = LoginType::Yahoo;
        m_state.RequestState(STATE_YAHOO_LOGIN_START);
    }
}

void NetComp::StartMobileLogin(const std::string& code, const std::string& account, const std::string& password) {
    m_loginType = LoginType::Mobile;
    m_state.RequestState(STATE_MOBILE_LOGIN);
    m_savedLoginCode = code;
    m_mobileAccount = account;
    m_mobilePassword = password;
}

void NetComp::StartASETLogin(const std::string& code) {
    if (!IsIdle()) {
        return;
    }
    m_loginType = LoginType::Aset;
    if (!code.empty()) {
        m_savedLoginCode = code;
    }
    if (m_savedLoginCode.empty()) {
        ReportMissingCode("OnASETLoginFail");
        ClearLastLoginType();
    } else {
        m_state.RequestState(STATE_ASET_LC_LOGIN);
    }
}

void NetComp::StartAutoLogin() {
    if (!IsIdle()) {
        return;
    }
    const auto type = SavedLogin::LastType();
    if (type == LoginType::Facebook) {
        StartLoginByFB();
    } else if (type == LoginType::Guest) {
        StartGuestLogin();
    } else if (type == LoginType::Yahoo) {
        StartYahooLogin();
    } else if (type == LoginType::Account) {
        const std::string account = SavedLogin::Account(*type);
        const std::string password = SavedLogin::Password(*type);
        if (account.empty() || password.empty()) {
            SavedLogin::ClearLastType();
        } else {
            StartLoginByAccount(account, password, kNoVerifyCode);
        }
    }
}

bool NetComp::IsDirectLogin() const {
    return IsIdle() && !SavedLogin::LastTypeName().empty();
}

void NetComp::SaveAccountAndPassward(const std::string& account, const std::string& password) const {
    if (m_loginType == LoginType::Mobile) {
        SavedLogin::SaveCredentials(m_loginType, m_mobileAccount, m_mobilePassword);
    } else {
        SavedLogin::SaveCredentials(m_loginType, account, password);
    }
}

void NetComp::ClearLastLoginType() {
    m_state.RequestState(STATE_IDLE);
    if (SavedLogin::LastType() == LoginType::Facebook || SavedLogin::LastTypeName() == kFailedFacebookTypeName) {
        FacebookCross::startLogout();
    }
    SavedLogin::ClearLastType();
}

}  // namespace Tavrin
