/*
 * Checks the coins, coin showers and win banners that share the Tool pool, by dropping them for a
 * seat and stepping the game tick by tick. A drop takes tools from the pool, its coins travel to
 * the seat's home, and the win is added to the credit when the first of them arrive. Passing false
 * for report leaves the credit alone, which lets a test fill the pool without disturbing the sum
 * it measures. A banner is driven through the index that its activation returns, and stays open
 * until it is told what was won.
 */
#include "Classes/Game/tool.h"
#include "tests/support/game/SeatTest.h"

namespace GAME_VARIANT {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr ActionVector kMiddle{568, 320};

class ToolTest : public SeatTest {
public:
    static void Drop(int bet, int win, bool report = true) {
        ToolActive_DropCoin(MainPlayerID, kMiddle, bet, win, enumFishKind::Nemo, enumFishSubtype::None, report);
    }

    static void Shower(int win) {
        ToolActive_DropMassiveCoin(MainPlayerID, kMiddle, 1, win, enumFishKind::KingCrab, enumFishSubtype::None, false);
    }

    static std::vector<int> CoinsPerTool() {
        std::vector<int> coins;
        for (const ToolClass& tool : Tool) {
            if (tool.type == TOOL_COIN) {
                coins.push_back(tool.coinNum);
            }
        }
        return coins;
    }

    static int Gain() { return Me().credit - kStartCredit; }
};

// The number of coins follows from win divided by bet. At bet 10 a win of 99 gives one coin and
// 100 gives two; at bet 1 a win of 50 gives five, split into tools of four and one. A win of 200
// gives ten coins as 4, 4 and 2. A bet of 0 must not be divided by, and gives one coin.
TEST_F(ToolTest, ABiggerWinDropsMoreCoins) {
    const struct {
        int bet, win;
        std::vector<int> coins;
    } cases[] = {{0, 500, {1}},   {10, 99, {1}},    {10, 100, {2}},   {1, 49, {4}},
                 {1, 50, {4, 1}}, {1, 149, {4, 2}}, {1, 199, {4, 3}}, {1, 200, {4, 4, 2}}};
    const int slots = CountUsedActionSlots();
    for (const auto& row : cases) {
        Drop(row.bet, row.win);
        EXPECT_EQ(CoinsPerTool(), row.coins) << row.win;
        // Empties the pool, since CoinsPerTool would otherwise count the coins of the row before
        // as well.
        ToolEnd();
    }
    EXPECT_EQ(CountUsedActionSlots(), slots);
}

// The 300 spreads over three tools, yet is paid as one sum by the first. The 7 is dropped without
// a report and must never show in the credit.
TEST_F(ToolTest, TheWholeWinIsCreditedOnceWhenTheFirstCoinsLand) {
    Drop(1, 300);
    Drop(1, 7, false);
    StepTicks(160);
    EXPECT_EQ(Gain(), 0);
    ActionVector coin;
    ktaction_vGetXY(Tool[0].handle[0], coin.x, coin.y);
    // One tick before the payment the first coin is less than 2 units from the seat's home, so the
    // credit changes as the coin arrives.
    EXPECT_LT((coin - ActionVector{Me().homeX, Me().homeY}).Length(), 2);
    StepTicks();
    EXPECT_EQ(Gain(), 300);
    StepTicks(2);
    EXPECT_TRUE(ToolStatsCheckIdle(TOOL_COIN));
    EXPECT_EQ(Gain(), 300);
}

TEST_F(ToolTest, AShowerComesInFifteenBatchesOfWhichTheFirstPays) {
    Shower(900);
    StepTicks(142);
    EXPECT_EQ(CoinsPerTool(), std::vector(15, 2));
    // The massive tool is done once its batches are out; the coins that it made live on as
    // ordinary coin tools and carry the payment.
    EXPECT_TRUE(ToolStatsCheckIdle(TOOL_MASSIVE_COIN));
    EXPECT_EQ(TicksUntil([] { return Gain() > 0; }), 9);
    StepTicks(200);
    EXPECT_EQ(Gain(), 900);
}

TEST_F(ToolTest, WithAFullPoolAWinIsCreditedAtOnceAndABannerCountsAsFinished) {
    // Starts at 1 to leave one tool free. The shower takes it, finds no room for its batches, and
    // so pays its 4000 on the next tick.
    for (std::size_t tool = 1; tool < Tool.size(); ++tool) {
        Drop(1, 1, false);
    }
    Shower(4000);
    StepTicks();
    EXPECT_EQ(Gain(), 4000);
    Drop(1, 300);
    Drop(1, 5, false);
    Shower(20);
    // With no tool left, 300 and 20 are added without a tick passing, which makes 4320. The 5 came
    // without a report and is still not paid.
    EXPECT_EQ(Gain(), 4320);
    EXPECT_THAT(TakeFaults(), Each(HasSubstr("Out out range")));

    const int banner = ToolActive_Title(MainPlayerID, 10, TOOL_TITLE_DRILL, kMiddle);
    EXPECT_EQ(banner, -1);
    std::ignore = TakeFaults();
    ToolMove_Title(banner, MainPlayerID, TOOL_TITLE_DRILL, kMiddle, 90);
    ToolContinue_Title(banner, MainPlayerID, TOOL_TITLE_DRILL, kMiddle, 50);
    // A refused banner has index -1. The calls that drive it must accept that index, and the check
    // must say finished, or a game waiting for its banner would never go on.
    EXPECT_TRUE(ToolCheckFinish_Title(banner, MainPlayerID, TOOL_TITLE_DRILL));
}

// However long it stands, here 400 ticks, a banner does not finish by itself. ToolContinue_Title
// starts the count to its end, and one tick after the finish its action slots are free again.
TEST_F(ToolTest, ABannerWaitsForItsReportAndClosesAfterIt) {
    const int slots = CountUsedActionSlots();
    for (const auto& [kind, won, ticks] : {std::tuple{TOOL_TITLE_DRILL, 990, 180},
                                           {TOOL_TITLE_VORTEX, 1500, variant::kBigWinReportTicks},
                                           {TOOL_TITLE_FLASH, 2000, 180}}) {
        const int banner = ToolActive_Title(3, 10, kind, kMiddle);
        StepTicks(400);
        EXPECT_FALSE(ToolCheckFinish_Title(banner, 3, kind));
        ToolContinue_Title(banner, 3, kind, kMiddle, won);
        EXPECT_EQ(TicksUntil([banner, title = kind] { return ToolCheckFinish_Title(banner, 3, title); }), ticks + 2);
        StepTicks();
        EXPECT_EQ(CountUsedActionSlots(), slots);
    }
}

TEST_F(ToolTest, ABannerDrivenForTheWrongSeatIsReported) {
    const int banner = ToolActive_Title(0, 10, TOOL_TITLE_LASER, kMiddle);
    // The banner belongs to seat 0 and is a laser's, so this one call breaks both rules and gets a
    // report for each, the seat first.
    ToolMove_Title(banner, 2, TOOL_TITLE_DRILL, kMiddle, 90);
    EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr("player ID of tool is wrong"), HasSubstr("type of tool is wrong")));
}

}  // namespace
}  // namespace GAME_VARIANT
