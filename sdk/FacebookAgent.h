#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "sdk/Lifeline.h"
#include "sdk/OrbekClient.h"

namespace orbeksdk31 {

// Logs in with a Facebook account, or binds one, through the Java side's plug-in. The agent that was constructed last
// hears the plug-in's result.
class FacebookAgent {
public:
    explicit FacebookAgent(std::weak_ptr<OrbekClient> client);
    ~FacebookAgent();

    static void init();
    // With an empty callback, the previous login or bind is tried again.
    void login(const LoginResultCallback& callback);
    void bind(const BindResultCallback& callback, const std::string& autoId, const std::string& inviteCode);

    [[nodiscard]] static std::string getUserID();
    [[nodiscard]] static std::string getAccessToken();

    // The plug-in's result, on the Java side's thread.
    static void isLoginSuccessful(bool success);
    // Goes on with whichever of the two below was asked for last.
    void middleFunction(bool success);
    void loginVazServer(bool success);
    void bindVazAccount(bool success);

private:
    enum class Mode { None, Login, Bind };

    struct BindRequest {
        BindResultCallback callback;
        std::string autoId;
        std::string inviteCode;
    };

    const std::weak_ptr<OrbekClient> m_client;
    std::mutex m_mutex;
    Mode m_mode = Mode::None;
    LoginResultCallback m_loginCallback;
    BindRequest m_bindRequest;
    Lifeline m_lifeline;
};

}  // namespace orbeksdk31
