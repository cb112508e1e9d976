#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Brel2/Protocol/Messages.h"
#include "desktop/servers/platform/Accounts.h"
#include "desktop/servers/platform/FrameServer.h"

namespace desktop {

// Registers the users whom the login server sends, and plays the game and service servers behind it too. Games and
// services echo every command until they are given a handler. Handlers run on the server's thread and may call it.
// Each login code that it gives is a purchase code of its own, which stores nothing; while the installation's key
// cannot be had, the code is empty, with a line, and the connection stays.
class BaseServer : public FrameServer {
public:
    using Reply = std::function<void(const Brel2::Command&)>;
    // `reply` is valid only during the call.
    using Handler = std::function<void(const std::string& account, const Brel2::Command& command, const Reply& reply)>;

    // Every service that has a name starts out available, except Finance, which waits for its handler.
    explicit BaseServer(Accounts& accounts);
    ~BaseServer() override;

    // It is listed under its gameName. Theme ids count from 1 in the order of adding.
    void AddTheme(const Brel2::ThemeInfo& theme);
    // What joining that theme answers from now on.
    void SetJoinResult(const std::string& theme, Brel2::UserJoinGameResult result);
    void OnGameCommand(const std::string& theme, Handler handler);
    // Also makes the service available.
    void OnServiceCommand(Brel2::ServiceType service, Handler handler);
    void SetServiceState(Brel2::ServiceType service, Brel2::ServiceUserState state);
    // Each is used up by one registration. Brel2::kDroppedWhileRegistering hangs up instead of saying so.
    void DenyNextRegistration(std::uint32_t reason);
    // While held, theme and login-code queries wait for their answers.
    void HoldAnswers(bool held);

    // To every user in that theme.
    void PushToGame(const std::string& theme, const Brel2::Command& command);
    void PushExchange(const std::string& theme, const Brel2::ExchangeReply& reply);
    void Kick(const std::string& theme, Brel2::LeaveGameReason reason = Brel2::LeaveGameReason::Kicked);
    // To every user, or to one.
    void PushFromService(Brel2::ServiceType service, const Brel2::Command& command, const std::string& account = {});
    // Sends the account's profile, status and balances again.
    void Refresh(const std::string& account);
    // Changes a balance and tells the user. False, with no change, when the account holds no such currency or the
    // balance would fall below 0 or pass Accounts::kMaxBalance. Throws StoreError when the change cannot be stored.
    bool AddMoney(const std::string& account, Brel2::CurrencyType currency, std::int64_t amount);
    void LogOutAll();
    void DenyAll(std::uint32_t reason);

    [[nodiscard]] std::vector<std::string> OnlineAccounts() const;
    [[nodiscard]] std::size_t PlayerCount(const std::string& theme) const;
    // The latest messages of one kind, oldest first, as in Received<Brel2::Protocol::Join>(). A message longer than
    // ServerLimits::recordedContentBytes is not among them.
    template <typename Message>
    [[nodiscard]] std::vector<Message> Received() const {
        const Lock lock(*this);
        std::vector<Message> messages;
        for (const auto& [type, content] : m_received.View()) {
            if (type == Message::kType) {
                messages.push_back(Brel2::Protocol::Decode<Message>(content));
            }
        }
        return messages;
    }
    [[nodiscard]] std::vector<Brel2::Command> GameCommands() const;
    [[nodiscard]] std::vector<Brel2::Command> ServiceCommands(Brel2::ServiceType service) const;

private:
    struct Theme {
        Brel2::ThemeInfo info;
        std::uint32_t id = 0;
        Brel2::UserJoinGameResult joinResult = Brel2::UserJoinGameResult::Success;
        Handler handler;
    };

    struct Service {
        Brel2::ServiceUserState state = Brel2::ServiceUserState::Unavailable;
        Handler handler;
    };

    struct User {
        Peer* peer = nullptr;
        std::string account;
        std::int16_t gameId = 0;
        std::map<std::uint32_t, std::string> themes;  // by game index
        std::vector<Brel2::Protocol::Packet> heldAnswers;
    };

    void OnCommand(Peer& peer, std::uint8_t type, std::string_view content) override;
    void OnClosed(Peer& peer) override { m_users.erase(peer.id); }
    void Register(Peer& peer, const Brel2::Protocol::Register& request);
    void Handle(User& user, const Brel2::Protocol::FindThemes& request);
    void Handle(User& user, const Brel2::Protocol::QueryLoginCode& request);
    void Handle(User& user, const Brel2::Protocol::Join& request);
    void Handle(User& user, const Brel2::Protocol::Leave& request);
    void Handle(User& user, const Brel2::Protocol::GameCommand& message);
    void Handle(User& user, const Brel2::Protocol::ServiceCommand& message);

    static void Send(const User& user, const Brel2::Protocol::Packet& packet);
    void Answer(User& user, Brel2::Protocol::Packet packet) const;
    void SendAccount(const User& user) const;
    void ForEachPlayer(const std::string& theme, const std::function<void(User&, std::uint32_t gameIndex)>& visit);
    [[nodiscard]] Theme* FindTheme(const std::string& name);

    Accounts& m_accounts;
    std::vector<Theme> m_themes;
    std::map<Brel2::ServiceType, Service> m_services;
    std::map<std::uint64_t, User> m_users;  // by peer, once registered
    std::deque<std::uint32_t> m_denials;
    const ServerLimits m_limits = ServerLimits::Read();
    RecentRecords<Brel2::Protocol::Packet> m_received{m_limits.records};  // of no longer content than the limit
    bool m_answersHeld = false;
};

}  // namespace desktop
