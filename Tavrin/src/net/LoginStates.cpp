// The login machine's work in each state.
#include "Kelmar/TextEncoding.h"
#include "Tavrin/bridge/NetCross.h"
#include "Tavrin/core/Baal.h"
#include "Tavrin/core/CoreStrategy.h"
#include "Tavrin/device/DeviceCross.h"
#include "Tavrin/device/Environment.h"
#include "Tavrin/net/NetComp.h"
#include "Tavrin/net/SavedLogin.h"
#include "Tavrin/src/net/Decimal.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"

namespace Tavrin {
namespace {

using Transceiver = Brel2::BrelLoginTransceiver;

constexpr unsigned kBaseId = 0;
constexpr int kDenialsWithoutPicture = 2;
constexpr int kMissingCodeReason = 1;
// Long enough for the device's requests, one after another, with their retries.
constexpr std::uint64_t kGuestCodeTimeoutMs = 60'000;
constexpr char kPushTopic[] = "Common";

// The second major version of the app has notifications of its own.
int PushKindOf(const std::string& version) {
    return version.substr(0, version.find('.')) == "2" ? 2 : 1;
}

std::string VerifyPicturePath() {
    return morva::FileUtils::getInstance()->getWritablePath() + "verifyCode.png";
}

}  // namespace

void NetComp::Process(float) {
    const STATE state = m_state.Tick();
    if (m_state.IsJustEntered()) {
        EnterState(state);
    }
    RunState(state);
    m_guestCodeWait.set(state == STATE_GUEST_LC_WAIT);
    ExpireLoginCodeQuery();
}

void NetComp::EnterState(STATE state) {
    const auto tellAndGo = [this](const char* callback, STATE next) {
        m_callbacks.CallMethodIfPresent(callback);
        m_state.RequestState(next);
    };
    switch (state) {
        case STATE_LOGIN_START:
            return ConnectLoginServer();
        case STATE_LOGIN_TRANSFER:
            return LeaveLoginServer();
        case STATE_FB_LOGIN_RESULT:
            return m_isFacebookLoggedIn ? OnFBLoginSuccess() : OnFBLoginFailed();
        case STATE_FB_LC_LOGIN:
        case STATE_MOBILE_LC_LOGIN:
        case STATE_ASET_LC_LOGIN:
            return StartLoginByLc(m_savedLoginCode);
        case STATE_FB_LOGIN_ERROR:
            return tellAndGo("OnFacebookLoginError", STATE_IDLE);
        case STATE_YAHOO_LOGIN_START:
            return tellAndGo("OnYahooLoginStart", STATE_YAHOO_LOGIN_WAIT);
        case STATE_YAHOO_LOGIN_FAILED:
            return m_state.RequestState(STATE_IDLE);
        case STATE_CONNECTED:
            return AnnounceConnection();
        case STATE_CONNECT_FAILED:
            SavedLogin::ClearLastType();
            return tellAndGo("OnConnectFailed", STATE_IDLE);
        case STATE_ACCESS_DENIED:
            return AnnounceDenial();
        case STATE_VERIFY_PICTURE:
            return StartVerification();
        case STATE_MOBILE_LOGIN:
            return m_state.RequestState(STATE_MOBILE_LC_LOGIN);
        case STATE_DISCONNECTED:
            return AnnounceDisconnection();
        default:
            return;
    }
}

void NetComp::RunState(STATE state) {
    switch (state) {
        case STATE_LOGIN_CONNECTING:
            return AwaitPermit();
        case STATE_LOGIN_TRANSFER:
            return AwaitTransfer();
        case STATE_VERIFY_PICTURE:
            return AwaitVerifyPicture();
        case STATE_VERIFY_INPUT:
            return m_verifyModel->MainProcess();
        case STATE_VERIFY_CHECK:
            return AwaitVerdict();
        case STATE_GUEST_LC_WAIT:
            return AwaitGuestCode();
        case STATE_CONNECTED:
            if (!m_state.IsJustEntered()) {
                m_state.RequestState(STATE_ONLINE);
            }
            return;
        default:
            return;
    }
}

void NetComp::FailLogin(const char* cause) {
    morva::log("cannot sign in: %s", cause);
    m_state.RequestState(STATE_CONNECT_FAILED);
}

void NetComp::Deny(Brel2::AccessDenyReason reason) {
    m_denyReason = reason;
    m_state.RequestState(STATE_ACCESS_DENIED);
}

void NetComp::ReportMissingCode(const char* callback) {
    m_callbacks.CallMethodIfPresent(callback, kMissingCodeReason, false);
    m_state.RequestState(STATE_IDLE);
}

void NetComp::AwaitGuestCode() {
    std::string code;
    if (!m_guestRequest.GetUserLC(code) && m_state.GetMillisecondsInState() < kGuestCodeTimeoutMs) {
        return;
    }
    if (code.empty()) {
        ReportMissingCode("OnGusetLoginFail");
    } else {
        StartLoginByLc(code);
    }
}

// ---- From the login server to the base server ----

void NetComp::ConnectLoginServer() {
    // The retries of an earlier login would break in on this one.
    if (m_userClient && m_userClient->IsConnecting()) {
        m_userClient->Disconnect();
    }
    Transceiver& login = m_loginTransceiver.emplace(kBaseId);
    login.SetRequestTransfer(m_transferRequest);
    if (m_loginType == LoginType::Account) {
        login.Connect(m_parameters);
    } else {
        login.FacebookConnect(m_parameters);
    }
    m_state.RequestState(STATE_LOGIN_CONNECTING);
}

void NetComp::AwaitPermit() {
    Transceiver& login = *m_loginTransceiver;
    login.MainProcess();
    if (login.IsDenied()) {
        Deny(login.GetDenyReason());
    } else if (login.GetConnectionState() == Transceiver::CS_CONNECT_FAILED) {
        FailLogin("the login server cannot be reached");
    } else if (login.IsLoginPermitted() && login.HasTransferTarget()) {
        m_state.RequestState(STATE_LOGIN_TRANSFER);
    } else if (login.GetConnectionState() == Transceiver::CS_DISCONNECTED) {
        FailLogin("the login server left without naming a base server");
    }
}

void NetComp::LeaveLoginServer() {
    Transceiver& login = *m_loginTransceiver;
    m_parameters.account = login.GetLoginInfo().account;
    m_parameters.password = login.GetLoginInfo().password;
    m_parameters.serverAddress = login.GetConnectParameters().serverAddress;
    m_parameters.serverPort = login.GetConnectParameters().serverPort;
    m_parameters.checkKey = login.GetConnectParameters().checkKey;
    login.Disconnect();
}

void NetComp::AwaitTransfer() {
    m_loginTransceiver->MainProcess();
    if (m_loginTransceiver->GetConnectionState() == Transceiver::CS_DISCONNECTED) {
        ConnectUserClient();
    }
}

// ---- Outcomes ----

void NetComp::AnnounceConnection() {
    m_userClient->FindThemes(GetSettingTag(SettingXML::TAG_INIT_GAME_NAME));
    SaveLogin();
    m_denialCount = 0;
    m_isAnnounced = true;

    m_callbacks.CallMethodIfPresent("OnConnected");
    NetCross::OnConnected();
    NetCross::SendPushNotification(kPushTopic, PushKindOf(DeviceCross::GetVersion()));
    Baal::GetInstance()->GetCoreStrategy()->NotifyOnBaseConnected();
}

void NetComp::SaveLogin() const {
    SavedLogin::SaveLastType(m_loginType);
    SaveAccountAndPassward(m_parameters.account, m_parameters.password);
    if (m_loginType == LoginType::Facebook) {
        SavedLogin::SaveFacebookNickname(Kelmar::NarrowString(m_userClient->GetNickname()));
    }
}

void NetComp::AnnounceDenial() {
    SavedLogin::ClearLastType();
    if (++m_denialCount > kDenialsWithoutPicture || m_denyReason == Brel2::kVerifyCodeRequired) {
        m_state.RequestState(STATE_VERIFY_PICTURE);
    } else {
        m_callbacks.CallMethodIfPresent("OnAccessDenied", m_denyReason.load(), false);
        m_state.RequestState(STATE_IDLE);
    }
}

void NetComp::AnnounceDisconnection() {
    m_state.RequestState(STATE_IDLE);
    m_isAnnounced = false;
    NetCross::OnDisconnected();
    Baal::GetInstance()->GetCoreStrategy()->NotifyOnBaseDisconnected(GetDisconnectReason());
}

// ---- The verify picture. When both of its servers fail, the model fails the login. ----

void NetComp::StartVerification() {
    // No server answers on port 0.
    const int port = ParseDecimal<std::uint16_t>(GetSettingTag(SettingXML::TAG_VERIFY_PORT)).value_or(0);
    const std::vector<VerifyConnectEntry> servers{{GetSettingTag(SettingXML::TAG_VERIFY_IP_1), port},
                                                  {GetSettingTag(SettingXML::TAG_VERIFY_IP_2), port}};
    m_verifyModel.emplace(this, servers).Reset();
}

void NetComp::AwaitVerifyPicture() {
    m_verifyModel->MainProcess();
    if (m_verifyModel->GetState() != VerifyCodeModel::State::PictureReceived) {
        return;
    }
    if (!ConvertVerifyCodeToImageAndWriteToFile()) {
        return FailLogin("the verify picture cannot be written");
    }
    m_callbacks.CallMethodIfPresent("OnAccessDenied", m_denyReason.load(), true, VerifyPicturePath());
    m_state.RequestState(STATE_VERIFY_INPUT);
}

bool NetComp::ConvertVerifyCodeToImageAndWriteToFile() const {
    return ToImage(m_verifyModel->GetPicture()).savePng(VerifyPicturePath(), morva::Image::Alpha::Drop);
}

void NetComp::AwaitVerdict() {
    if (!m_verifyModel->IsAwaitingVerdict()) {
        return AwaitVerifyPicture();  // the connection was lost, and the code with it
    }
    m_verifyModel->MainProcess();
    if (m_verifyModel->GetState() == VerifyCodeModel::State::Rejected) {
        Deny(Brel2::kWrongVerifyCode);
    } else if (m_verifyModel->GetState() == VerifyCodeModel::State::Accepted) {
        const VerifyVerdict& verdict = m_verifyModel->GetVerdict();
        m_parameters.checkKey = verdict.checkKey;
        m_transferRequest.verifyFlag = verdict.flag;
        m_transferRequest.verifyData = verdict.block;
        m_state.RequestState(STATE_LOGIN_START);
    }
}

}  // namespace Tavrin
