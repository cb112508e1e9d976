/*
 * Plays a long session with a moving, firing touch and checks that the credit of the main seat can
 * be explained to the last coin. On each tick the Ledger compares the change in credit with the
 * bullets and coins it sees, and books what remains as a bonus win if a bonus game accounts for
 * it. After the session the test waits for all owed coins to land and compares the totals. It then
 * bets the seat into bankruptcy.
 */
#include <cmath>
#include <set>

#include "Classes/Game/scene.h"
#include "Classes/Game/tool.h"
#include "Classes/Game/weapon.h"
#include "tests/support/game/SeatTest.h"

namespace GAME_VARIANT {
namespace {

// Keeps the main seat's accounts from what is seen on the table: the bullets that start and the fish that are caught.
// What a bonus game pays is its own affair, and is accepted only while one runs or its coins are in the air.
class Ledger {
public:
    void Tick() {
        const int credit = SeatTest::Me().credit;
        // Coins on their last frame are read before the step that pays them, and new bullets after
        // the step that fires them. With credit 1000, 50 landing and a bet of 10, the step should
        // end at 1040; at 1060, the extra 20 is booked as a bonus.
        const int landed = BookLandingCoins();
        SeatTest::StepTicks();
        const int paid = BookNewBullets();
        BookNewCatches();
        m_ticksSinceBonusGame = SeatTest::Me().feverGameCnt > 0 ? 0 : m_ticksSinceBonusGame + 1;
        if (const int rest = SeatTest::Me().credit - (credit + landed - paid); rest != 0) {
            BookBonus(rest, 1);
        }
    }

    int bets = 0;
    int fishWins = 0;
    int bonusWins = 0;
    // Wins of caught fish whose coins have not landed yet. Equal amounts are kept as separate
    // entries.
    std::multiset<int> owed;

private:
    static constexpr int kCoinTicks = 170;

    void BookBonus(int amount, int withinTicks) {
        // A loss that no bullet explains arrives here as a negative amount and fails.
        EXPECT_GT(amount, 0);
        EXPECT_LE(m_ticksSinceBonusGame, withinTicks) << amount << " came from nowhere";
        bonusWins += amount;
    }

    int BookLandingCoins() {
        int landed = 0;
        for (const ToolClass& tool : Tool) {
            if (tool.type == TOOL_COIN && tool.isReport && tool.score > 0 && tool.frame == tool.endFrame) {
                landed += tool.score;
                // Extracting by value removes a single entry, so two fish worth 80 need two coins
                // of 80. A coin that matches no entry must come from a bonus game.
                if (owed.extract(tool.score).empty()) {
                    BookBonus(tool.score, kCoinTicks);
                }
            }
        }
        return landed;
    }

    int BookNewBullets() {
        int paid = 0;
        for (const WeaponClass& weapon : Weapon) {
            // A bullet is on frame 0 for a single look, so it is counted once. The owner is not
            // checked, so the sum holds only while no other seat fires.
            if (weapon.state == WeaponState::Flying && weapon.type == enumWeaponType::Speed && weapon.frame == 0) {
                paid += weapon.bet;
            }
        }
        bets += paid;
        return paid;
    }

    void BookNewCatches() {
        for (const FishClass& fish : Fish) {
            const bool paysItself = fish.state == FishState::Caught && fish.gameType == FeverGameType::None &&
                                    !fish.wakeUp && !fish.IsSpecial() && !fish.IsTool();
            // Books a fish on the tick it becomes caught, not on the ticks it stays so. The flag
            // drops once the fish leaves that state, so its pool slot can be booked again. Odds of
            // 8 at a bet of 10 add 80.
            if (!std::exchange(m_booked[fish.id], paysItself) && paysItself) {
                fishWins += fish.odds * fish.bet;
                owed.insert(fish.odds * fish.bet);
            }
        }
    }

    std::array<bool, kFishPoolSize> m_booked{};
    // Without a bonus game, the first Tick raises this to 171, beyond both limits.
    int m_ticksSinceBonusGame = kCoinTicks;
};

class LongPlayTest : public SeatTest {
protected:
    // A map whose boss comes offline in both variants.
    void SetUp() override { StartOnMap(EnumMap::KingCrab); }
};

TEST_F(LongPlayTest, TenMinutesOfPlayLoseNoBetAndNoWin) {
    constexpr int kTicks = 10 * 60 * 60;
    constexpr int kCredit = 100'000;
    Me().credit = kCredit;
    Me().SetBet(10);
    SceneStateReplay();

    Ledger ledger;
    std::set<EnumMap> maps;
    bool metBoss = false;
    TouchAt(morva::TouchPhase::Began, 568, 300);
    for (int tick = 0; tick < kTicks; ++tick) {
        const auto time = static_cast<float>(tick);
        // The touch sweeps x from 88 to 1048 and y from 80 to 480. The unequal periods keep it
        // from retracing a single loop.
        TouchAt(morva::TouchPhase::Moved, 568 + 480 * std::sin(time / 170), 280 + 200 * std::cos(time / 110));
        ledger.Tick();
        maps.insert(SceneGetBGIndex());
        metBoss = metBoss || std::ranges::any_of(Fish, [](const FishClass& fish) {
                      return fish.IsMoving() && fish.kind >= enumFishKind::KingCrab;
                  });
    }
    TouchAt(morva::TouchPhase::Ended, 568, 300);
    const auto settled = [&] { return ledger.owed.empty() && !Me().CheckBusy(false) && ToolStatsCheckIdle(TOOL_COIN); };
    // The limit on ticks turns a win that is never paid into a failed check below instead of an
    // endless loop.
    for (int tick = 0; tick < kTicks && !settled(); ++tick) {
        ledger.Tick();
    }

    EXPECT_TRUE(metBoss);
    EXPECT_GE(maps.size(), 2);
    EXPECT_GT(ledger.fishWins, 0);
    EXPECT_THAT(ledger.owed, testing::IsEmpty());
    EXPECT_EQ(Me().credit, kCredit - ledger.bets + ledger.fishWins + ledger.bonusWins);
    RecordProperty("bets", ledger.bets);
    RecordProperty("fishWins", ledger.fishWins);
    RecordProperty("bonusWins", ledger.bonusWins);

    ASSERT_TRUE(StepTicksUntil([] { return Me().GetPlayerState() == PlayerState::Playing; }));
    // With no fish to catch, nothing refills the credit. Three bets of a third each leave only the
    // remainder of the division, as 100 would leave 1 after three bets of 33.
    EmptySea();
    Me().SetBet(Me().credit / 3);
    EXPECT_EQ(CountNotices("GAME.BANKRUPT"), 0);
    TouchAt(morva::TouchPhase::Began, 568, 300);
    EXPECT_TRUE(StepTicksUntil([this] { return CountNotices("GAME.BANKRUPT") > 0; }));
    EXPECT_LT(Me().credit, 3);
}

}  // namespace
}  // namespace GAME_VARIANT
