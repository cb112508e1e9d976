#include "Tavrin/net/GameClientHandler.h"

#include "Tavrin/core/FindComp.h"
#include "Tavrin/core/TaskQueue.h"
#include "Tavrin/net/NetComp.h"

namespace Tavrin {
namespace {

constexpr auto kUndefinedLeaveReason = static_cast<Brel2::LeaveGameReason>(255);

}  // namespace

bool GameClientHandler::IsReadyToStart() {
    return AreStarted({CompId::NetComp}) && GetComp<TaskQueue>();
}

bool GameClientHandler::IsReadyToStop() {
    if (IsJoined()) {
        m_gameClient->Leave();
    }
    return !m_isJoined;
}

std::shared_ptr<Brel2::IUserClient> GameClientHandler::GetParent() const {
    return m_gameClient ? m_gameClient->GetParent() : nullptr;
}

std::uint16_t GameClientHandler::GetGameId() const {
    return m_gameClient ? m_gameClient->GetGameId() : 0;
}

std::uint32_t GameClientHandler::GetThemeId() const {
    return m_gameClient ? m_gameClient->GetThemeId() : 0;
}

std::string GameClientHandler::GetThemeName() const {
    return m_gameClient ? m_gameClient->GetThemeName() : "";
}

std::wstring GameClientHandler::GetThemeTitle() const {
    return m_gameClient ? m_gameClient->GetThemeTitle() : L"";
}

Brel2::UserJoinGameResult GameClientHandler::GetJoinResult() const {
    return m_gameClient ? m_gameClient->GetJoinResult() : Brel2::UserJoinGameResult::Undef;
}

Brel2::LeaveGameReason GameClientHandler::GetLeaveReason() const {
    return m_gameClient ? m_gameClient->GetLeaveReason() : kUndefinedLeaveReason;
}

void GameClientHandler::Join(const std::string& themeName, const Brel2::ReleaseVersion& version) {
    if (const auto user = FindUserClient()) {
        m_gameClient = user->CreateGameClient(m_lease.Grant(this));
        m_tasks = GetComp<TaskQueue>();
        m_gameClient->Join(themeName, version);
    }
}

void GameClientHandler::Leave() {
    if (m_gameClient) {
        m_gameClient->Leave();
    }
}

void GameClientHandler::SendCommand(const Brel2::Command& command) {
    if (m_gameClient) {
        m_gameClient->SendCommand(command);
    }
}

template <typename Parameter, typename Value>
void GameClientHandler::Post(void (GameClientHandler::*handler)(Parameter), Value value) {
    if (!m_tasks) {
        return;
    }
    m_tasks->PushTask([self = weak_from_this(), handler, value = std::move(value)] {
        if (const auto target = self.lock()) {
            (*target.*handler)(value);
        }
    });
}

void GameClientHandler::OnJoined() {
    Post(&GameClientHandler::OnJoinedInUiThread, m_gameClient->GetJoinResult());
}

void GameClientHandler::OnJoinFailed() {
    Post(&GameClientHandler::OnJoinFailedInUiThread, m_gameClient->GetJoinResult());
}

void GameClientHandler::OnLeft() {
    Post(&GameClientHandler::OnLeftInUiThread, m_gameClient->GetLeaveReason());
}

void GameClientHandler::OnCurrencyExchanged(const Brel2::ExchangeReply& reply) {
    Post(&GameClientHandler::OnUiCurrencyExchanged, reply);
}

void GameClientHandler::OnCommand(const Brel2::Command& command) {
    Post(&GameClientHandler::OnUiCommand, command);
}

void GameClientHandler::OnJoinedInUiThread(Brel2::UserJoinGameResult result) {
    m_isJoined = true;
    OnUiJoined(result);
}

void GameClientHandler::OnJoinFailedInUiThread(Brel2::UserJoinGameResult result) {
    m_isJoined = false;
    OnUiJoinFailed(result);
}

void GameClientHandler::OnLeftInUiThread(Brel2::LeaveGameReason reason) {
    m_isJoined = false;
    OnUiLeft(reason);
}

}  // namespace Tavrin
