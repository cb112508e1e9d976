/*
 * Follows one game from joining to leaving and keeps the outcome for callers to query. Join and
 * Leave begin the moves on a caller's thread; the server's answers arrive through Handle on the
 * user client's worker, which routes them by game index. Both sides therefore share the state, the
 * leave reason and the answer.
 */
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "Brel2/IGameClient.h"
#include "Brel2/Protocol/Messages.h"

namespace Brel2 {

class UserClient;

class GameClient final : public IGameClient {
public:
    GameClient(std::weak_ptr<UserClient> parent, std::uint32_t gameIndex,
               std::weak_ptr<IGameClientCallbacks> callbacks);
    ~GameClient() override;

    std::shared_ptr<IUserClient> GetParent() const override;
    // Each of these getters takes its own copy of the answer, so values read one after another
    // need not come from the same answer.
    std::uint16_t GetGameId() const override { return GetAnswer().gameId; }
    std::uint32_t GetThemeId() const override { return GetAnswer().themeId; }
    std::string GetThemeName() const override;
    std::wstring GetThemeTitle() const override { return GetAnswer().themeTitle; }
    bool IsJoined() const override { return m_state == State::Joined; }
    bool IsLeft() const override { return m_state == State::Left; }
    std::uint32_t GetGameIndex() const override { return m_gameIndex; }
    UserJoinGameResult GetJoinResult() const override { return GetAnswer().result; }
    LeaveGameReason GetLeaveReason() const override { return m_leaveReason; }

    void Join(const std::string& themeName, const ReleaseVersion& version) override;
    void Leave() override;
    void SendCommand(const Command& command) override;

    // On the user client's worker.
    void Handle(const Protocol::JoinResult& answer);
    void Handle(const Protocol::Left& message);
    void Handle(const Protocol::GameCommand& message);
    void Handle(const Protocol::Exchanged& message);
    void OnConnectionLost();

private:
    enum class State { Unjoined, Joining, Joined, JoinFailed, Leaving, Left };

    [[nodiscard]] Protocol::JoinResult GetAnswer() const;
    [[nodiscard]] bool IsInTheme() const;
    void SendLeave() const;
    void Log(const char* direction, const Command& command) const;
    // Arguments is deduced from the callback and from the values, and both must agree exactly: an
    // int passed for a std::uint32_t parameter does not compile.
    template <typename... Arguments>
    void Notify(void (IGameClientCallbacks::*callback)(const Arguments&...), const Arguments&... arguments) const;

    // Weak, as is the user client's own entry for this game, so neither keeps the other alive.
    const std::weak_ptr<UserClient> m_parent;
    const std::uint32_t m_gameIndex;
    const std::weak_ptr<IGameClientCallbacks> m_callbacks;
    const bool m_logsCommands;

    // Callers move it from Unjoined to Joining and from Joined to Leaving; every other move is the worker's.
    std::atomic<State> m_state = State::Unjoined;
    // An atomic apart from m_state, so reading both is not one step.
    std::atomic<LeaveGameReason> m_leaveReason = LeaveGameReason::None;
    mutable std::mutex m_mutex;
    std::string m_themeName;
    Protocol::JoinResult m_answer{.result = UserJoinGameResult::Unjoined};
};

}  // namespace Brel2
