#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Brel2/BrelLoginTransceiver.h"
#include "Brel2/IUserClient.h"
#include "Kelmar/FiniteState.h"
#include "Tavrin/core/Component.h"
#include "Tavrin/http/HttpReqElement.h"
#include "Tavrin/net/AwaitedReply.h"
#include "Tavrin/net/CallbackLease.h"
#include "Tavrin/net/LoginCode.h"
#include "Tavrin/net/LoginType.h"
#include "Tavrin/net/VerifyCodeModel.h"
#include "platform/engine/Clock.h"
#include "platform/lua/Ref.h"

namespace Tavrin {

class TaskQueue;

struct FriendsInfo {
    std::string name;
    std::string pictureUrl;
};

// Signs the player in to the platform, keeps that connection and announces when it comes and goes. Every kind of login
// ends on one road: the login server permits a transfer, and a new user client connects to the base server it names.
// Main thread only, unless said otherwise.
class NetComp final : public Brel2::IUserClientCallbacks,
                      public IComp,
                      public IProcess,
                      public ILuaBridge,
                      public VerifyCodeModelCallbacks,
                      public std::enable_shared_from_this<NetComp> {
public:
    static constexpr int kId = CompId::NetComp;
    using LoginCodeCallback = std::function<void(const std::string& code)>;
    using TextOrNil = const std::optional<std::string>&;
    // The code is "-1" when the server gave none.
    using ReplyCallback = std::function<void(const std::string& code, const std::string& text)>;

    enum STATE {
        STATE_NONE = 0,
        STATE_IDLE = 1,
        STATE_LOGIN_START = 2,
        STATE_LOGIN_CONNECTING = 3,
        STATE_LOGIN_TRANSFER = 4,
        STATE_USER_CONNECTING = 5,
        STATE_FB_LOGIN_WAIT = 6,
        STATE_FB_LOGIN_RESULT = 7,
        STATE_FB_AUTH_WAIT = 8,
        STATE_FB_REGISTER_WAIT = 9,
        STATE_FB_LC_LOGIN = 10,
        STATE_FB_LOGIN_ERROR = 11,
        STATE_YAHOO_LOGIN_START = 12,
        STATE_YAHOO_LOGIN_WAIT = 13,
        STATE_YAHOO_LOGIN_FAILED = 14,
        STATE_CONNECTED = 15,
        STATE_ONLINE = 16,
        STATE_CONNECT_FAILED = 17,
        STATE_ACCESS_DENIED = 18,
        STATE_VERIFY_PICTURE = 19,
        STATE_VERIFY_INPUT = 20,
        STATE_VERIFY_CHECK = 21,
        STATE_GUEST_LC_WAIT = 22,
        STATE_MOBILE_LOGIN = 23,
        STATE_MOBILE_LC_LOGIN = 24,
        STATE_ASET_LC_LOGIN = 25,
        STATE_DISCONNECTED = 26,
    };

    struct MemberForm {
        std::string id;
        std::string password;
        std::string passwordCheck;
        std::string email;
        std::string guid;
        std::string registerCode;
    };

    ~NetComp() override { DropUserClient(); }

    // ---- Safe on any thread ----

    [[nodiscard]] STATE GetState() const { return m_state.GetState(); }
    [[nodiscard]] bool IsConnected() const { return GetState() == STATE_ONLINE; }
    [[nodiscard]] LoginType GetLoginType() const { return m_loginType; }
    // Empty until a login has got that far. A disconnected one stays until the next replaces it.
    [[nodiscard]] std::shared_ptr<Brel2::IUserClient> GetUserClient() const;

    // ---- Logins. Each is ignored unless the machine is idle, or waits for just this call. ----

    // While a verify picture is shown, this answers it.
    void StartLoginByAccount(const std::string& account, const std::string& password, const std::string& verifyCode);
    void StartLoginByLc(const std::string& code);
    void StartGuestLogin();
    void StartLoginByFB();
    void StartYahooLogin();
    void OnYahooLoginFailed() { m_state.RequestState(STATE_YAHOO_LOGIN_FAILED); }
    // This one is taken in any state.
    void StartMobileLogin(const std::string& code, const std::string& account, const std::string& password);
    // An empty code stands for the last one.
    void StartASETLogin(const std::string& code);
    void ReStartASETLogin() { StartASETLogin({}); }
    void StartAutoLogin();

    [[nodiscard]] bool IsDirectLogin() const;
    void SaveAccountAndPassward(const std::string& account, const std::string& password) const;
    void ClearLastLoginType();

    // ---- The signed-in user ----

    [[nodiscard]] const std::string& GetAccount() const { return m_parameters.account; }
    // -1 unless the user client is disconnected.
    [[nodiscard]] int GetDisconnectReason() const;
    [[nodiscard]] std::vector<Brel2::ThemeInfo> GetThemes() const;
    // Without a user client these three never call back.
    void FindThemes(std::function<void()> callback);
    // A login code for web pages. While a query is open, the first drops its callback and the second joins it. The
    // code is empty when the base server gave none, or did not answer within platform.replyLimitMs; the callbacks
    // go with the user client.
    void QueryLcEncode(LoginCodeCallback callback);
    void JoinLcEncodeQuery(LoginCodeCallback callback);

    // ---- Registration. The callback always comes, in a later frame. ----

    static void RegisterMember(const MemberForm& form, ReplyCallback callback);
    void RegisterNickname(int avatarNumber, const std::string& nickname, ReplyCallback callback) const;
    static void RequestRandomNickname(ReplyCallback callback);

    // For a value in an address or a form; the HTTP queue encodes nothing.
    [[nodiscard]] static std::string UrlEncodeString(const std::string& text);

    // ---- Facebook ----

    void OnFBLoginResult(bool succeeded, const std::string& errorCode, const std::string& errorDescription);
    void OnFBGetFriendsResult(const std::vector<std::string>& names, const std::vector<std::string>& pictureUrls);
    void OnFBInviteFriendSuccess(int count);
    void BackUpRequestFbAuthCheck();
    // These two answer only for a Facebook login.
    void FacebookGetFriends() const;
    [[nodiscard]] std::vector<FriendsInfo> GetFBFriends() const;

    // ---- The scripts' callback tables. One that lacks a required function leaves none registered. ----

    void RegiterCallback(const lua::Ref& table);
    void FBFriendsCallback(const lua::Ref& table);
    // The result goes to this table or, if that has no function for it, to the last one that had.
    void PostToFBWallWithCb(const lua::Ref& table, TextOrNil first, TextOrNil second, TextOrNil third, TextOrNil fourth,
                            TextOrNil fifth);

    bool IsReadyToStart() override;
    void OnStart() override;
    void OnEntry() override {}
    bool IsReadyToStop() override;
    void OnStop() override;
    void OnChangeSceneStart(int currentScene, int nextScene) override;
    void OnChangeSceneComplete(int currentScene) override;
    void RegisterLua() override;
    void Process(float seconds) override;

private:
    // A question to the platform, and those who wait for its answer.
    template <typename Callback>
    struct PendingQuery {
        std::vector<Callback> callbacks;
        bool isPending = false;

        // Whoever joins during these calls is dropped.
        void Answer(const auto&... answer) {
            for (const Callback& callback : std::vector(callbacks)) {
                callback(answer...);
            }
            *this = {};
        }
    };

    // On the user client's threads. They look up no component: the main thread may be waiting for them under the
    // component manager's lock.
    void OnConnectFailed(bool& retry, unsigned& delayMs) override;
    void OnAccessDenied() override;
    void OnConnected() override { m_state.RequestStateAndHold(STATE_CONNECTED); }
    void OnDisconnected() override { m_state.RequestStateAndHold(STATE_DISCONNECTED); }
    void OnFoundThemes(const std::vector<Brel2::ThemeInfo>& themes) override;
    void OnReplyLcEncode(const std::string& code, std::uint8_t gameId, bool flag) override;

    void ConnectFailedWithHSServer() override { m_state.RequestState(STATE_CONNECT_FAILED); }

    [[nodiscard]] bool IsIdle() const { return GetState() == STATE_IDLE; }
    [[nodiscard]] bool PrepareLogin(Brel2::ConnectParameters parameters);
    void AnswerVerifyPicture(const std::string& typedCode);
    void FailLogin(const char* cause);
    void Deny(Brel2::AccessDenyReason reason);
    void ReportMissingCode(const char* callback);
    void ConnectUserClient();
    void DropUserClient();
    void AnswerThemeQuery() { m_themeQuery.Answer(); }
    void AnswerLoginCodeQuery(const std::string& code);
    void ExpireLoginCodeQuery();

    void EnterState(STATE state);
    void RunState(STATE state);
    void ConnectLoginServer();
    void AwaitPermit();
    void LeaveLoginServer();
    void AwaitTransfer();
    void AwaitGuestCode();
    void AnnounceConnection();
    void SaveLogin() const;
    void AnnounceDenial();
    void AnnounceDisconnection();
    void StartVerification();
    void AwaitVerifyPicture();
    void AwaitVerdict();
    [[nodiscard]] bool ConvertVerifyCodeToImageAndWriteToFile() const;

    void OnFBLoginSuccess() { RequestFbAuthCheck(); }
    void OnFBLoginFailed();
    void RequestFbAuthCheck();
    void RequestFbRegister(const std::string& cookies);
    void OnFbAuthCheckResponse(const morva::HttpResponse& response);
    void OnBackUpFbAuthCheckResponse(const morva::HttpResponse& response);
    void OnFbRegisterResponse(const morva::HttpResponse& response);
    void LogInWithFacebookCode(const std::string& code);
    [[nodiscard]] static std::string GetFbAuthCheckUrl();

    // The library's threads make their requests with the hold, so that none of the main thread's overwrites them.
    Kelmar::FiniteState<STATE, STATE_NONE> m_state;
    std::atomic<LoginType> m_loginType = LoginType::Account;
    std::atomic<Brel2::AccessDenyReason> m_denyReason = 0;
    int m_denialCount = 0;       // since the last connection
    bool m_isAnnounced = false;  // the observers were last told "connected"

    Brel2::ConnectParameters m_parameters;
    BrelLegacy::LOGIN_TRANSFER_REQUEST m_transferRequest;
    std::string m_savedLoginCode;
    std::string m_mobileAccount;
    std::string m_mobilePassword;
    std::optional<Brel2::BrelLoginTransceiver> m_loginTransceiver;
    std::optional<VerifyCodeModel> m_verifyModel;
    GuestRequest m_guestRequest;
    morva::PeerWait m_guestCodeWait;

    bool m_isFacebookLoggedIn = false;
    std::string m_facebookErrorCode;
    std::string m_facebookErrorDescription;
    std::vector<FriendsInfo> m_friends;

    lua::Ref m_callbacks;
    lua::Ref m_facebookCallbacks;
    lua::Ref m_wallPostCallbacks;
    PendingQuery<LoginCodeCallback> m_loginCodeQuery;
    AwaitedReply m_loginCodeReply;
    PendingQuery<std::function<void()>> m_themeQuery;

    std::shared_ptr<TaskQueue> m_tasks;
    mutable std::mutex m_mutex;  // for the next two
    std::vector<Brel2::ThemeInfo> m_themes;
    std::shared_ptr<Brel2::IUserClient> m_userClient;
    CallbackLease<Brel2::IUserClientCallbacks> m_lease;
};

// The user client of the platform connection; empty also while there is no such component. Any thread.
[[nodiscard]] std::shared_ptr<Brel2::IUserClient> FindUserClient();

}  // namespace Tavrin
