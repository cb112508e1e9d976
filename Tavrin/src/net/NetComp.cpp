// The component's life, its user client, and what that reports.
#include "Tavrin/net/NetComp.h"

#include "Tavrin/core/BindWeakly.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/core/TaskQueue.h"
#include "Tavrin/device/Environment.h"
#include "platform/engine/Log.h"

namespace Tavrin {
namespace {

// Going there signs the player out.
constexpr int kLoginScene = 2;
constexpr unsigned kRetryDelayMs = 1000;
constexpr int kNoDisconnectReason = -1;

}  // namespace

std::shared_ptr<Brel2::IUserClient> FindUserClient() {
    const auto net = GetComp<NetComp>();
    return net ? net->GetUserClient() : nullptr;
}

bool NetComp::IsReadyToStart() {
    return AreStarted({CompId::FileManager, CompId::Environment, CompId::ResourceManager, CompId::TaskQueue});
}

void NetComp::OnStart() {
    m_tasks = GetComp<TaskQueue>();
    m_state.RequestState(STATE_IDLE);
}

bool NetComp::IsReadyToStop() {
    if (m_userClient && m_userClient->IsConnected()) {
        m_userClient->Disconnect();
        return false;
    }
    return !m_userClient || !m_userClient->IsDisconnecting();
}

void NetComp::OnStop() {
    m_loginTransceiver.reset();
    DropUserClient();
    m_state.RequestState(STATE_NONE);
}

void NetComp::OnChangeSceneStart(int /*currentScene*/, int nextScene) {
    if (nextScene != kLoginScene) {
        return;
    }
    if (m_userClient && m_userClient->IsConnected()) {
        m_userClient->Disconnect();
    }
    m_loginCodeQuery.callbacks.clear();
    m_themeQuery.callbacks.clear();
    m_state.RequestState(STATE_NONE);
    const std::lock_guard lock(m_mutex);
    m_themes.clear();
}

void NetComp::OnChangeSceneComplete(int currentScene) {
    if (currentScene == kLoginScene) {
        DropUserClient();
        // The scene may have changed before the client could report its disconnection.
        m_state.RequestStateAndHold(m_isAnnounced ? STATE_DISCONNECTED : STATE_IDLE);
    }
}

std::shared_ptr<Brel2::IUserClient> NetComp::GetUserClient() const {
    const std::lock_guard lock(m_mutex);
    return m_userClient;
}

void NetComp::ConnectUserClient() {
    DropUserClient();
    // Held, to replace whatever the former client asked for last.
    m_state.RequestStateAndHold(STATE_USER_CONNECTING);
    {
        const std::lock_guard lock(m_mutex);
        m_userClient = Brel2::IUserClient::Create(m_lease.Grant(this), false);
    }
    m_userClient->Connect(m_parameters);
}

void NetComp::DropUserClient() {
    m_lease.Revoke();
    m_loginCodeQuery = {};
    m_loginCodeReply.Answered();
    m_themeQuery = {};

    std::shared_ptr<Brel2::IUserClient> client;
    {
        const std::lock_guard lock(m_mutex);
        client.swap(m_userClient);
    }
    if (!client) {
        return;
    }
    // A service client that is held elsewhere keeps it alive, so letting go would not end the connection.
    if (client->IsActive()) {
        client->Disconnect();
    }
    client->ReleaseAllServiceClients();
}

int NetComp::GetDisconnectReason() const {
    return m_userClient && m_userClient->IsDisconnected() ? static_cast<int>(m_userClient->GetDisconnectReason())
                                                          : kNoDisconnectReason;
}

std::vector<Brel2::ThemeInfo> NetComp::GetThemes() const {
    const std::lock_guard lock(m_mutex);
    return m_themes;
}

void NetComp::FindThemes(std::function<void()> callback) {
    if (!m_userClient) {
        return;
    }
    m_themeQuery.callbacks.push_back(std::move(callback));
    if (!std::exchange(m_themeQuery.isPending, true)) {
        m_userClient->FindThemes(GetSettingTag(SettingXML::TAG_INIT_GAME_NAME));
    }
}

void NetComp::QueryLcEncode(LoginCodeCallback callback) {
    if (!m_loginCodeQuery.isPending) {
        JoinLcEncodeQuery(std::move(callback));
    }
}

void NetComp::JoinLcEncodeQuery(LoginCodeCallback callback) {
    if (!m_userClient) {
        return;
    }
    if (callback) {
        m_loginCodeQuery.callbacks.push_back(std::move(callback));
    }
    if (!std::exchange(m_loginCodeQuery.isPending, true)) {
        m_loginCodeReply.Sent();
        m_userClient->QueryLcEncode(static_cast<std::uint8_t>(m_userClient->GetConnectParameters().gameId), false);
    }
}

void NetComp::AnswerLoginCodeQuery(const std::string& code) {
    m_loginCodeReply.Answered();
    m_loginCodeQuery.Answer(code);
}

// Whoever waits hears of no code, and the next query is sent. A late answer serves whoever waits then: every code of
// the query's kind is as good as another.
void NetComp::ExpireLoginCodeQuery() {
    if (m_loginCodeReply.HasTimedOut()) {
        morva::log("cannot get a login code: the base server did not answer within %lld ms",
                   static_cast<long long>(m_loginCodeReply.Limit().count()));
        m_loginCodeQuery.Answer(std::string());
    }
}

void NetComp::OnConnectFailed(bool& retry, unsigned& delayMs) {
    m_state.RequestStateAndHold(STATE_CONNECT_FAILED);
    retry = true;
    delayMs = kRetryDelayMs;
}

void NetComp::OnAccessDenied() {
    m_denyReason = m_userClient->GetAccessDenyReason();
    m_state.RequestStateAndHold(STATE_ACCESS_DENIED);
}

void NetComp::OnFoundThemes(const std::vector<Brel2::ThemeInfo>& themes) {
    {
        const std::lock_guard lock(m_mutex);
        m_themes = themes;
    }
    m_tasks->PushTask(BindWeakly(this, &NetComp::AnswerThemeQuery));
}

void NetComp::OnReplyLcEncode(const std::string& code, std::uint8_t /*gameId*/, bool /*flag*/) {
    m_tasks->PushTask(BindWeakly(this, &NetComp::AnswerLoginCodeQuery, code));
}

}  // namespace Tavrin
