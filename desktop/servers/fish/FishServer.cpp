#include "desktop/servers/fish/FishServer.h"

#include <array>
#include <chrono>

#include "desktop/servers/fish/Rules.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace desktop {
namespace {

// The game's ids at the server: without a lobby, for coins, and for fun.
constexpr std::array<int, 3> ServerIdsOf(FishGame game) {
    return game == FishGame::First ? std::array{91, 7702, 9702} : std::array{93, 7703, 9703};
}

// How often the engine's clock is looked at. It may run faster than real time.
constexpr std::chrono::milliseconds kTimerPoll{10};

std::string Accepted(const json::Value& data) {
    return json::Write(json::ObjectBuilder().Add("status", json::ObjectBuilder().Add("id", 0)).Add("data", data));
}

}  // namespace

void FishServer::Request::Answer(const json::Value& data) const {
    command.peer->Push(command.system, command.name, json::Write(data));
}

void FishServer::Request::TellAll(const json::Value& data) const {
    table.Broadcast(command.system, command.name, data);
}

FishServer::FishServer(FishGame game, Life life, Cashier* cashier)
    : m_game(game), m_cashier(cashier), m_webAddress(m_web.Url() + "/") {
    AddWebCommands();
    // Seat 0 is also what a message without a seat stands for, so a test learns more at another.
    AddSeatingRules(*this, life == Life::Scripted ? 0 : 1);
    AddShootingRules(*this);
    AddBonusRules(*this);
    if (life == Life::Scripted) {
        AddScript(*this);
        AddGuest(*this);
    }
    PollTimers();
    if (m_cashier) {
        // Posted, for a watcher must not wait for the table.
        m_accountWatcher = m_cashier->WatchAccounts([this](const std::string& account) {
            m_socket.After(std::chrono::milliseconds(0),
                           [this, account] { WithTable([&](FishTable& table) { m_wallet.TakeIn(table, account); }); });
        });
    }
}

FishServer::~FishServer() {
    if (m_cashier) {
        m_cashier->StopWatching(m_accountWatcher);
    }
    m_socket.Stop();
    // The connections closed without a word to the rules.
    WithTable([this](FishTable& table) { m_wallet.Close(table); });
}

std::string FishServer::LaunchUrl() const {
    return LobbyLaunchUrl() + "uid=player&token=sample&";
}

std::string FishServer::LobbyLaunchUrl() const {
    return m_webAddress + "&gameID=" + std::to_string(static_cast<int>(m_game)) + "&";
}

void FishServer::ServeDeveloperForm() {
    morva::Settings::set("game.defaultServerHost", "127.0.0.1");
    morva::Settings::set("game.defaultServerPort", std::to_string(m_web.Http().Port()));
}

void FishServer::AddWebCommands() {
    std::vector<json::ObjectBuilder> games;
    for (const int id : ServerIdsOf(m_game)) {
        games.emplace_back().Add("game_id", id).Add("url", m_webAddress);
    }
    m_web.Answer("game", "GET_ALL_GAMES_INFO", Accepted(json::ObjectBuilder().Add("games_info", games)));
    m_web.Answer("game", "LOGIN", Accepted(json::ObjectBuilder()));
    m_web.Answer("game", "SET_PLAYER_E_LOG", Accepted(json::ObjectBuilder()));
    m_web.OnLogin([this](const CommandServer::Account& login) { return m_wallet.Admits(login); });

    json::ObjectBuilder table;
    m_web.Answer("table", "connect", Accepted(table.Add("url", m_socket.Address())));
    m_web.Answer("table", "fast_game", Accepted(table.Add("assign_table", kTableId)));
}

void FishServer::On(const std::string& command, Rule rule) {
    m_socket.On(command, [this, command, rule = std::move(rule)](const TableServer::Command& received) {
        WithTable([&](FishTable& table) {
            // So that what is due comes before the answer, however fast the clock runs.
            RunDueTimers();
            if (const auto seat = table.SeatOf(*received.peer)) {
                rule({table, *seat, received});
            } else {
                morva::log("table: refused a %s from a connection that holds no seat", command.c_str());
            }
        });
    });
}

void FishServer::EverySecond(Timer timer) {
    const std::scoped_lock lock(m_tableMutex);
    m_timers.push_back(std::move(timer));
}

void FishServer::PollTimers() {
    WithTable([this](FishTable&) { RunDueTimers(); });
    m_socket.After(kTimerPoll, [this] { PollTimers(); });
}

void FishServer::RunDueTimers() {
    const int now = m_table.Time();
    for (int second = std::exchange(m_timersRunUntil, now); second < now && m_table.HasClients(); ++second) {
        for (const Timer& timer : m_timers) {
            timer(m_table);
        }
    }
}

}  // namespace desktop
