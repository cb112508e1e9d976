#include "sdk/FacebookAgent.h"

#include "platform/java/Java.h"
#include "sdk/Callback.h"

namespace orbeksdk31 {
namespace {

constexpr char kPluginClass[] = "com/halvo/ThirdPartyPlugin/PluginFacebook";
constexpr char kAccountType[] = "facebook";
constexpr char kFacebookFailed[] = "Facebook Login Failed";

std::mutex g_mutex;
std::function<void(bool)> g_resultListener;  // of the latest agent; does nothing once that is gone

}  // namespace

FacebookAgent::FacebookAgent(std::weak_ptr<OrbekClient> client) : m_client(std::move(client)) {
    {
        const std::lock_guard lock(g_mutex);
        g_resultListener = m_lifeline.guard([this](bool success) { middleFunction(success); });
    }
    init();
}

FacebookAgent::~FacebookAgent() {
    m_lifeline.cut();
}

void FacebookAgent::init() {
    java::CallStatic("org/morva2dx/cpp/AppActivity", "initFacebookPlugin");
}

void FacebookAgent::login(const LoginResultCallback& callback) {
    if (callback) {
        const std::lock_guard lock(m_mutex);
        m_mode = Mode::Login;
        m_loginCallback = callback;
    }
    java::CallStatic(kPluginClass, "loginFB");
}

void FacebookAgent::bind(const BindResultCallback& callback, const std::string& autoId, const std::string& inviteCode) {
    {
        const std::lock_guard lock(m_mutex);
        m_mode = Mode::Bind;
        m_bindRequest = {callback, autoId, inviteCode};
    }
    java::CallStatic(kPluginClass, "loginFB");
}

std::string FacebookAgent::getUserID() {
    return java::CallStatic<std::string>(kPluginClass, "getUserID");
}

std::string FacebookAgent::getAccessToken() {
    return java::CallStatic<std::string>(kPluginClass, "getAccessToken");
}

void FacebookAgent::isLoginSuccessful(bool success) {
    CallIfSet(CopyUnder(g_mutex, g_resultListener), success);
}

void FacebookAgent::middleFunction(bool success) {
    const Mode mode = CopyUnder(m_mutex, m_mode);
    if (mode == Mode::Login) {
        loginVazServer(success);
    } else if (mode == Mode::Bind) {
        bindVazAccount(success);
    }
}

void FacebookAgent::loginVazServer(bool success) {
    const LoginResultCallback callback = CopyUnder(m_mutex, m_loginCallback);
    if (const auto client = m_client.lock(); client && success) {
        client->fastLogin(callback, kAccountType, getUserID(), getAccessToken(), 0, 0);
    } else {
        CallIfSet(callback, kFacebookFailed);
    }
}

void FacebookAgent::bindVazAccount(bool success) {
    const BindRequest request = CopyUnder(m_mutex, m_bindRequest);
    if (const auto client = m_client.lock(); client && success) {
        client->bind(request.callback, request.autoId, request.inviteCode, kAccountType, getUserID(), getAccessToken());
    } else {
        CallIfSet(request.callback, kFacebookFailed);
    }
}

}  // namespace orbeksdk31
