#pragma once

#include <functional>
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

// Why an exchange with the server failed, so that its report can say so.
enum class RequestFailure {
    None,
    NotSent,     // a local check stopped it; the message says which
    Network,     // no server answered, or its answer broke off
    Refused,     // the server said no: an HTTP error, or an expired token
    Unreadable,  // the server's reply could not be read
};

// How a signed request ended, as the client's own steps hear it.
struct SignedOutcome {
    int status = -1;
    std::string kind;
    json::Document reply;
    std::string message;
    RequestFailure failure = RequestFailure::None;
};

using SignedOutcomeCallback = std::function<void(const SignedOutcome& outcome)>;
using KeyOutcomeCallback = std::function<void(RequestFailure failure)>;

// What a failure reports, by its cause. A request that was never sent reports the last text followed by the message
// of the check that stopped it.
struct FailureTexts {
    const char* network;
    const char* refused;
    const char* unreadable;
    const char* notSent;
};

inline constexpr FailureTexts kLoginFailures{kLoginFailed, kLoginRefused, kLoginUnreadable, "Failed, "};
inline constexpr char kReAuthRefused[] = "ReAuth Failed";
inline constexpr FailureTexts kReAuthFailures{"ReAuth Failed Please check your networkState", kReAuthRefused,
                                              "ReAuth Failed, the reply could not be read", "ReAuth Failed, "};

[[nodiscard]] std::string DescribeFailure(const FailureTexts& texts, RequestFailure failure,
                                          const std::string& message);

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
    // The same request, heard with the cause of a failure.
    void command(const SignedOutcomeCallback& callback, const std::string& cmdId, const std::string& cmdName,
                 json::Value& cmdData);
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
    void onHttpRequestCompleted(const KeyOutcomeCallback& callback, const morva::HttpResponse& response);
    void onHttpRequestCompleted(const SignedOutcomeCallback& callback, const morva::HttpResponse& response);
    // The reply to the key fetch, whose body becomes the signing key.
    RequestFailure takeKey(const morva::HttpResponse& response);
    // Decodes the reply to a signed request. An expired token has started a re-authentication.
    SignedOutcome conclude(const morva::HttpResponse& response);
    void reauthenticate();
    // A text, or the digits of an integer. Anything else counts as null.
    [[nodiscard]] static std::optional<std::string> credentialText(const json::Value& value);

    [[nodiscard]] bool canStartLogin() const;
    void setLoginState(LoginState state);
    void reportLogin(const std::string& result);
    // Moves to the failure report, which names the cause.
    void failLogin(RequestFailure failure, const std::string& message);
    void dataHandlerGetKeyResult(RequestFailure failure);
    void dataHandlerOldGetKeyResult(RequestFailure failure);
    void dataHandlerLoginResult(const SignedOutcome& outcome);
    void dataHandlerAuthResult(const SignedOutcome& outcome);
    void dataHandlerReAuthResult(const SignedOutcome& outcome);

    // The account that "login" names.
    struct Account {
        std::string type;
        std::string id;
        std::string token;
    };

    std::list<std::unique_ptr<OrbekCBHandler>> m_pending;
    LoginResultCallback m_loginResultCallback;
    std::string m_loginFailure = kLoginFailed;  // what a failure of the running login reports
    bool m_reauthenticating = false;
    Account m_from;
    int m_gameId = 0;
    int m_internalGameId = 0;
    AUTO_LOGIN_TYPE m_autoLoginType = AUTO_LOGIN_NONE;
    LoginResultCallback m_autoLoginCallback;
};

}  // namespace orbeksdk31
