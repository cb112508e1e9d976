// What a fish table takes from a client that sends what it likes: bets, verdicts, seats and bonus shots.
#include <atomic>
#include <cerrno>
#include <cstring>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>
#include <gmock/gmock.h>

#include "desktop/servers/fish/Bonuses.h"
#include "desktop/servers/fish/FishServer.h"
#include "desktop/servers/platform/PlatformCashier.h"
#include "desktop/servers/platform/StoreFile.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/Clock.h"
#include "tests/support/OwnWritableFolder.h"
#include "tests/support/SignedPost.h"
#include "tests/support/Wait.h"

namespace desktop {
namespace {

namespace asio = boost::asio;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// Where a still server seats a client, for the house's credit, at the table's first bet of 10.
constexpr int kSeat = 1;
constexpr int kBet = 10;
// A catch pays the shot's bet times the fish's odds, so one fish caught at kBet brings 10 * 20 =
// 200. With the stake taken off, the seat gains 190.
constexpr int kOdds = 20;

// One connection to the table, over a real socket.
class Client {
public:
    // Port() has to be known by now, so the server must be listening before a Client is made. A
    // refused connection throws and fails the test.
    explicit Client(const TableServer& table) { m_socket.connect({asio::ip::address_v4::loopback(), table.Port()}); }

    // Packs one command as the table reads it: a JSON text in base64, ended by a NUL, which base64
    // never contains. The data is pasted in as it stands, so the caller must pass valid JSON. It
    // sends and returns without waiting; whatever the command causes is picked up by a later
    // Exchange.
    void Say(std::string_view command, std::string_view data) {
        const std::string text =
            R"({"sys":"test","cmd":")" + std::string(command) + R"(","data":)" + std::string(data) + "}";
        // Adding the character '\0' appends one byte, whereas adding the literal "\0" would append
        // nothing and leave the frame without its end. The write blocks until all is sent, so the
        // temporary string lives long enough.
        asio::write(m_socket, asio::buffer(morva::base64Encode(text) + '\0'));
    }

    // All that the server has sent since the last exchange. The table handles a connection's commands in order, so
    // the answer to a question asked now comes after everything that the earlier ones caused.
    std::vector<std::string> Exchange() {
        // The question serves as a marker: its answer closes the batch, so an empty result proves
        // that the earlier commands caused nothing, with no timeout to wait for.
        Say("lobby_join", "{}");
        std::vector<std::string> texts;
        while (texts.empty() || !texts.back().starts_with(R"({"ret":"lobby_join")")) {
            // read_until gives the count of bytes up to and including the NUL, but it may have
            // read past it. What follows stays in m_unread and is the start of the next frame,
            // also across calls.
            const std::size_t end = asio::read_until(m_socket, asio::dynamic_buffer(m_unread), '\0');
            // The last of the end bytes is the NUL, so end - 1 leaves the base64 alone. A frame
            // that does not decode becomes an empty text, stays in the list and so breaks an exact
            // expectation.
            texts.push_back(morva::base64Decode(m_unread.substr(0, end - 1)).value_or(""));
            m_unread.erase(0, end);
        }
        // Drops the marker's own answer, so that callers see just what their commands brought
        // about.
        texts.pop_back();
        return texts;
    }

    // The texts of that command among them.
    std::vector<std::string> Exchange(std::string_view command) {
        // This takes the whole batch and throws away the texts of other commands; they cannot be
        // asked for afterwards.
        std::vector<std::string> texts = Exchange();
        // Keeps the texts that begin with "sys", which the table sends to seats, and drops the
        // answers that begin with "ret". The closing quote is part of the search, so asking for
        // "sk1" would not match "sk16".
        std::erase_if(texts, [&](const std::string& text) {
            return !text.starts_with(R"({"sys":)") ||
                   text.find(R"("cmd":")" + std::string(command) + '"') == std::string::npos;
        });
        return texts;
    }

    // As the game does before it joins: with the token that the table's web server gave the player.
    void SignIn(FishServer& server, const std::string& player = "10001") {
        // Nothing here waits for the verdict on the token. The answer, a "ret" of "auth", turns up
        // first in the next Exchange.
        Say("auth",
            json::Write(
                json::ObjectBuilder().Add("orbek_id", player).Add("orbek_token", server.Web().TokenOf(player))));
    }

    // The server learns of the end in its own time, so a test that needs the seat to be free must
    // wait for it with WaitUntil.
    void Close() { m_socket.close(); }

private:
    // Declared before the socket because the socket is built on it and must be destroyed first.
    asio::io_context m_context;
    asio::ip::tcp::socket m_socket{m_context};
    // Bytes received after the last complete frame, kept for the next read.
    std::string m_unread;
};

// Starts each test with player 10001 in seat 1 of a table without a cashier, so that the seat
// plays the house's credit. Tests act through m_client as a game would, and look at the result
// both in what the table sends and in the table's own state.
class TableRulesTest : public testing::Test {
protected:
    // Runs the callable on the server's table and passes its result back. The plain auto return
    // type gives a value, never a reference, so nothing that points into the table gets out this
    // way.
    template <typename Use>
    auto Table(Use&& use) {
        return m_server.WithTable(std::forward<Use>(use));
    }

    // The Exchange has a purpose besides emptying the queue: once it returns, the join has been
    // handled and seat 1 is taken, which the tests' PlayerAt(kSeat) relies on. With the verdicts
    // fixed to true, a hit that the table accepts catches its fish, so the expected wins are
    // exact.
    void SetUp() override {
        m_client.SignIn(m_server);
        m_client.Say("join", "{}");
        m_client.Exchange();
        Table([](FishTable& table) { table.FixVerdicts(true); });
    }

    // Read from the table itself and not from a message, so a refused command that still moved the
    // credit would show.
    int Credit() {
        return Table([](FishTable& table) { return table.PlayerAt(kSeat).credit; });
    }

    // Gives the id by which the client's commands name the fish. With the still server the tests
    // put in the fish that they need themselves.
    int AddFish() {
        return Table([](FishTable& table) { return table.Spawn({.type = 12, .odds = kOdds}); });
    }

    // A fish that was caught is gone from the table, so this tells whether a hit counted.
    bool Swims(int fish) {
        return Table([fish](FishTable& table) { return table.AllFish().contains(fish); });
    }

    // The server comes first because the client's initializer needs its socket; in reverse order
    // of destruction the connection then ends before the server does.
    FishServer m_server{FishGame::First, FishServer::Life::Still};
    Client m_client{m_server.Socket()};
};

// Each case sets the credit, fires once and checks three traces of the shot: the text sent to the
// seats, the credit and the fish. A refused shot must leave none of them.
TEST_F(TableRulesTest, AShotIsChargedWhenItIsFiredAndOnlyAtTheSeatsOwnBetThatItsCreditCovers) {
    const struct {
        const char* name;
        const char* command;
        int bet;
        int credit;
        bool taken;
    } cases[] = {
        {"a negative bet", "w1", -1'000'000, FishTable::kStartCredit, false},
        {"a bet that the table does not offer", "w1", 7, FishTable::kStartCredit, false},
        {"a bet of the table that is not the seat's", "w1", 50, FishTable::kStartCredit, false},
        {"more than the credit", "w1", kBet, kBet - 1, false},
        {"the seat's bet", "w1", kBet, FishTable::kStartCredit, true},
        {"all that is left", "w1", kBet, kBet, true},
        {"a lock-on shot at a negative bet", "sk24", -1'000'000, FishTable::kStartCredit, false},
        {"a lock-on shot at another bet", "sk24", 1000, FishTable::kStartCredit, false},
        {"a lock-on shot at the seat's bet", "sk24", kBet, FishTable::kStartCredit, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Written straight into the seat so that no case depends on what the one before it spent
        // or won. A credit of 9 is one short of the bet of 10, and a credit of exactly 10 must
        // still pay for a shot and end at 0.
        Table([&](FishTable& table) { table.PlayerAt(kSeat).credit = test.credit; });
        const int fish = AddFish();
        // One text serves both commands: "9" is the bet that the client claims, "2" its seat and
        // "6" the fish that a lock-on shot aims at. A w1 catches nothing by itself, even though
        // "6" is there.
        m_client.Say(test.command, json::Write(json::ObjectBuilder()
                                                   .Add("1", "4")
                                                   .Add("2", kSeat)
                                                   .Add("9", test.bet)
                                                   .Add("4", 500)
                                                   .Add("5", 300)
                                                   .Add("6", fish)));
        EXPECT_EQ(m_client.Exchange(test.command).size(), test.taken ? 1U : 0U);
        // A lock-on shot is judged as it is fired, so the stake and the win arrive together: 10
        // off and 10 * 20 = 200 on. A w1 just costs its stake until a w2 reports a hit. The
        // string_view makes this compare the text and not the pointers.
        const int win = test.command == std::string_view("sk24") ? kBet * kOdds : 0;
        EXPECT_EQ(Credit(), test.taken ? test.credit - test.bet + win : test.credit);
        // The fish leaves the table just when an accepted shot also won, which here means sk24.
        EXPECT_EQ(Swims(fish), !test.taken || win == 0);
    }
}

// Every seat is sent a shot's bullet id, and the shooter's seat keeps it until the verdict: an id past
// servers.maxBulletIdBytes (32 in the sample's settings) is refused like any bad shot, and the seat shoots on.
TEST_F(TableRulesTest, AShotWhoseBulletsIdIsPastTheLimitIsRefused) {
    // A second seat is needed because a shot is sent to every seat: a refused one must reach
    // neither the shooter nor the neighbours.
    Client other(m_server.Socket());
    other.SignIn(m_server, "10002");
    other.Say("join", "{}");
    other.Exchange();
    const struct {
        const char* name;
        std::size_t bytes;
        bool taken;
    } cases[] = {
        {"a byte past the limit", 33, false},
        {"as long as a frame may be", 700 << 10, false},
        {"at the limit, after those", 32, true},
    };
    // The good shot comes last on purpose: it shows that two refusals, one with an id of 700 *
    // 1024 = 716,800 bytes, cost the seat neither its connection nor its right to shoot.
    for (const auto& [name, bytes, taken] : cases) {
        SCOPED_TRACE(name);
        // Taken anew in each round, as an accepted shot lowers the credit by 10.
        const int before = Credit();
        m_client.Say("w1", json::Write(json::ObjectBuilder()
                                           .Add("1", std::string(bytes, '7'))
                                           .Add("2", kSeat)
                                           .Add("9", kBet)
                                           .Add("4", 500)
                                           .Add("5", 300)));
        EXPECT_EQ(m_client.Exchange("w1").size(), taken ? 1U : 0U);
        EXPECT_EQ(other.Exchange("w1").size(), taken ? 1U : 0U) << "at the other seat";
        EXPECT_EQ(Credit(), taken ? before - kBet : before);
    }
    // The one bullet is that of the accepted shot, still waiting for a verdict. The refused ids
    // were not kept, so they take no memory at the seat.
    EXPECT_EQ(Table([](FishTable& table) { return table.PlayerAt(kSeat).bulletsInFlight.size(); }), 1U);
}

// Follows one bullet id through its life: a hit before the shot, the shot, a hit at a wrong bet,
// and a second hit. The table keeps the bet with the bullet, so the bet in the hit has no effect.
TEST_F(TableRulesTest, AVerdictCountsOnceForABulletThatWasFiredAtTheBetThatItWasFiredAt) {
    const int fish = AddFish();
    // Reports that the bullet hit the one fish, at whatever bet the caller claims, and gives what
    // the seats were told of it; empty means refused.
    const auto blast = [&](const char* bullet, int bet) {
        json::ObjectBuilder data;
        data.Add("1", bullet).Add("2", kSeat).Add("9", bet).Add("7", std::array{fish});
        m_client.Say("w2", json::Write(data));
        return m_client.Exchange("w2");
    };
    m_client.Exchange();

    // The refusal must not use up the id: the same "5" is fired and accepted further down.
    EXPECT_THAT(blast("5", 1000), testing::IsEmpty()) << "a bullet never fired";
    EXPECT_EQ(Credit(), FishTable::kStartCredit);
    EXPECT_TRUE(Swims(fish));

    m_client.Say("w1", R"({"1":"5","2":1,"9":10,"4":500,"5":300})");
    // The message names seat 3, but the expected text says seat 1: the table fills in the seat
    // that the connection holds. It also moves the seat's bet to 50 while bullet 5 is in flight at
    // 10.
    m_client.Say("update_bet", R"({"seat":3,"weapon":1,"bet_value":50,"auto":true})");
    EXPECT_THAT(m_client.Exchange(),
                testing::ElementsAre(
                    R"({"sys":"weapon","cmd":"w1","data":{"1":"5","2":1,"9":10,"4":500,"5":300}})",
                    R"({"sys":"test","cmd":"update_bet","data":{"seat":1,"weapon":1,"bet_value":50,"auto":true}})"))
        << "each tells of the sender's own seat";
    // The start less the stake of 10, plus 10 * 20 = 200 for the catch. If the claimed bet of 50
    // were believed, the win would be 1000.
    const std::string paid = std::to_string(FishTable::kStartCredit - kBet + kBet * kOdds);
    EXPECT_THAT(blast("5", 50),
                testing::ElementsAre(R"({"sys":"test","cmd":"w2","data":{"2":1,"9":10,"3":)" + paid + R"(,"8":{")" +
                                     std::to_string(fish) + R"(":{"10":20,"11":200}}}})"))
        << "a bullet fired before the bet changed is judged at its own bet";
    EXPECT_FALSE(Swims(fish));

    // A fresh fish, because the first is caught: a refusal now can come from the spent bullet
    // alone, not from a missing target. The bet is the right one this time too.
    const int next = AddFish();
    EXPECT_THAT(blast("5", 10), testing::IsEmpty()) << "a bullet judged already";
    EXPECT_TRUE(Swims(next));
    EXPECT_EQ(std::to_string(Credit()), paid);
}

// Repeated joins must give the seat already held, and the end of the connection must give back
// that seat and no other.
TEST_F(TableRulesTest, OneConnectionHoldsOneSeatAndGivesItBackWhenItEnds) {
    const auto seats = [&] { return Table([](FishTable& table) { return table.TakenSeats(); }); };
    for (const char* join : {"join", "any"}) {
        m_client.Say(join, "{}");
        EXPECT_THAT(m_client.Exchange(), Contains(HasSubstr(R"("seat":1})"))) << join;
    }
    Client other(m_server.Socket());
    other.SignIn(m_server, "10002");
    other.Say("join", "{}");
    other.Exchange();
    // With seat 2 going to the next player, the two extra joins above are seen to have taken
    // nothing. The parentheses keep the macro from splitting the braces at their comma.
    EXPECT_EQ(seats(), (std::vector{1, 2}));

    m_client.Close();
    // The table hears of the closed socket on its own time, so the seats are polled. Seat 2 has to
    // stay taken.
    EXPECT_TRUE(test::WaitUntil([&] { return seats() == std::vector{2}; }));
}

TEST_F(TableRulesTest, ASeatIsOnlyForAConnectionWhoseAuthWasAccepted) {
    // Holding the connections open matters: as many strangers as the table has seats would fill it
    // if even an unsigned join were given one. They are held by pointer because a Client, with its
    // io_context, cannot be moved.
    std::vector<std::unique_ptr<Client>> strangers;
    for (int i = 0; i < FishTable::kSeatCount; ++i) {
        auto& stranger = *strangers.emplace_back(std::make_unique<Client>(m_server.Socket()));
        stranger.Say("join", "{}");
        stranger.Say("any", "{}");
        // One refusal for the join and one for the any, and nothing else: the match is exact, so
        // any further text to an unsigned connection would fail it.
        EXPECT_THAT(stranger.Exchange(), ElementsAre(HasSubstr("has not signed in"), HasSubstr("has not signed in")));
        // The server runs in this process, so its log lines land in the same stderr. The Exchange
        // inside the capture makes sure that the shot was handled, and its line written, before
        // the text is fetched.
        testing::internal::CaptureStderr();
        // The shot names seat 1, which m_client holds. It is refused by what the connection holds,
        // whatever seat it claims.
        stranger.Say("w1", json::Write(json::ObjectBuilder().Add("1", "7").Add("2", kSeat).Add("9", kBet)));
        EXPECT_THAT(stranger.Exchange("w1"), IsEmpty());
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    HasSubstr("table: refused a w1 from a connection that holds no seat\n"));
    }
    const auto seats = [&] { return Table([](FishTable& table) { return table.TakenSeats(); }); };
    EXPECT_EQ(seats(), std::vector{kSeat});

    // Shows that the refusals come from the missing sign-in and not from a full or blocked table.
    Client player(m_server.Socket());
    player.SignIn(m_server, "10003");
    player.Say("join", "{}");
    EXPECT_THAT(player.Exchange(), Contains(HasSubstr(R"("cmd":"join_table")")));
    EXPECT_EQ(seats(), (std::vector{kSeat, kSeat + 1}));
}

// A table of the platform's, whose lobby sends its players.
class PlatformTableTest : public testing::Test, protected test::OwnWritableFolder {
protected:
    // At the table's web server, as the game does before it takes the table's socket. Gives the orbek id.
    std::string LogIn(const std::string& type, const std::string& id, const std::string& token) {
        return LogIn(m_server, type, id, token);
    }

    // Posts a signed login to the given server and reads the player's id from the reply, whose
    // body is JSON in base64. The id comes with a prefix, so "auto-7" gives "7". The server is a
    // parameter because some tests run one of their own, and the id and its token belong to the
    // server that was asked.
    static std::string LogIn(FishServer& server, const std::string& type, const std::string& id,
                             const std::string& token) {
        json::ObjectBuilder login;
        login.Add("from_type", type).Add("from_id", id).Add("from_token", token);
        const test::RawReply reply = test::SendSigned(server.Web().Http().Port(), "/login", login);
        EXPECT_EQ(reply.status, 200) << type << " " << id;
        const json::Document content =
            json::Parse(morva::base64Decode(reply.body).value_or("")).value_or(json::Document());
        return json::TextOr(content, "auto_id", "").substr(std::string_view("auto-").size());
    }

    // As the lobby launches the game: with the check key of the account's sign-in.
    std::string LogInFromTheLobby(const std::string& account) { return LogInFromTheLobby(m_server, account); }

    // Does the lobby's part: issues a Transfer key for the account and logs in with the account's
    // number and that key. The account must exist in the platform's store, since the result of
    // Find is used unchecked.
    std::string LogInFromTheLobby(FishServer& server, const std::string& account) {
        const std::uint32_t key = m_platform.accounts.IssueKey(Accounts::KeyKind::Transfer, account);
        const std::uint32_t id = m_platform.accounts.Find(account)->profile.accountId;
        return LogIn(server, Wallet::kLobbyLogin, std::to_string(id), std::to_string(key));
    }

    // The accounts in the order of the taken seats. A seat that plays the house's credit has an
    // empty account.
    std::vector<std::string> SeatedAccounts() {
        return m_server.WithTable([](FishTable& table) {
            std::vector<std::string> accounts;
            for (const int seat : table.TakenSeats()) {
                accounts.push_back(table.PlayerAt(seat).account);
            }
            return accounts;
        });
    }

    // The order of these three is needed: the cashier uses the platform and the server uses the
    // cashier. Destruction runs backwards, so the server can still settle its seats while the
    // other two exist.
    PlatformServers m_platform{m_writable.Path("accounts.json")};
    PlatformCashier m_cashier{m_platform};
    FishServer m_server{FishGame::First, FishServer::Life::Still, &m_cashier};
};

// A login that needs no account of its own costs nothing to make, and plays the house's credit: however many come,
// they take one seat, and the others stay for the platform's players. Without a platform every seat is the house's.
TEST_F(PlatformTableTest, LoginsWithoutAnAccountOfTheirOwnTakeOneSeatAndLeaveTheOthersToThePlatformsPlayers) {
    std::vector<std::unique_ptr<Client>> guests;
    // As many guests as there are seats, each with a device of its own, so the limit cannot be
    // explained by one player joining twice. The first sits and each later one is told that the
    // seats are kept.
    for (int index = 0; index < FishTable::kSeatCount; ++index) {
        const std::string device = "device-" + std::to_string(index);
        Client& guest = *guests.emplace_back(std::make_unique<Client>(m_server.Socket()));
        guest.SignIn(m_server, LogIn("android", device, device));
        guest.Say("join", "{}");
        EXPECT_THAT(guest.Exchange(),
                    Contains(HasSubstr(index == 0 ? R"("cmd":"join_table")" : "kept for players signed in")))
            << index;
    }
    std::vector<std::unique_ptr<Client>> players;
    for (const char* account : {PlatformServers::kPlayer, PlatformServers::kGuest, PlatformServers::kMobileUser}) {
        Client& player = *players.emplace_back(std::make_unique<Client>(m_server.Socket()));
        player.SignIn(m_server, LogInFromTheLobby(account));
        player.Say("join", "{}");
        EXPECT_THAT(player.Exchange(), Contains(HasSubstr(R"("cmd":"join_table")"))) << account;
    }
    // Sorted because the check is about who sits, not where. The single empty account is the
    // house's seat.
    std::vector<std::string> seated = SeatedAccounts();
    std::ranges::sort(seated);
    EXPECT_THAT(seated,
                ElementsAre("", PlatformServers::kGuest, PlatformServers::kMobileUser, PlatformServers::kPlayer));

    // One seat of each kind is freed and both must be seen to be gone, leaving two, before the
    // guest asks again; otherwise it could be refused for a seat that was about to be free.
    guests.front()->Close();
    players.front()->Close();
    ASSERT_TRUE(test::WaitUntil([&] { return SeatedAccounts().size() == 2; }));
    // This guest was refused before and does not sign in again: a refused join leaves the
    // connection signed in.
    guests.back()->Say("join", "{}");
    EXPECT_THAT(guests.back()->Exchange(), Contains(HasSubstr(R"("cmd":"join_table")"))) << "the house's seat is free";
}

// A hit is sent before the shot, after it and, for the fireball, a second time. Only the middle
// one may count.
TEST_F(TableRulesTest, ABonusShotCountsOnlyAfterItWasFiredAndOnlyOnce) {
    const struct {
        Bonus bonus;
        const char* shot;
        const char* hit;
        const char* fishMember;
        bool landsOnce;  // a crab's bullet flies on, or ends the game
    } cases[] = {
        {Bonus::LaserCrab, "sk_electric_use", "sk_electric_hit", "fish", false},
        {Bonus::DrillCrab, "sk_drill_shoot", "sk_drill_hit", "fish", false},
        {Bonus::FlameStorm, "sk16", "sk17", "6", true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.hit);
        Table([&](FishTable& table) {
            // OfferBonus may give a carrier, the fish that brings the bonus; judging a hit on it,
            // with verdicts fixed to true, wins the bonus for the seat without going through the
            // client.
            if (const auto carrier = OfferBonus(table, FishGame::First, test.bonus, kSeat)) {
                static_cast<void>(table.JudgeHit(kSeat, kBet, *carrier));
            }
        });
        const int fish = AddFish();
        const std::string hit = json::Write(json::ObjectBuilder().Add(test.fishMember, std::array{fish}));
        // Clears the texts of the offer and the win, so that what follows holds only the answers
        // to the hit.
        m_client.Exchange();

        m_client.Say(test.hit, hit);
        EXPECT_THAT(m_client.Exchange(test.hit), testing::IsEmpty()) << "before the shot";
        EXPECT_TRUE(Swims(fish));

        // One text serves all three shots, so it carries both sets of members: x and y for the sk_
        // commands, "4" and "5" for sk16.
        m_client.Say(test.shot, R"({"x":500,"y":300,"4":500,"5":300})");
        m_client.Say(test.hit, hit);
        EXPECT_THAT(m_client.Exchange(test.hit), testing::SizeIs(1));
        EXPECT_FALSE(Swims(fish));

        // Sent with a new fish, so that the second landing is refused for the spent fireball and
        // not for a fish already caught.
        if (test.landsOnce) {
            const int next = AddFish();
            m_client.Say(test.hit, json::Write(json::ObjectBuilder().Add(test.fishMember, std::array{next})));
            EXPECT_THAT(m_client.Exchange(test.hit), testing::IsEmpty()) << "twice";
            EXPECT_TRUE(Swims(next));
        }
        // Ends whatever bonus round is left at the seat, or the next case would begin with two.
        Table([](FishTable& table) { table.PlayerAt(kSeat).rounds.clear(); });
    }
}

// A drill's touch and a fireball's landing each report the one fish that they touched first.
TEST_F(TableRulesTest, ATouchOfABonusShotCatchesOneFishHoweverManyItLists) {
    const struct {
        Bonus bonus;
        const char* shot;
        const char* hit;
        const char* fishMember;
    } cases[] = {
        {Bonus::DrillCrab, "sk_drill_shoot", "sk_drill_hit", "fish"},
        {Bonus::FlameStorm, "sk16", "sk17", "6"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.hit);
        Table([&](FishTable& table) {
            if (const auto carrier = OfferBonus(table, FishGame::First, test.bonus, kSeat)) {
                static_cast<void>(table.JudgeHit(kSeat, kBet, *carrier));
            }
        });
        // Braces evaluate from left to right, so fish[0] is also the first in the list that the
        // client sends, which the checks below depend on.
        const std::array fish{AddFish(), AddFish(), AddFish()};
        m_client.Exchange();
        const int credit = Credit();

        m_client.Say(test.shot, R"({"x":500,"y":300,"4":500,"5":300})");
        m_client.Say(test.hit, json::Write(json::ObjectBuilder().Add(test.fishMember, fish)));
        EXPECT_THAT(m_client.Exchange(test.hit), testing::SizeIs(1));
        EXPECT_FALSE(Swims(fish[0]));
        EXPECT_TRUE(Swims(fish[1]) && Swims(fish[2])) << "only the first is touched";
        Table([](FishTable& table) { table.PlayerAt(kSeat).rounds.clear(); });
        // An upper bound of one win, 10 * 20 = 200. Had all three fish counted, the credit could
        // have risen by 600.
        EXPECT_LE(Credit(), credit + kBet * kOdds);
    }
}

// A client that sends what it likes makes no more moves in a bonus game than the game itself makes: at its pace, one
// burst a second of the table's clock here, and no more in all.
TEST_F(TableRulesTest, ABonusGameTakesTheSeatsMovesOnlyAtItsGamesPaceAndUpToItsLength) {
    // A burst of 100 is more than any of the games takes in all, and 14 seconds outlast the
    // longest, so both the pace and the total are put to the test.
    constexpr int kBurst = 100;
    constexpr int kSeconds = 14;
    const struct {
        Bonus bonus;
        const char* shot;  // that lets the moves count; none for a bomb
        const char* move;
        const char* fishMember;
        // The counts are running totals. 60 fireballs in 10 seconds and 42 touches in 7 are both
        // six a second: 7 are taken in the first burst, and 7 + 6 = 13 by the second.
        int takenAtOnce;
        int takenASecondLater;
        int takenInAll;
    } cases[] = {
        {Bonus::FlameStorm, nullptr, "sk16", "6", 7, 13, 60},                     // a fireball every 10 ticks for 10 s
        {Bonus::DrillCrab, "sk_drill_shoot", "sk_drill_hit", "fish", 7, 13, 42},  // a touch every 10 ticks for 7 s
        {Bonus::BombCrab, nullptr, "sk_bomb_range", "fish", 1, 2, 3},             // three blasts, two seconds apart
    };
    // With the clock frozen a burst takes no table time, however slowly the test runs. Otherwise a
    // slow machine would let more moves through and the exact counts would fail.
    morva::Clock::freeze();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.move);
        Table([&](FishTable& table) {
            if (const auto carrier = OfferBonus(table, FishGame::First, test.bonus, kSeat)) {
                static_cast<void>(table.JudgeHit(kSeat, kBet, *carrier));
            }
        });
        if (test.shot != nullptr) {
            m_client.Say(test.shot, R"({"x":500,"y":300})");
        }
        m_client.Exchange();
        std::vector<std::size_t> taken;
        for (int second = 0; second < kSeconds; ++second) {
            for (int move = 0; move < kBurst; ++move) {
                // Each move gets a fish of its own, so a refused move was refused for its pace and
                // not because its target had been caught.
                const int fish = AddFish();
                m_client.Say(test.move, json::Write(json::ObjectBuilder().Add("4", 500).Add("5", 300).Add(
                                            test.fishMember, std::array{fish})));
            }
            // The Exchange must come before the clock moves, so that the whole burst is judged at
            // one moment. The earlier total is added in, which makes the last entry the total of
            // the game.
            taken.push_back(m_client.Exchange(test.move).size() + (taken.empty() ? 0 : taken.back()));
            morva::Clock::advance(std::chrono::seconds(1));
        }
        EXPECT_EQ(taken[0], test.takenAtOnce);
        EXPECT_EQ(taken[1], test.takenASecondLater);
        EXPECT_EQ(taken.back(), test.takenInAll);
        Table([](FishTable& table) { table.PlayerAt(kSeat).rounds.clear(); });
    }
    // The clock is shared by the process, so tests that run later would stand still without this.
    // The checks above are EXPECTs, which do not return, so a failing one still gets here.
    morva::Clock::thaw();
}

// A client that wins a bomb, a laser or a drill reports what its blast covered. However many fish it lists, and however
// often it lists each, a blast counts each fish once and only as many as the server's own blast covers, and each
// blast that the carrier gives counts once.
TEST_F(TableRulesTest, ABlastCountsEachFishOnceAndOnlyAsManyAsTheServersOwnBlastAndEachBlastOnce) {
    // Many more than the blasts can take: three blasts of 6 catch 18, so the table never runs
    // short of fish and the cap is what limits a win.
    constexpr int kFishOnTheTable = 200;
    constexpr int kListings = 3;  // of each fish
    constexpr int kCovered = 6;   // by the server's own blast
    const struct {
        Bonus bonus;
        const char* shot;  // that lets the blast count; none for a bomb
        const char* blast;
        int blasts;  // that the carrier gives
    } cases[] = {
        {Bonus::BombCrab, nullptr, "sk_bomb_range", 3},
        {Bonus::LaserCrab, "sk_electric_use", "sk_electric_hit", 1},
        {Bonus::DrillCrab, "sk_drill_shoot", "sk_drill_bomb", 1},
        {Bonus::FlameDragon, nullptr, "sk_fd_bomb_range", 3},
    };
    morva::Clock::freeze();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.blast);
        Table([&](FishTable& table) {
            if (const auto carrier = OfferBonus(table, FishGame::Second, test.bonus, kSeat)) {
                static_cast<void>(table.JudgeHit(kSeat, kBet, *carrier));
            }
        });
        std::vector<int> fish;
        for (int i = 0; i < kFishOnTheTable; ++i) {
            fish.push_back(AddFish());
        }
        if (test.shot != nullptr) {
            m_client.Say(test.shot, R"({"x":500,"y":300})");
        }
        m_client.Exchange();
        // Runs once more than the carrier gives blasts: with three blasts, rounds 0 to 2 count and
        // round 3 must be refused.
        for (int blast = 0; blast <= test.blasts; ++blast) {
            SCOPED_TRACE(blast);
            // The game's bombs blast two seconds apart.
            morva::Clock::advance(std::chrono::seconds(2));
            const int credit = Credit();
            // Leaves out what the earlier blasts caught, so each listing holds swimming fish only:
            // 200 in the first round, 194 in the second.
            std::erase_if(fish, [&](int id) { return !Swims(id); });
            const int listed = static_cast<int>(fish.size());
            std::vector<int> listing;
            for (const int id : fish) {
                // Puts each id in three times running, so 200 fish make a list of 600. A table
                // that paid by listing would spend its six places on two fish.
                listing.insert(listing.end(), kListings, id);
            }
            testing::internal::CaptureStderr();
            m_client.Say(test.blast, json::Write(json::ObjectBuilder().Add("fish", listing)));
            const std::size_t answers = m_client.Exchange(test.blast).size();
            const std::string errors = testing::internal::GetCapturedStderr();
            const bool counts = blast < test.blasts;
            EXPECT_EQ(answers, counts ? 1U : 0U);
            // A counting blast pays 6 * 10 * 20 = 1200, and the extra one pays nothing.
            EXPECT_EQ(Credit(), credit + (counts ? kCovered * kBet * kOdds : 0));
            EXPECT_EQ(std::ranges::count_if(fish, [&](int id) { return Swims(id); }), listed - (counts ? kCovered : 0));
            if (counts) {
                // The line counts distinct fish and not listings: the first blast refuses 194 of
                // 200, not 594 of 600.
                EXPECT_THAT(errors, HasSubstr("refused " + std::to_string(listed - kCovered) + " of the " +
                                              std::to_string(listed) + " fish that the " + test.blast +
                                              " of seat 1 lists: its blast holds at most " + std::to_string(kCovered)));
            }
        }
        // Takes away both the rounds and the fish left over, as the next case counts on its own
        // 200.
        Table([](FishTable& table) {
            table.PlayerAt(kSeat).rounds.clear();
            for (const int id : table.PlainFish()) {
                table.Remove(id);
            }
        });
    }
    morva::Clock::thaw();
}

// A bonus that no carrier brings goes to a seat that plays: one that has staked lately, at no more than that stake.
TEST_F(TableRulesTest, ABonusWithoutACarrierGoesOnlyToASeatThatStakedLatelyAndAtMostAtThatStake) {
    // The rows pin two rules: the grant is at the lower of the stake and the present bet, and the
    // window includes its last second. A stake kPlayingSeconds old still earns a grant; one second
    // more and it does not.
    const struct {
        const char* name;
        int stake;         // the bet of a shot; 0 for none
        int betAfter;      // then set
        int secondsAfter;  // from the shot to the offer
        int granted;       // the bet of the grant; 0 for none
    } cases[] = {
        {"a seat that only keeps its connection alive at the highest bet", 0, 1000, 0, 0},
        {"a seat that staked and then raised its bet", kBet, 1000, 0, kBet},
        {"a seat that staked and then lowered its bet", 50, kBet, 0, kBet},
        {"a seat that staked at the end of the window", 50, 50, kPlayingSeconds, 50},
        {"a seat that staked before the window", kBet, kBet, kPlayingSeconds + 1, 0},
    };
    // The two grants name their bet differently, "9" and "bet", so the member to look for is kept
    // beside each.
    const struct {
        Bonus bonus;
        const char* grant;
        const char* bet;  // of the grant's members
    } bonuses[] = {{Bonus::FlameStorm, "sk15", "9"}, {Bonus::Rockets, "sk_88", "bet"}};
    morva::Clock::freeze();
    for (const auto& bonus : bonuses) {
        for (const auto& test : cases) {
            SCOPED_TRACE(std::string(bonus.grant) + ": " + test.name);
            // Forgets the stake of the case before, which would otherwise make the idle seat look
            // like one that plays.
            Table([](FishTable& table) { table.PlayerAt(kSeat).stakedBet = 0; });
            if (test.stake != 0) {
                // The seat's bet has to be set first, because a shot at any other bet is refused
                // and would leave no stake.
                m_client.Say("update_bet", R"({"bet_value":)" + std::to_string(test.stake) + "}");
                m_client.Say("w1", R"({"1":"7","9":)" + std::to_string(test.stake) + "}");
            }
            m_client.Say("update_bet", R"({"bet_value":)" + std::to_string(test.betAfter) + "}");
            m_client.Say("f5", "{}");
            // Makes sure that the shot was handled at the frozen time before the clock moves on;
            // only then is its age exactly secondsAfter.
            m_client.Exchange();
            morva::Clock::advance(std::chrono::seconds(test.secondsAfter));
            Table([&](FishTable& table) { OfferToPlayers(table, FishGame::Second, bonus.bonus); });
            const std::vector<std::string> grants = m_client.Exchange(bonus.grant);
            if (test.granted == 0) {
                EXPECT_THAT(grants, testing::IsEmpty());
            } else {
                // The comma after the number closes it: without it, an expected 10 would also
                // match a grant at 1000.
                EXPECT_THAT(grants, ElementsAre(HasSubstr('"' + std::string(bonus.bet) + R"(":)" +
                                                          std::to_string(test.granted) + ",")));
            }
            Table([](FishTable& table) { table.PlayerAt(kSeat).rounds.clear(); });
        }
    }
    morva::Clock::thaw();
}

TEST_F(TableRulesTest, APlayerHoldsOneSeatOfTheTableHoweverManyConnectionsItOpens) {
    const auto seats = [&] { return Table([](FishTable& table) { return table.TakenSeats(); }); };
    // Kept open to the end: the connections must exist together with the first one, and one of
    // them is used again after it leaves.
    std::vector<std::unique_ptr<Client>> more;
    for (int i = 1; i < FishTable::kSeatCount; ++i) {
        Client& again = *more.emplace_back(std::make_unique<Client>(m_server.Socket()));
        again.SignIn(m_server);
        again.Say("join", "{}");
        again.Say("any", "{}");
        // The sign-in itself is accepted on each connection; just the seat is denied, to join and
        // any alike.
        EXPECT_THAT(again.Exchange(),
                    ElementsAre(HasSubstr(R"("ret":"auth")"),
                                HasSubstr(R"("msg":"the player holds a seat of this table already")"),
                                HasSubstr(R"("msg":"the player holds a seat of this table already")")));
    }
    EXPECT_EQ(seats(), std::vector{kSeat});

    Client other(m_server.Socket());
    other.SignIn(m_server, "10002");
    other.Say("join", "{}");
    EXPECT_THAT(other.Exchange(), Contains(HasSubstr(R"("cmd":"join_table")"))) << "another player still sits";

    m_client.Close();
    // Waiting for the first seat to be free is essential here, since the player is refused for as
    // long as the table still counts it as seated.
    ASSERT_TRUE(test::WaitUntil([&] { return seats() == std::vector{kSeat + 1}; }));
    more.front()->Say("join", "{}");
    EXPECT_THAT(more.front()->Exchange(), Contains(HasSubstr(R"("cmd":"join_table")"))) << "once the first has left";
}

// The lobby launches the game of one account in two windows: the second does not sit, and the table's other seats stay
// for other members.
TEST_F(PlatformTableTest, AnAccountHoldsOneSeatOfTheTable) {
    std::vector<std::unique_ptr<Client>> windows;
    for (int index = 0; index < FishTable::kSeatCount; ++index) {
        Client& window = *windows.emplace_back(std::make_unique<Client>(m_server.Socket()));
        window.SignIn(m_server, LogInFromTheLobby(PlatformServers::kPlayer));
        window.Say("join", "{}");
        // Each window logs in with a key of its own, so the refusal goes by the account and not by
        // the login.
        EXPECT_THAT(window.Exchange(),
                    Contains(HasSubstr(index == 0 ? R"("cmd":"join_table")" : "holds a seat of this table already")))
            << index;
    }
    Client other(m_server.Socket());
    other.SignIn(m_server, LogInFromTheLobby(PlatformServers::kGuest));
    other.Say("join", "{}");
    EXPECT_THAT(other.Exchange(), Contains(HasSubstr(R"("cmd":"join_table")")));
    EXPECT_THAT(SeatedAccounts(), testing::UnorderedElementsAre(PlatformServers::kPlayer, PlatformServers::kGuest));
}

// A settle that the store cannot take at one of its steps, or that a disk turned read-only refuses, stays with the
// server, which books it at the next change that it makes or hears of, at the next leave, or as it closes: the account
// ends with exactly its start and the round's result.
TEST_F(PlatformTableTest, ASettleThatCannotBeStoredIsSettledAgainWhileTheServerRuns) {
    using Step = StoreFile::Step;
    const struct {
        Step step;
        int error;
        bool stored;  // at once: a folder that cannot be synced after the rename
    } failures[] = {
        {Step::Lock, EIO, false},      {Step::Open, EIO, false},    {Step::Read, EIO, false},
        {Step::Write, EIO, false},     {Step::Write, EROFS, false}, {Step::Rename, EIO, false},
        {Step::SyncFolder, EIO, true},
    };
    // The three occasions on which a settle that failed must be tried again. Each is run against
    // each failure.
    enum class Then { AnotherSeatLeaves, TheStoreChanges, TheServerCloses };
    const auto coins = [&](const char* account) {
        return m_platform.accounts.Find(account)->credit.GetBalance(Brel2::CurrencyType::Coin);
    };
    int round = 0;
    for (const auto& failure : failures) {
        for (const Then then : {Then::AnotherSeatLeaves, Then::TheStoreChanges, Then::TheServerCloses}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(failure.step)) + " " + std::strerror(failure.error) + ", " +
                         std::to_string(static_cast<int>(then)));
            // Odd rounds lose and even ones win. With three endings to a failure, each ending
            // meets both results as the failures change.
            const bool wins = ++round % 2 == 0;
            // Read again each time, since the balance carries over from the rounds before.
            const int start = coins(PlatformServers::kPlayer);
            // Each round has a server of its own because one of the endings destroys it. It shares
            // the fixture's cashier, and so the same store.
            auto server = std::make_unique<FishServer>(FishGame::First, FishServer::Life::Still, &m_cashier);
            // Uses the LogIn overload that takes a server: the token must come from the server
            // whose table is joined.
            const auto join = [&](Client& client, const char* account) {
                client.SignIn(*server, LogInFromTheLobby(*server, account));
                client.Say("join", "{}");
                client.Exchange();
            };
            auto player = std::make_unique<Client>(server->Socket());
            Client other(server->Socket());
            join(*player, PlatformServers::kPlayer);
            join(other, PlatformServers::kGuest);
            server->WithTable([](FishTable& table) { table.FixVerdicts(true); });
            const int fish = server->WithTable([](FishTable& table) { return table.Spawn({.type = 12, .odds = 9}); });
            // A shot at the first bet, and a hit that catches when the round wins.
            player->Say("w1", R"({"1":"3","9":10})");
            if (wins) {
                player->Say("w2", R"({"1":"3","7":[)" + std::to_string(fish) + "]}");
            }
            // The shot and the hit must be judged before the socket closes, or the result to
            // settle would not be certain.
            player->Exchange();
            // A loss is the stake, -10; a win is -10 + 90 = 80.
            const int result = wins ? -10 + 10 * 9 : -10;

            std::atomic<int> faults = 0;
            // Fails the chosen step the first time and lets it through afterwards. The && tests
            // the step first, so other steps are not counted. The hook refers to faults and
            // failure, so it is taken out again before they go out of scope.
            StoreFile::SetFaultForTests(
                [&](Step step) { return step == failure.step && faults.fetch_add(1) == 0 ? failure.error : 0; });
            testing::internal::CaptureStderr();
            player->Close();
            // The seat is given up even when its settle fails, so one remaining seat, the other
            // player's, shows that the attempt was made.
            ASSERT_TRUE(test::WaitUntil(
                [&] { return server->WithTable([](FishTable& table) { return table.TakenSeats().size() == 1; }); }));
            const std::string errors = testing::internal::GetCapturedStderr();
            StoreFile::SetFaultForTests({});
            EXPECT_GE(faults.load(), 1) << "the settle met the failure";
            if (!failure.stored) {
                EXPECT_THAT(errors, HasSubstr("cannot settle the seat of account player1 at " +
                                              std::to_string(start + result) + " coins: cannot"));
                EXPECT_EQ(coins(PlatformServers::kPlayer), start) << "still held";
            }

            if (then == Then::AnotherSeatLeaves) {
                other.Close();
            } else if (then == Then::TheStoreChanges) {
                // A change to an account that has no seat here is enough to set off the retry.
                ASSERT_TRUE(m_platform.base.AddMoney(PlatformServers::kMobileUser, Brel2::CurrencyType::Coin, 5));
            } else {
                server.reset();
            }
            // The exact sum is asked for, so a round booked twice would miss it as much as one not
            // booked. The case that was stored at once must come through its ending with the same
            // sum.
            EXPECT_TRUE(test::WaitUntil([&] { return coins(PlatformServers::kPlayer) == start + result; }))
                << coins(PlatformServers::kPlayer) << " of " << start + result;
            // The hold must go with the settle: coins booked under a hold that stays would still
            // be tied up.
            EXPECT_THAT(m_platform.accounts.Find(PlatformServers::kPlayer)->holds, testing::IsEmpty());
        }
    }
}

// As the server closes, a settle that the store cannot take is tried a few more times, a short wait apart, and is
// booked once the store takes it. One that the store never takes is not booked, and its line says so and promises no
// later try: its hold stays in the store.
TEST_F(PlatformTableTest, ASettleThatFailsAsTheServerClosesIsTriedAgainAndAFinalFailureSaysWhatIsTrue) {
    // The closing server tries five times, so 2 or 4 failures leave a try that succeeds, and 1000
    // outlast them all. That case stands last because it leaves its hold on the account, which a
    // later round would run into.
    const struct {
        int failures;  // of the store's lock, one a try
        bool booked;
    } cases[] = {{2, true}, {4, true}, {1000, false}};
    const auto coins = [&] {
        return m_platform.accounts.Find(PlatformServers::kPlayer)->credit.GetBalance(Brel2::CurrencyType::Coin);
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.failures);
        const int start = coins();
        auto server = std::make_unique<FishServer>(FishGame::First, FishServer::Life::Still, &m_cashier);
        Client player(server->Socket());
        player.SignIn(*server, LogInFromTheLobby(*server, PlatformServers::kPlayer));
        player.Say("join", "{}");
        player.Say("w1", R"({"1":"3","9":10})");
        player.Exchange();
        std::atomic<int> faults = 0;
        // Each try takes the lock once, so the count of lock faults is the count of failed tries:
        // with 4 failures the fifth try books.
        StoreFile::SetFaultForTests([&](StoreFile::Step step) {
            return step == StoreFile::Step::Lock && faults.fetch_add(1) < test.failures ? EIO : 0;
        });
        testing::internal::CaptureStderr();
        // The player is still connected and seated, so the settle happens during the destruction
        // itself. When reset returns, the tries are over and nothing needs to be polled.
        server.reset();
        const std::string errors = testing::internal::GetCapturedStderr();
        StoreFile::SetFaultForTests({});
        EXPECT_THAT(errors, Not(HasSubstr("settled again"))) << "no later try comes";
        if (test.booked) {
            EXPECT_EQ(coins(), start - 10);
            EXPECT_THAT(m_platform.accounts.Find(PlatformServers::kPlayer)->holds, testing::IsEmpty());
        } else {
            EXPECT_EQ(coins(), start) << "still held";
            EXPECT_THAT(m_platform.accounts.Find(PlatformServers::kPlayer)->holds, testing::SizeIs(1));
            // The two sums differ on purpose: start - 10 is what should have been booked, and the
            // hold is the whole start, as the seat holds all of the account's coins.
            EXPECT_THAT(errors,
                        HasSubstr("cannot settle the seat of account player1 at " + std::to_string(start - 10) +
                                  " coins as the server closes, after 5 tries: its hold of " + std::to_string(start) +
                                  " coins stays in the store and comes back at the next start; what the seat "
                                  "won or lost is not booked"));
        }
    }
}

}  // namespace
}  // namespace desktop
