#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "desktop/servers/CommandServer.h"
#include "desktop/servers/TableServer.h"
#include "desktop/servers/fish/FishTable.h"
#include "desktop/servers/fish/Wallet.h"

namespace desktop {

// By the id under which the lobby launches it.
enum class FishGame { First = 21121101, Second = 21121801 };

// All that one fish game talks to, on loopback ports: a web server that is both the platform and the game's server,
// and one table. What the table does is decided by the sets of rules in Rules.h. With the platform's cashier, the
// players whom its lobby launches play their accounts' coins (Wallet). Safe on any thread.
class FishServer {
public:
    static constexpr char kTableId[] = "1";

    enum class Life {
        Scripted,  // fish come, maps change and a guest drops in
        Still,     // the table only answers, for tests that decide what happens
    };

    // A command of a seated client.
    struct Request {
        FishTable& table;
        int seat;
        const TableServer::Command& command;

        // That member of the command's data, or 0.
        [[nodiscard]] int Number(std::string_view name) const { return json::IntOr(command.data, name, 0); }
        // Both send a message of the command's own name and system: to its sender, or to every client.
        void Answer(const json::Value& data) const;
        void TellAll(const json::Value& data) const;
    };

    using Rule = std::function<void(const Request&)>;
    using Timer = std::function<void(FishTable&)>;

    // The platform's cashier, if any, must outlive the server.
    FishServer(FishGame game, Life life, Cashier* cashier = nullptr);
    // Books the result of whoever still sits at the table.
    ~FishServer();

    [[nodiscard]] FishGame Game() const { return m_game; }
    // What the lobby passes to the game to play here for the house's credit.
    [[nodiscard]] std::string LaunchUrl() const;
    // The same without the player, whose "uid=...&token=...&" the lobby adds (Wallet::kLobbyLogin).
    [[nodiscard]] std::string LobbyLaunchUrl() const;
    // Makes this the server of games that are started without a lobby.
    void ServeDeveloperForm();

    // For a look at what was received, and for answers that go wrong.
    [[nodiscard]] CommandServer& Web() { return m_web; }
    [[nodiscard]] TableServer& Socket() { return m_socket; }
    // For rules and timers, which hold the table.
    [[nodiscard]] Wallet& Money() { return m_wallet; }

    // Replaces the rule for that command. A client without a seat is ignored.
    void On(const std::string& command, Rule rule);
    // Runs for every second of the engine's clock during which a client is seated.
    void EverySecond(Timer timer);

    // Rules and timers hold the table already.
    template <typename Use>
    auto WithTable(Use&& use) {
        const std::scoped_lock lock(m_tableMutex);
        return std::forward<Use>(use)(m_table);
    }

private:
    void AddWebCommands();
    void PollTimers();
    void RunDueTimers();

    const FishGame m_game;
    Cashier* const m_cashier;
    std::uint64_t m_accountWatcher = 0;
    CommandServer m_web;
    const std::string m_webAddress;
    TableServer m_socket;  // outlives the table, which keeps its peers

    std::mutex m_tableMutex;  // guards these four
    FishTable m_table;
    Wallet m_wallet{m_cashier};
    std::vector<Timer> m_timers;
    int m_timersRunUntil = 0;
};

}  // namespace desktop
