/*
 * Checks how shots behave when a server decides the catches. Own shots turn into requests, which
 * the tests read back by command name, and a fish keeps swimming until a verdict comes. The tests
 * also follow the bet, which can change while a bullet is in flight, and the bomb, which stands
 * still until its result is in. Time passes through Play, while some tests step the ticks directly
 * once they have set the result by hand.
 */
#include "Classes/Game/weapon.h"
#include "tests/support/game/OnlineGameTest.h"
#include "tests/support/game/SeatTest.h"

namespace GAME_VARIANT {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;

constexpr ActionVector kMiddle{568, 320};

class OnlineWeaponTest : public OnlineGameTest {
public:
    // Offline this fish would be caught by the first net.
    static FishClass& PlaceFish(int serverId) {
        FishClass& fish = SeatTest::PlaceFish(enumFishType::MantaRay, kMiddle, SeatTest::kAlwaysCaught);
        // The requests name a fish by this number and not by its local id, as the expected texts
        // with 901 show.
        fish.SetServerID(serverId);
        return fish;
    }

protected:
    void SetUp() override { StartOnlineGame(); }
};

// Of the four shots, the one from seat 0 sends nothing. The own bullet sends w1 when it is fired
// and w2 when it hits, the lock shot sends sk24 alone, and the thunder sends none of these
// commands. ElementsAre with one matcher also proves that nothing was sent twice.
TEST_F(OnlineWeaponTest, OnlyOwnShotsAskTheServerAndNoneCatchesByItself) {
    const FishClass& fish = PlaceFish(901);
    WeaponFire(0, false, enumWeaponType::Speed, {568, 100}, 0, kStartBet);
    WeaponFire(kMainSeat, true, enumWeaponType::Speed, {568, 100}, 0, kStartBet);
    WeaponFire(kMainSeat, true, enumWeaponType::Lock, {818, 500}, 0, kStartBet, fish.id, static_cast<int>(fish.kind));
    WeaponFire(kMainSeat, true, enumWeaponType::Thunder, kMiddle, 0, kStartBet);
    Play(30);
    // The y of 112 is the start at 100 plus one step of 12 units.
    EXPECT_THAT(Sent("w1"), ElementsAre(HasSubstr(R"({"1":"1","2":1,"9":10,"4":568,"5":112})")));
    EXPECT_THAT(Sent("w2"), ElementsAre(HasSubstr(R"({"1":"1","2":1,"9":10,"7":[901]})")));
    EXPECT_THAT(Sent("sk24"), ElementsAre(HasSubstr(R"({"1":"0","2":1,"9":10,"6":901})")));
    EXPECT_EQ(fish.state, FishState::Swimming);
}

TEST_F(OnlineWeaponTest, ABulletFiredBeforeTheBetChangesIsPaidForAndJudgedAtItsOwnBet) {
    constexpr int kMantaRay = 12;
    constexpr int kOdds = 20;
    constexpr ActionVector kAddButton{898, 613};
    Server().WithTable([](desktop::FishTable& table) { table.FixVerdicts(true); });
    const int serverId = AddFish(kMantaRay, kOdds);
    FishClass& fish = *FindFish(serverId);
    fish.SetCraftDriven(false);
    // The fish lies at the point that the pipe is aimed at below, so the shot is sure to meet it.
    fish.SetPosition(kMiddle.x, kMiddle.y);
    fish.CraftResetPosi();

    SeatTest::Me().SetPipeAngleByPosi(static_cast<int>(kMiddle.x), static_cast<int>(kMiddle.y));
    // The shot must leave before the button is touched: it then flies with the old bet while the
    // seat already has the new one.
    SeatTest::Me().Fire();
    TouchAt(morva::TouchPhase::Began, kAddButton.x, kAddButton.y);
    Play();
    TouchAt(morva::TouchPhase::Ended, kAddButton.x, kAddButton.y);
    // The lookup comes first, so the state is not read through the reference once the fish has
    // left the table.
    ASSERT_TRUE(PlayUntil([&] { return FindFish(serverId) == nullptr || fish.state != FishState::Swimming; }));
    Exchange();

    const int newBet = SeatTest::Me().bet;
    ASSERT_GT(newBet, kStartBet);
    std::vector<std::string> told = Server().Socket().Received();
    // Keeps the shot, the bet change and the verdict request, so that the last entry left can be
    // checked for the order of sending.
    std::erase_if(told, [](const std::string& text) {
        return !text.starts_with(R"({"cmd":"w1")") && !text.starts_with(R"({"cmd":"w2")") &&
               !text.starts_with(R"({"cmd":"update_bet")");
    });
    // The comma closes the number; without it a bet of 10 would also match 100.
    const std::string bet = R"("9":)" + std::to_string(kStartBet) + ",";
    EXPECT_THAT(told, testing::IsSupersetOf({HasSubstr(R"({"cmd":"w1","data":{"1":)"),
                                             HasSubstr(R"("bet_value":)" + std::to_string(newBet) + ","),
                                             HasSubstr(R"({"cmd":"w2","data":{"1":)")}));
    EXPECT_THAT(told.back(), HasSubstr(bet)) << "the verdict is asked for last, at the bet of the shot";
    Server().WithTable([&](desktop::FishTable& table) {
        EXPECT_EQ(table.PlayerAt(kMainSeat).bet, newBet);
        // The shot costs 10 and the catch pays 10 times 20, a gain of 190. Judged at the new bet,
        // the sum would be different.
        EXPECT_EQ(table.PlayerAt(kMainSeat).credit, kStartCredit - kStartBet + kStartBet * kOdds);
    });
}

TEST_F(OnlineWeaponTest, ABombWaitsForItsResultAndHopsNoFurtherOnceItsGameIsOver) {
    PlaceFish(901);
    PlaceFish(902);
    BombWeaponClass& bomb = WeaponBomb[WeaponFire(kMainSeat, true, enumWeaponType::Bomb, {100, 100}, 0, kStartBet)];
    Play(200);
    EXPECT_THAT(Sent("sk_bomb_range"), ElementsAre(HasSubstr(R"({"fish":[901,902]})")));
    // After 200 steps the bomb has named the fish in its range and still waits, because no result
    // has arrived.
    EXPECT_EQ(bomb.state, WeaponState::Armed);

    // The test plays the server's part here: the result is in, and there is no further hop. The
    // bomb then ends within four ticks with its chain still at 0.
    bomb.chainContinue = false;
    bomb.resultArrived = true;
    EXPECT_EQ(SeatTest::TicksUntil([&] { return !bomb.IsLive(); }), 4);
    EXPECT_EQ(bomb.chain, 0);
}

TEST_F(OnlineWeaponTest, AHeldBetButtonSendsTheBetEveryTickAndOnceMoreWhenItIsLetGo) {
    constexpr ActionVector kAddButton{898, 613};
    Exchange();
    // Bets sent while the game started are counted first and cut off below, so that the count
    // covers the button alone.
    const auto before = std::ssize(Sent("update_bet"));
    TouchAt(morva::TouchPhase::Began, kAddButton.x, kAddButton.y);
    Play(3);
    TouchAt(morva::TouchPhase::Ended, kAddButton.x, kAddButton.y);
    Play(3);
    std::vector<std::string> sent = Sent("update_bet");
    sent.erase(sent.begin(), sent.begin() + before);
    EXPECT_GT(SeatTest::Me().bet, kStartBet);
    // Three ticks held and one release make four messages. All of them carry the final bet, so
    // holding the button this long raised the bet just once, at the start.
    EXPECT_THAT(sent, SizeIs(4));
    EXPECT_THAT(sent, Each(HasSubstr(R"("bet_value":)" + std::to_string(SeatTest::Me().bet) + ",")));
}

}  // namespace
}  // namespace GAME_VARIANT
