#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "platform/json/Json.h"
#include "sdk/Lifeline.h"
#include "sdk/ThreadUpdate.h"

namespace orbeksdk31 {

// Status 0 with the whole reply (a command's result is its "cmd_data"), or -1 with null data and a message. Called on
// the main thread, or at once when the request could not be sent.
using WebCommandCallback = std::function<void(int status, const std::string& kind, const json::Value& data,
                                              const std::string& extra, const std::string& message)>;
using LoginResultCallback = std::function<void(const std::string& result)>;
using BindResultCallback = std::function<void(std::string result)>;
using NetworkStateCallback = std::function<void(bool available)>;

// A login ends with "Success" or a text that begins with "Failed", on the client's update thread: kLoginFailed when the
// network failed, else one that names the cause. The same callback later hears, on the main thread, how each
// re-authentication went, in texts that begin with "ReAuth".
inline constexpr char kLoginSucceeded[] = "Success";
inline constexpr char kLoginFailed[] = "Failed, please check your network";
inline constexpr char kLoginRefused[] = "Failed, the server refused the login";
inline constexpr char kLoginUnreadable[] = "Failed, the server's reply could not be read";

// Whether the message of a failed WebCommandCallback says that no server answered, or that its answer broke off. The
// other failures are the server's refusals, replies that could not be read, and requests that were never sent.
[[nodiscard]] bool IsNetworkFailure(const std::string& message);

// What getKey() answers.
inline constexpr char kKeyReceived[] = "true";
inline constexpr char kKeyNotReceived[] = "false";

enum class LoginState {
    Idle = 0,
    Requested = 1,
    KeyDue = 2,
    OldPlayerRequested = 3,
    OldPlayerKeyInFlight = 4,
    KeyInFlight = 5,
    LoginDue = 6,
    LoginInFlight = 7,
    AuthDue = 8,
    AuthInFlight = 9,
    SuccessDue = 10,
    LoggedIn = 11,
    FailureDue = 12,
    Failed = 13,
};

// What a client needs to send commands. Copied into a second client, it spares that one a login.
struct Credentials {
    std::string orbekId;
    std::string orbekToken;
    std::string signingKey;
};

// The interface of the HTTP account and command client, with its settings and credentials. Any thread.
class OrbekClient : public ThreadUpdate {
public:
    enum AUTO_LOGIN_TYPE { AUTO_LOGIN_NONE = 0, AUTO_LOGIN_GUEST = 1, AUTO_LOGIN_DEVICE = 2 };

    virtual void getKey(const LoginResultCallback& callback) = 0;
    virtual void login(const WebCommandCallback& callback) = 0;
    virtual void auth(const WebCommandCallback& callback) = 0;
    // `cmdData` is moved into the request, and so null once that is sent.
    virtual void command(const WebCommandCallback& callback, const std::string& cmdId, const std::string& cmdName,
                         json::Value& cmdData) = 0;
    virtual void enterGame(const WebCommandCallback& callback, json::Value& cmdData) = 0;
    virtual void exitGame(const WebCommandCallback& callback, json::Value& cmdData) = 0;

    // A login that is asked for while another runs is ignored, and its callback is never called.
    virtual void deviceLogin(const LoginResultCallback& callback) = 0;
    virtual void fastLogin(const LoginResultCallback& callback, const std::string& fromType, const std::string& fromId,
                           const std::string& fromToken, int gameId, int internalGameId) = 0;
    virtual void autoLogin(AUTO_LOGIN_TYPE type, const LoginResultCallback& callback) = 0;
    virtual void guestLogin(const LoginResultCallback& callback) = 0;
    [[nodiscard]] virtual bool isNewPlayer() const = 0;
    virtual void oldPlayerLogin(const LoginResultCallback& callback) = 0;

    virtual void bind(const BindResultCallback& callback, const std::string& autoId, const std::string& inviteCode,
                      const std::string& fromType, const std::string& fromId, const std::string& fromToken) = 0;
    virtual void deviceBind(const BindResultCallback& callback, const std::string& autoId,
                            const std::string& inviteCode) = 0;

    // The Java side's news, which goes on to the SDK's function and then the application's, on the Java side's thread.
    virtual void networkStateCallback(bool available) = 0;
    // Calls networkStateCallback for as long as this client lives.
    [[nodiscard]] NetworkStateCallback networkListener();
    void registerNetworkStateCallback(NetworkStateCallback callback);
    void registerSDKNetworkStateCallback(NetworkStateCallback callback);

    // The HTTP body that carries `data` under the signature of `key`.
    [[nodiscard]] static std::string makePostData(const std::string& data, const std::string& key);

    [[nodiscard]] Credentials getCredentials() const;
    void setCredentials(Credentials credentials);
    void setIdentityUnlessLoggedIn(const std::string& orbekId, const std::string& orbekToken);
    [[nodiscard]] LoginState getLoginState() const;
    [[nodiscard]] bool isNetworkAvailable() const;
    // Empty: no login kind supplies one.
    [[nodiscard]] const std::string& getOpenId() const { return m_openId; }
    [[nodiscard]] const std::string& getBaseAddress() const { return m_baseAddress; }
    [[nodiscard]] bool isSecure() const { return m_secure; }

protected:
    // A host that begins with "http" is the whole base address. The time-outs are in seconds.
    OrbekClient(const std::string& host, const std::string& port, int connectTimeout, int readTimeout, bool secure);

    const std::string m_baseAddress;
    const std::string m_openId;
    const int m_connectTimeout;
    const int m_readTimeout;
    const bool m_secure;

    mutable std::recursive_mutex m_mutex;  // guards what can change, here and in the subclass
    bool m_networkAvailable = false;
    LoginState m_loginState = LoginState::Idle;
    Credentials m_credentials;
    std::string m_autoId;
    std::string m_inviteCode;
    NetworkStateCallback m_applicationNetworkCallback;
    NetworkStateCallback m_sdkNetworkCallback;
    Lifeline m_lifeline;  // cut by the subclass's destructor
};

}  // namespace orbeksdk31
