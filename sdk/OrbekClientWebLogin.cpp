// The login kinds, and the machine that takes a login one step further each second.
#include <algorithm>
#include <array>

#include "platform/engine/Settings.h"
#include "sdk/Callback.h"
#include "sdk/DeviceInfoUtil.h"
#include "sdk/OrbekClientWeb.h"
#include "sdk/OrbekCypto.h"
#include "sdk/OrbekSDK.h"
#include "sdk/OrbekStorage.h"
#include "sdk/SdkSettings.h"

namespace orbeksdk31 {
namespace {

using enum LoginState;

constexpr char kGuestAccountType[] = "halvo";
constexpr char kDeviceAccountType[] = "android";
constexpr char kThirdPartyAccountType[] = "brel2api";

// Where a tick leads. The states that wait for a reply or for a caller stay as they are.
LoginState NextState(LoginState state, bool networkAvailable) {
    switch (state) {
        case Requested:
            return networkAvailable ? KeyDue : FailureDue;
        case KeyDue:
            return KeyInFlight;
        case OldPlayerRequested:
            return OldPlayerKeyInFlight;
        case LoginDue:
            return LoginInFlight;
        case AuthDue:
            return AuthInFlight;
        case SuccessDue:
            return LoggedIn;
        case FailureDue:
            return Failed;
        default:
            return state;
    }
}

void OpenLogQueues() {
    if (const auto backendLog = OrbekSDK::currentBackendLog()) {
        backendLog->setSendState();
    }
    if (const auto gameLog = OrbekSDK::currentGameLog()) {
        gameLog->setSendState();
    }
}

}  // namespace

void OrbekClientWeb::fastLogin(const LoginResultCallback& callback, const std::string& fromType,
                               const std::string& fromId, const std::string& fromToken, int gameId,
                               int internalGameId) {
    const std::lock_guard lock(m_mutex);
    if (!canStartLogin()) {
        return;
    }
    m_from = {fromType, fromId, fromToken};
    m_gameId = gameId;
    m_internalGameId = internalGameId;
    // Assumed until the Java side says otherwise.
    m_networkAvailable = true;
    m_loginResultCallback = callback;
    m_loginFailure = kLoginFailed;
    m_loginState = Requested;
}

void OrbekClientWeb::guestLogin(const LoginResultCallback& callback) {
    const std::string secret =
        OrbekStorage::userDefaultLoad("from_token") + morva::Settings::text(kGuestTokenSuffixSetting);
    fastLogin(callback, kGuestAccountType, OrbekStorage::userDefaultLoad("from_id"),
              OrbekCypto::hmacsha1Code(secret, morva::Settings::text(kSdkKeySetting)), 0, 0);
}

void OrbekClientWeb::deviceLogin(const LoginResultCallback& callback) {
    const std::string id = DeviceInfoUtil::deviceUniqueIdentifier();
    fastLogin(callback, kDeviceAccountType, id, id, 0, 0);
}

void OrbekClientWeb::thirdPartyLogin(const LoginResultCallback& callback, const std::string& id,
                                     const std::string& token) {
    fastLogin(callback, kThirdPartyAccountType, id, token, 0, 0);
}

void OrbekClientWeb::oldPlayerLogin(const LoginResultCallback& callback) {
    const std::lock_guard lock(m_mutex);
    m_autoId = OrbekStorage::userDefaultLoad("auto_id");
    m_inviteCode = OrbekStorage::userDefaultLoad("invite_code");
    m_loginResultCallback = callback;
    m_loginFailure = kLoginFailed;
    m_loginState = OldPlayerRequested;
}

void OrbekClientWeb::autoLogin(AUTO_LOGIN_TYPE type, const LoginResultCallback& callback) {
    const std::lock_guard lock(m_mutex);
    if (!canStartLogin()) {
        return;
    }
    if (type != AUTO_LOGIN_NONE) {
        m_autoLoginType = type;
        m_autoLoginCallback = callback;
    }
    if (m_autoLoginType != AUTO_LOGIN_GUEST && m_autoLoginType != AUTO_LOGIN_DEVICE) {
        return;
    }
    if (!isNewPlayer()) {
        oldPlayerLogin(m_autoLoginCallback);
    } else if (m_autoLoginType == AUTO_LOGIN_GUEST) {
        guestLogin(m_autoLoginCallback);
    } else {
        deviceLogin(m_autoLoginCallback);
    }
}

bool OrbekClientWeb::isNewPlayer() const {
    constexpr std::array kAccountKeys{"from_id", "auto_id", "from_token", "invite_code"};
    return std::ranges::all_of(kAccountKeys,
                               [](const char* key) { return OrbekStorage::userDefaultLoad(key).empty(); });
}

void OrbekClientWeb::deviceBind(const BindResultCallback& callback, const std::string& autoId,
                                const std::string& inviteCode) {
    const std::string id = DeviceInfoUtil::deviceUniqueIdentifier();
    {
        const std::lock_guard lock(m_mutex);
        m_from = {kDeviceAccountType, id, id};
    }
    bind(callback, autoId, inviteCode, kDeviceAccountType, id, id);
}

void OrbekClientWeb::networkStateCallback(bool available) {
    std::unique_lock lock(m_mutex);
    m_networkAvailable = available;
    if (available && missingIdentity()) {
        autoLogin(AUTO_LOGIN_NONE, {});
    }
    const NetworkStateCallback sdkCallback = m_sdkNetworkCallback;
    const NetworkStateCallback applicationCallback = m_applicationNetworkCallback;
    lock.unlock();
    CallIfSet(sdkCallback, available);
    CallIfSet(applicationCallback, available);
}

void OrbekClientWeb::update(float /*seconds*/) {
    std::unique_lock lock(m_mutex);
    const LoginState state = m_loginState;
    m_loginState = NextState(state, m_networkAvailable);
    // Copied with the step, because a new login may replace it as soon as this one has ended.
    const LoginResultCallback report = m_loginResultCallback;
    const std::string failure = m_loginFailure;
    lock.unlock();

    switch (state) {
        case KeyDue:
            return send(KeyOutcomeCallback([this](RequestFailure failure) { dataHandlerGetKeyResult(failure); }),
                        "GetKey", "");
        case OldPlayerRequested:
            return send(KeyOutcomeCallback([this](RequestFailure failure) { dataHandlerOldGetKeyResult(failure); }),
                        "GetKey", "");
        case LoginDue:
            return sendSigned(SignedOutcomeCallback([this](const auto& outcome) { dataHandlerLoginResult(outcome); }),
                              "login", prepareLogin());
        case AuthDue:
            return sendSigned(SignedOutcomeCallback([this](const auto& outcome) { dataHandlerAuthResult(outcome); }),
                              "auth", prepareAuth());
        case SuccessDue:
            OpenLogQueues();
            return CallIfSet(report, kLoginSucceeded);
        case FailureDue:
            return CallIfSet(report, failure);
        default:
            return;
    }
}

bool OrbekClientWeb::canStartLogin() const {
    return m_loginState == Idle || m_loginState == LoggedIn || m_loginState == Failed;
}

void OrbekClientWeb::setLoginState(LoginState state) {
    const std::lock_guard lock(m_mutex);
    m_loginState = state;
}

void OrbekClientWeb::reportLogin(const std::string& result) {
    CallIfSet(CopyUnder(m_mutex, m_loginResultCallback), result);
}

void OrbekClientWeb::failLogin(RequestFailure failure, const std::string& message) {
    const std::lock_guard lock(m_mutex);
    m_loginFailure = DescribeFailure(kLoginFailures, failure, message);
    m_loginState = FailureDue;
}

void OrbekClientWeb::dataHandlerGetKeyResult(RequestFailure failure) {
    if (failure == RequestFailure::None) {
        return setLoginState(LoginDue);
    }
    failLogin(failure, "");
}

void OrbekClientWeb::dataHandlerOldGetKeyResult(RequestFailure failure) {
    if (failure == RequestFailure::None) {
        return setLoginState(AuthDue);
    }
    failLogin(failure, "");
}

void OrbekClientWeb::dataHandlerLoginResult(const SignedOutcome& outcome) {
    if (outcome.status == 0) {
        return setLoginState(AuthDue);
    }
    failLogin(outcome.failure, outcome.message);
}

// A reply without an identity is the server's refusal.
void OrbekClientWeb::dataHandlerAuthResult(const SignedOutcome& outcome) {
    if (outcome.status != 0) {
        return failLogin(outcome.failure, outcome.message);
    }
    if (!credentialText(json::Member(outcome.reply, "orbek_id"))) {
        return failLogin(RequestFailure::Refused, "");
    }
    setLoginState(SuccessDue);
}

}  // namespace orbeksdk31
