#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "desktop/servers/fish/FishServer.h"
#include "desktop/servers/fish/Rules.h"

namespace desktop {
namespace {

using Command = TableServer::Command;
using Request = FishServer::Request;

// With a platform, the seats are for its players. A login that needs no account of its own, such as a guest's, plays
// the house's credit, and any number of those cost nothing to make: their clients take at most this many seats at once,
// so that they cannot fill a table on the platform's players.
constexpr int kMostHouseSeats = 1;

constexpr char kAcceptedAuth[] = R"({"status":0})";
constexpr char kRefusedAuth[] = R"({"status":{"id":1},"msg":"the token is not that player's"})";

// Whom a connection whose "auth" was accepted speaks for.
struct SignedIn {
    std::string player;   // the orbek id
    std::string account;  // empty: the house's credit
};

// The lobby holds no reservations; it only remembers the seat that was asked for until the next join, and whom each
// connection speaks for.
struct Lobby {
    int usualSeat;
    int wantedSeat = usualSeat;
    std::map<const TableServer::Peer*, SignedIn> signedIn{};
};

// The orbek id and token of the web server's "auth".
void Authorise(FishServer& server, Lobby& lobby, const Command& command) {
    const std::string player = json::TextOr(command.data, "orbek_id", "");
    if (!server.Web().IsTokenOf(player, json::TextOr(command.data, "orbek_token", ""))) {
        command.Reply(kRefusedAuth);
        command.peer->HangUp();
        return;
    }
    const auto login = server.Web().LoginOf(player);
    lobby.signedIn[command.peer.get()] = {player, login ? server.Money().AccountOf(*login) : std::string()};
    command.Reply(kAcceptedAuth);
}

// Whether one more client of the house's credit may sit. The server's own players have no client.
bool HasHouseSeatLeft(FishTable& table) {
    const auto isHouseClient = [&](int seat) {
        const FishTable::Player& player = table.PlayerAt(seat);
        return player.peer && player.account.empty();
    };
    return std::ranges::count_if(table.TakenSeats(), isHouseClient) < kMostHouseSeats;
}

// Whether another connection of the same player, or of the same platform account, holds a seat of the table.
bool SitsElsewhere(FishTable& table, const Lobby& lobby, const TableServer::Peer& peer, const SignedIn& joining) {
    return std::ranges::any_of(table.TakenSeats(), [&](int seat) {
        const FishTable::Player& sitting = table.PlayerAt(seat);
        if (!sitting.peer || sitting.peer.get() == &peer) {
            return false;
        }
        const auto other = lobby.signedIn.find(sitting.peer.get());
        return (!joining.account.empty() && sitting.account == joining.account) ||
               (other != lobby.signedIn.end() && other->second.player == joining.player);
    });
}

void RefuseJoin(const Command& command, const std::string& words) {
    command.Reply(
        json::Write(json::ObjectBuilder().Add("status", json::ObjectBuilder().Add("id", 1)).Add("msg", words)));
}

void AnswerJoin(FishTable& table, int seat, const Command& command) {
    command.Reply(json::Write(
        json::ObjectBuilder().Add("status", json::ObjectBuilder().Add("id", 0)).Add("id", FishServer::kTableId)));

    json::ObjectBuilder news;
    news.Add("game_id", FishServer::kTableId)
        .Add("player_id", std::to_string(table.PlayerAt(seat).id))
        .Add("seat", seat);
    command.peer->Push("dero_zururi", "join_table", json::Write(news));
}

// A connection holds one seat, once its "auth" has been accepted: a join from one that holds a seat already is answered
// with that seat. A player holds one seat of the table, however many connections it opens.
void Join(FishServer& server, FishTable& table, Lobby& lobby, const Command& command) {
    if (const auto held = table.SeatOf(*command.peer)) {
        return AnswerJoin(table, *held, command);
    }
    const auto signedIn = lobby.signedIn.find(command.peer.get());
    if (signedIn == lobby.signedIn.end()) {
        command.Reply(R"({"status":{"id":1},"msg":"the connection has not signed in"})");
        return;
    }
    if (SitsElsewhere(table, lobby, *command.peer, signedIn->second)) {
        command.Reply(R"({"status":{"id":1},"msg":"the player holds a seat of this table already"})");
        return;
    }
    const std::string& account = signedIn->second.account;
    if (account.empty() && server.Money().HasPlatform() && !HasHouseSeatLeft(table)) {
        command.Reply(R"({"status":{"id":1},"msg":"the other seats are kept for players signed in to the platform"})");
        return;
    }
    const int wantedSeat = std::exchange(lobby.wantedSeat, lobby.usualSeat);
    std::optional<FishTable::Player> player;
    try {
        player = server.Money().PlayerFor(account, command.peer);
    } catch (const CoinsInPlay& refusal) {
        return RefuseJoin(command, refusal.what());
    } catch (const std::runtime_error& failure) {
        // The player's own store, on this machine: its cause, such as a full disk, is the player's to mend.
        return RefuseJoin(command, std::string("the account's coins cannot be held now: ") + failure.what());
    }
    if (!player) {
        command.Reply(R"({"status":{"id":1},"msg":"the account has gone"})");
        return;
    }
    const auto seat = table.Sit(*player, wantedSeat);
    if (!seat) {
        server.Money().Settle(*player);
        command.Reply(R"({"status":{"id":1},"msg":"the table is full"})");
        return;
    }
    AnswerJoin(table, *seat, command);
}

// The seat comes as a text or as a number.
int ReadWantedSeat(const json::Value& data, int fallback) {
    const std::string text = json::TextOr(data, "seat", "");
    return text.size() == 1 ? text.front() - '0' : json::IntOr(data, "seat", fallback);
}

void InitPlayer(const Request& request) {
    const std::array bounds{0, static_cast<int>(FishTable::kBets.size())};
    json::ObjectBuilder player;
    player.Add("seat", request.seat).Add("id", std::to_string(request.table.PlayerAt(request.seat).id));
    request.Answer(player.Add("bet_range", FishTable::kBets).Add("bet_bound", bounds));
}

void UpdateBet(const Request& request) {
    // A client reports a bet of 0 when it sets its seat up, before it has asked for the real one.
    const int bet = request.Number("bet_value");
    if (std::ranges::count(FishTable::kBets, bet) == 0) {
        return;
    }
    FishTable::Player& player = request.table.PlayerAt(request.seat);
    player.bet = bet;
    player.gun = request.Number("weapon");
    player.autoFire = json::BoolOr(request.command.data, "auto", false);
    // Of the sender's seat, whichever the request names.
    json::ObjectBuilder news;
    news.Add("seat", request.seat).Add("weapon", player.gun).Add("bet_value", bet);
    request.TellAll(news.Add("auto", player.autoFire));
}

}  // namespace

void AddSeatingRules(FishServer& server, int usualSeat) {
    TableServer& socket = server.Socket();
    const auto lobby = std::make_shared<Lobby>(Lobby{usualSeat});

    socket.Answer("lobby_join", R"({"status":{"id":0}})");
    socket.Answer("get_reserve_table", R"({"status":{"id":0},"data":null})");
    socket.Answer("cancel_reserve", R"({"status":{"id":0}})");
    socket.On("get_table_url", [lobby, url = socket.Address()](const Command& command) {
        lobby->wantedSeat = ReadWantedSeat(command.data, lobby->usualSeat);
        command.Reply(json::Write(json::ObjectBuilder().Add("data", json::ObjectBuilder().Add("url", url))));
    });

    socket.On("auth", [&server, lobby](const Command& command) {
        server.WithTable([&](FishTable&) { Authorise(server, *lobby, command); });
    });
    for (const char* name : {"join", "any"}) {
        socket.On(name, [&server, lobby](const Command& command) {
            server.WithTable([&](FishTable& table) { Join(server, table, *lobby, command); });
        });
    }
    socket.OnDisconnect([&server, lobby](const std::shared_ptr<TableServer::Peer>& peer) {
        server.WithTable([&](FishTable& table) {
            lobby->signedIn.erase(peer.get());
            while (const auto seat = table.SeatOf(*peer)) {
                server.Money().Settle(table.PlayerAt(*seat));
                table.Leave(*seat);
            }
        });
    });

    server.On("init_game",
              [](const Request& request) { request.Answer(json::ObjectBuilder().Add("bg", request.table.Map())); });
    server.On("init_player", InitPlayer);
    server.On("update_player", [](const Request& request) { request.Answer(request.table.DescribePlayers()); });
    server.On("update_bet", UpdateBet);
}

}  // namespace desktop
