#pragma once

#include <list>
#include <memory>
#include <optional>
#include <string>

#include "sdk/OrbekClient.h"

namespace morva {
struct HttpResponse;
}

namespace orbeksdk31 {

class OrbekCBHandler;

// What a reply says about itself. Without a data text, the reply counts as an expired token.
struct OrbekStatusInfo {
    int status = -1;
    std::string kind;
    std::string data;
    std::string extra;
    std::string message;
};

// The account and command client over signed HTTP, with the login machine that its update thread steps.
// The destructor waits for callbacks that run on other threads; none is called afterwards.
class OrbekClientWeb final : public OrbekClient {
public:
    // The newest client is the one that hears of network changes.
    OrbekClientWeb(const std::string& host, const std::string& port, const std::string& serviceName, int connectTimeout,
                   int readTimeout, bool secure);
    ~OrbekClientWeb() override;

    void getKey(const LoginResultCallback& callback) override;
    void login(const WebCommandCallback& callback) override;
    void auth(const WebCommandCallback& callback) override;
    void command(const WebCommandCallback& callback, const std::string& cmdId, const std::string& cmdName,
                 json::Value& cmdData) override;
    void enterGame(const WebCommandCallback& callback, json::Value& cmdData) override;
    void exitGame(const WebCommandCallback& callback, json::Value& cmdData) override;
    void bind(const BindResultCallback& callback, const std::string& autoId, const std::string& inviteCode,
              const std::string& fromType, const std::string& fromId, const std::string& fromToken) override;
    // Also takes over the credentials that the reply carries.
    OrbekStatusInfo jsonParse(const std::string& text);

    void update(float seconds) override;
    void deviceLogin(const LoginResultCallback& callback) override;
    void fastLogin(const LoginResultCallback& callback, const std::string& fromType, const std::string& fromId,
                   const std::string& fromToken, int gameId, int internalGameId) override;
    void autoLogin(AUTO_LOGIN_TYPE type, const LoginResultCallback& callback) override;
    void guestLogin(const LoginResultCallback& callback) override;
    void thirdPartyLogin(const LoginResultCallback& callback, const std::string& id, const std::string& token);
    [[nodiscard]] bool isNewPlayer() const override;
    void oldPlayerLogin(const LoginResultCallback& callback) override;
    void deviceBind(const BindResultCallback& callback, const std::string& autoId,
                    const std::string& inviteCode) override;
    void networkStateCallback(bool available) override;

private:
    // A request's signed body, or why it cannot be sent.
    struct Prepared {
        const char* refusal = nullptr;
        std::string body;
    };

    [[nodiscard]] Prepared prepareLogin() const;
    [[nodiscard]] Prepared prepareAuth() const;
    [[nodiscard]] Prepared prepareCommand(const std::string& cmdId, const std::string& cmdName,
                                          json::Value& cmdData) const;
    [[nodiscard]] Prepared prepareBind(const json::Value& request) const;
    [[nodiscard]] Prepared sign(const json::Value& request) const;
    [[nodiscard]] const char* missingIdentity() const;
    template <typename Callback>
    void send(const Callback& callback, const std::string& tag, const std::string& body);
    template <typename Callback>
    void sendSigned(const Callback& callback, const std::string& name, const Prepared& request);
    void pushCallback(std::unique_ptr<OrbekCBHandler> handler);
    void freeCallback(const OrbekCBHandler* handler);
    void onHttpRequestCompleted(const LoginResultCallback& callback, const morva::HttpResponse& response);
    void onHttpRequestCompleted(const BindResultCallback& callback, const morva::HttpResponse& response);
    void onHttpRequestCompleted(const WebCommandCallback& callback, const morva::HttpResponse& response);
    void reauthenticate();
    // A text, or the digits of an integer. Anything else counts as null.
    [[nodiscard]] static std::optional<std::string> credentialText(const json::Value& value);

    [[nodiscard]] bool canStartLogin() const;
    void setLoginState(LoginState state);
    void reportLogin(const std::string& result);
    void dataHandlerGetKeyResult(const std::string& result);
    void dataHandlerOldGetKeyResult(const std::string& result);
    void dataHandlerLoginResult(int status);
    void dataHandlerAuthResult(int status, const json::Value& reply);
    void dataHandlerReAuthResult(int status, const json::Value& reply);

    // The account that "login" names.
    struct Account {
        std::string type;
        std::string id;
        std::string token;
    };

    std::list<std::unique_ptr<OrbekCBHandler>> m_pending;
    LoginResultCallback m_loginResultCallback;
    bool m_reauthenticating = false;
    Account m_from;
    int m_gameId = 0;
    int m_internalGameId = 0;
    AUTO_LOGIN_TYPE m_autoLoginType = AUTO_LOGIN_NONE;
    LoginResultCallback m_autoLoginCallback;
};

}  // namespace orbeksdk31
