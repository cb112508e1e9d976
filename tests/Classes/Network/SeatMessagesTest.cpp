/*
 * Checks how the game keeps its seats in step with the table server: bets, names, credit, players
 * who come and go, and verdicts on hits. Most tests start an online game, push a message through
 * Say or change the server's table inside WithTable, and then read the entries of Player.
 * TakeFaults hands over the errors reported since it was last called, so a loop over cases has to
 * call it once per case. Where a test changes the server's answers or the server itself, it does
 * so before the game starts.
 */
#include <future>
#include <string>
#include <thread>

#include "platform/engine/Label.h"
#include "platform/engine/Settings.h"
#include "platform/engine/ShownName.h"
#include "tests/support/SdkLogin.h"
#include "tests/support/Wait.h"
#include "tests/support/game/OnlineGameTest.h"

namespace GAME_VARIANT {
namespace {

using desktop::FishServer;
using desktop::FishTable;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr int kOtherSeat = 2;
constexpr int kMantaRay = 12;
constexpr int kBombCrab = 21;

class SeatMessagesTest : public OnlineGameTest {
protected:
    // Replaces the server's answer to one command. The handler keeps the pointer and parses the
    // text at each request, so the text has to outlive the handler, as a string literal does, and
    // has to be valid JSON.
    void AnswerWith(const char* command, const char* data) {
        Server().On(command, [data](const FishServer::Request& request) { request.Answer(json::Parse(data).value()); });
    }

    // Runs an exchange before it reads, so each poll from PlayUntil works with a fresh figure.
    int CreditAtServer(int seat) {
        Exchange();
        return Server().WithTable([seat](FishTable& table) { return table.PlayerAt(seat).credit; });
    }
};

// The lower bound is taken as an index and the upper one lies just past the last allowed index:
// [1,3] on four bets gives 1 and 2. Bounds outside the ladder, or none, give the whole of it.
// Three bets are enough for a ladder; with two or one the built-in ladder of eight stays, and only
// the single bet is reported.
TEST_F(SeatMessagesTest, TheBetLadderComesFromTheServerWithinSafeBounds) {
    const std::vector builtIn{1, 10, 50, 100, 250, 500, 750, 1000};
    const struct {
        const char* data;
        std::vector<int> bets;
        int lowest;
        int highest;
        std::size_t faults;
    } cases[] = {
        {R"({"seat":1,"bet_range":[5,10,20,50],"bet_bound":[1,3]})", {5, 10, 20, 50}, 1, 2, 0},
        {R"({"seat":1,"bet_range":[5,10,20],"bet_bound":[-9,2147483647]})", {5, 10, 20}, 0, 2, 0},
        {R"({"seat":1,"bet_range":[5,10,20]})", {5, 10, 20}, 0, 2, 0},
        {R"({"seat":1,"bet_range":[5,10]})", builtIn, 0, 7, 0},
        {R"({"seat":1,"bet_range":[5]})", builtIn, 0, 7, 1},
    };
    for (const auto& [data, bets, lowest, highest, faults] : cases) {
        SCOPED_TRACE(data);
        AnswerWith("init_player", data);
        StartOnlineGame();
        EXPECT_EQ(PlayerBetList, bets);
        EXPECT_EQ(PlayerBetMinIndex, lowest);
        EXPECT_EQ(PlayerBetMaxIndex, highest);
        EXPECT_THAT(TakeFaults(), SizeIs(faults));
        // Leaving lets the next case start a new game, which asks for init_player again and gets
        // the new answer.
        LeaveGame();
    }
}

// The reply to update_player carries no list here, and whether such a reply releases the lock
// depends on the variant. The first real list then brings the lock to 0 at the latest, and the
// second must not take it below.
TEST_F(SeatMessagesTest, OnlyTheFirstListOfPlayersCountsTheLockDown) {
    AnswerWith("update_player", "{}");
    LaunchOnline();
    ASSERT_TRUE(test::StepWhileLoggingIn([] { return iGameStateGet() == AppGameState::Running; }));
    Play();
    EXPECT_EQ(AppGameGetNetworkLock(), variant::kCountsReplyWithoutPlayers ? 0 : 1);

    Say("fish_player", "update_player", R"({"players":{}})");
    Say("fish_player", "update_player",
        R"({"players":{"a":{"seat":2,"name":"Ann","id":"0042x","coin":4294967396,"bet_value":5,"weapon":1,"auto":true}}})");
    EXPECT_EQ(AppGameGetNetworkLock(), 0);
    const PlayerClass& ann = *Player[kOtherSeat];
    // The id is read from its leading digits, so "0042x" gives 42.
    EXPECT_EQ(ann.serverID, 42);
    // The coin is 4294967296 + 100, which is 2 to the power of 32 plus 100. Only the low 32 bits
    // are kept, which leaves 100.
    EXPECT_EQ(ann.credit, 100);
    EXPECT_EQ(ann.bet, 5);
    EXPECT_EQ(ann.gun, enumPlayerGun::Lock);
    EXPECT_TRUE(ann.autoFire);
}

// The seat shows less of a long name than the length allows where it has less room (a short length shows it whole).
TEST_F(SeatMessagesTest, ASeatsPlayerNameIsTakenWithinItsOwnLength) {
    StartOnlineGame();
    morva::Settings::set(morva::kMaxNameLengthSetting, "4");
    Say("fish_player", "update_player",
        R"({"players":{"a":{"seat":2,"name":")" + std::string(5000, 'W') + R"(","id":"42","coin":5,"bet_value":5}}})");
    // The ellipsis counts towards the length: three letters and the sign make four.
    EXPECT_EQ(Player[kOtherSeat]->nameLabel->getString(), "WWW…");
    // The setting is shared by the whole process, so it is put back before the next name is shown.
    morva::Settings::reset();
    Say("fish_player", "update_player",
        R"({"players":{"b":{"seat":3,"name":"Bo\n\tAl","id":"43","coin":5,"bet_value":5}}})");
    // The parser turns the two escapes into a line break and a tab, and the label shows the pair
    // as one space.
    EXPECT_EQ(Player[kOtherSeat + 1]->nameLabel->getString(), "Bo Al");
}

TEST_F(SeatMessagesTest, AListOfPlayersCountsEvenWhenItComesBeforeTheRequestIsFullySent) {
    StartOnlineGame();
    // Set by hand, so that the list of players has a lock to take down.
    AppGameSetNetworkLock(1);

    // The server stops reading, and the request is more than a socket holds, so its send cannot return.
    constexpr std::size_t kMoreThanASocketHolds = 8 << 20;
    // Keeps the server's handler waiting until the receiver thread has seen the lock go down. It
    // is declared before that thread, whose destructor joins, so the promise outlives its user.
    std::promise<void> release;
    Server().Socket().On("init_player",
                         [released = release.get_future().share()](const desktop::TableServer::Command& received) {
                             released.wait();
                             received.peer->HangUp();
                         });
    Hub().playerSystem().sendInitPlayer("", std::string(kMoreThanASocketHolds, '1'));

    // Delivers the reply from a second thread, because this one is held up in sendUpdatePlayer
    // below.
    const std::jthread receiver([&release] {
        const auto reply = [] {
            Hub().onSocketMessage(R"({"sys":"fish_player","cmd":"update_player","data":{"players":{}}})");
        };
        EXPECT_TRUE(test::WaitUntil([] { return AppGameGetNetworkLock() == 0; }, reply));
        // Reached even if the wait above failed, since EXPECT_TRUE carries on. Without it the
        // handler would wait for ever and the test would hang.
        release.set_value();
    });
    Hub().playerSystem().sendUpdatePlayer();
}

TEST_F(SeatMessagesTest, AnotherPlayerJoinsChangesBetShootsAndLeaves) {
    StartOnlineGame();
    AddPlayer(kOtherSeat);
    // The reference is still read after the player has left: the seat's entry stays and only its
    // isLogin changes.
    const PlayerClass& other = *Player[kOtherSeat];
    ASSERT_TRUE(other.isLogin);

    Say("fish_player", "update_bet", R"({"seat":2,"bet_value":50,"weapon":1})");
    EXPECT_EQ(other.bet, 50);
    EXPECT_EQ(other.gun, enumPlayerGun::Lock);
    Say("weapon", "w1", R"({"2":2,"4":500,"5":300,"9":50})");
    // The shot itself sets the gun, so the seat drops the Lock gun that update_bet had just given
    // it, and it pays the 50 named in the message.
    EXPECT_EQ(other.gun, enumPlayerGun::Speed);
    EXPECT_EQ(other.credit, kStartCredit - 50);

    // The main seat's own doings come back too.
    Say("fish_player", "update_bet", R"({"seat":1,"bet_value":50,"weapon":1})");
    Say("weapon", "w1", R"({"2":1,"9":50})");
    // The game has already applied what its own player did. Taking the echo as well would charge
    // the shot twice and overwrite the bet.
    EXPECT_EQ(Player[kMainSeat]->bet, kStartBet);
    EXPECT_EQ(Player[kMainSeat]->credit, kStartCredit);

    Server().WithTable([](FishTable& table) { table.Leave(kOtherSeat); });
    Play();
    EXPECT_FALSE(other.isLogin);
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

// Seats run from 0 to 3, so 4, -1 and 99 all miss, and the reflash row names no seat at all. The
// fish_player messages report this, while the weapon and leave_table messages are dropped in
// silence.
TEST_F(SeatMessagesTest, ASeatThatDoesNotExistTouchesNothing) {
    StartOnlineGame();
    const struct {
        const char* system;
        const char* command;
        const char* data;
        std::size_t faults;
    } messages[] = {
        {"fish_player", "init_player", R"({"seat":4})", 1},
        {"fish_player", "update_player", R"({"players":{"a":{"seat":-1}}})", 1},
        {"fish_player", "update_bet", R"({"seat":4})", 1},
        {"fish_player", "reflash", R"({"trans_id":1,"change_coin":5})", 1},
        {"weapon", "w1", R"({"2":4})", 0},
        {"weapon", "w2", R"({"2":-1,"9":1,"8":{"5":{"10":2}}})", 0},
        {"dero_zururi", "leave_table", R"({"seat":99})", 0},
    };
    for (const auto& [system, command, data, faults] : messages) {
        Say(system, command, data);
        EXPECT_THAT(TakeFaults(), SizeIs(faults)) << command;
    }
    // The refused init_player with seat 4 must not have moved the main seat.
    EXPECT_EQ(Hub().playerSystem().mainSeat(), kMainSeat);
    EXPECT_EQ(Player[kMainSeat]->credit, kStartCredit);
}

// A change without a mark is ignored, and one whose mark was already seen is not applied again. A
// mark lower than an earlier one is new but late, so it is applied and reported. The third 7 comes
// after a 6: remembering only the latest mark would pay it twice. The timestamp 5000000000 does
// not fit into 32 bits.
TEST_F(SeatMessagesTest, ACreditChangeIsAppliedOnceEvenWhenItWasOvertaken) {
    StartOnlineGame();
    const struct {
        const char* mark;
        bool applied;
        std::size_t faults;
    } changes[] = {
        {R"("other":0)", false, 0},    {R"("trans_id":7)", true, 0},
        {R"("trans_id":7)", false, 0}, {R"("trans_id":6)", true, 1},
        {R"("trans_id":7)", false, 0}, {R"("timestamp":5000000000)", true, 0},
        {R"("timestamp":5)", true, 1}, {R"("timestamp":5000000000)", false, 0},
    };
    for (const auto& [mark, applied, faults] : changes) {
        // The credit carries over from row to row, so each row is measured against its own start.
        const int before = Player[kMainSeat]->credit;
        Say("fish_player", "reflash", std::string(R"({"seat":1,"change_coin":30,)") + mark + "}");
        EXPECT_EQ(Player[kMainSeat]->credit - before, applied ? 30 : 0) << mark;
        EXPECT_THAT(TakeFaults(), SizeIs(faults)) << mark;
    }
}

TEST_F(SeatMessagesTest, AVerdictCatchesAPlainFishOrPaysForOneThatHasGone) {
    StartOnlineGame();
    // The messages below name the fish by these ids, so the test stops if they come out
    // differently.
    ASSERT_THAT((std::vector{AddFish(kMantaRay, 20), AddFish(kBombCrab, 50), AddFish(0, 2, 1)}), ElementsAre(1, 2, 3));
    const PlayerClass& player = *Player[kMainSeat];

    Say("weapon", "w2", R"({"2":1,"9":10,"17":true,"8":{"1":{"10":20}}})");
    Say("weapon", "w2", R"({"2":1,"9":10,"8":"1"})");
    // Neither message catches the fish: the first carries the extra member "17", and in the second
    // "8" is text where an object is needed.
    EXPECT_NE(FindFish(1), nullptr);

    Say("weapon", "w2", R"({"2":1,"9":10,"8":{"1":{"10":20},"2":{"10":50},"3":{"10":2},"77":{"10":3}}})");
    // Fish 77 does not exist, so its win of 3 times the bet of 10 is credited at once. Fish 1 is
    // caught, but its 20 times 10 only arrives with its coins, which makes 230 in the end. Fish 2
    // and 3 add nothing.
    EXPECT_EQ(player.credit, kStartCredit + 30);
    EXPECT_EQ(FindFish(1), nullptr);
    EXPECT_NE(FindFish(2), nullptr) << "a crab is caught by a skill message";
    EXPECT_NE(FindFish(3), nullptr) << "and so is a carrier";
    EXPECT_TRUE(PlayUntil([&] { return player.credit == kStartCredit + 230; }));
}

TEST_F(SeatMessagesTest, OnlyTheServerDecidesWhetherAHitCatches) {
    StartOnlineGame();
    const int fish = AddFish(kMantaRay, 20);
    Server().WithTable([](FishTable& table) { table.FixVerdicts(false); });
    TouchAt(morva::TouchPhase::Began, 200, 320);
    // Two hits have to be sent, so that the fish has outlived at least one complete verdict.
    ASSERT_TRUE(PlayUntil([&] { return Sent("w2").size() >= 2; }));
    EXPECT_NE(FindFish(fish), nullptr);

    Server().WithTable([](FishTable& table) { table.FixVerdicts(true); });
    ASSERT_TRUE(PlayUntil([&] { return FindFish(fish) == nullptr; }));
    // The firing stops before the shots are counted, or the expected credit would be out of date
    // at once.
    TouchAt(morva::TouchPhase::Ended, 200, 320);
    Play();
    // The fish pays 20 bets and each shot costs one: after 6 shots the seat is 14 bets up. The
    // signed count matters, because with more than 20 shots the difference is negative.
    const auto expected = kStartCredit + kStartBet * (20 - std::ssize(Sent("w1")));
    EXPECT_TRUE(PlayUntil([&] { return Player[kMainSeat]->credit == expected; }));
}

TEST_F(SeatMessagesTest, GameAndServerAgreeOnEveryCreditAfterARound) {
    // The scripted server has to be in place before the game connects to it.
    NewServer(FishServer::Life::Scripted);
    StartOnlineGame();
    TouchAt(morva::TouchPhase::Began, 568, 300);
    Play(2400);
    TouchAt(morva::TouchPhase::Ended, 568, 300);
    EXPECT_THAT(Sent("w2"), testing::Not(IsEmpty()));
    constexpr int kGuestSeat = 3;
    EXPECT_TRUE(Player[kGuestSeat]->isLogin);
    const std::string guest = Server().WithTable([](FishTable& table) { return table.PlayerAt(kGuestSeat).name; });
    EXPECT_EQ(Player[kGuestSeat]->nameLabel->getString(), guest);
    EXPECT_THAT(guest, testing::Not(testing::AnyOf("Guest", "Player"))) << "one whom the server plays has a name";

    // Nothing more is caught, so that the last bonus game can end and the last coins land.
    Server().WithTable([](FishTable& table) { table.FixVerdicts(false); });
    for (const int seat : {kGuestSeat, MainPlayerID}) {
        EXPECT_TRUE(PlayUntil([&] { return Player[seat]->credit == CreditAtServer(seat); }, 2400)) << "seat " << seat;
    }
    // Without a catch the credit would be exactly the start less one bet per shot, so anything
    // above that proves a win.
    EXPECT_GT(Player[MainPlayerID]->credit, kStartCredit - kStartBet * std::ssize(Sent("w1"))) << "nothing was caught";
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

}  // namespace
}  // namespace GAME_VARIANT
