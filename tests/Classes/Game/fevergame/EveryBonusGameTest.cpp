// Plays every bonus game of the variant from its start to its end, and with its seat leaving on the way.
#include <algorithm>
#include <optional>
#include <tuple>

#include "Classes/Game/player.h"
#include "Classes/Game/tool.h"
#include "Classes/Game/weapon.h"
#include "tests/support/game/BonusGameTest.h"
#include "tests/support/game/IdleTable.h"

namespace GAME_VARIANT {
namespace {

using enum FeverGameType;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr int kFarSeat = 2;
// Long enough for the last coins of a shower to land.
constexpr int kAfterglowTicks = 400;

// Two fish of odds 3 and 4, and a total that is not their sum, so that a game that paid its coins would show.
constexpr int kServerTotal = 800;

int ExpectedWin(FeverGameType type) {
    constexpr int kCarrierValue = BonusGameTest::kBet * BonusGameTest::kCarrierOdds;
    switch (type) {
        case FlashFish:
            return 2 * 8 * BonusGameTest::kBet;  // the two lobsters that it picks
        case VortexFish:
            return 4 * kCarrierValue;  // two lobsters, a stand-in and the carrier
        case WheelCrab:
            return 102 * BonusGameTest::kBet;
        case DrillCrab:
            return kServerTotal;
        case FlameStorm:
            return 2 * kServerTotal;
        case ThunderDragon:
        case KingCrab:
        case KingTaco:
            return (kCarrierValue + kServerTotal) / 7 * 7;
        default:
            return kCarrierValue + kServerTotal;
    }
}

class EveryBonusGameTest : public BonusGameTest, public testing::WithParamInterface<BonusGameRow> {
protected:
    void SetUp() override {
        StartTable(GetParam().map);
        m_idleTable.emplace();
    }

    void Start(int seat) {
        m_seat = seat;
        m_age = m_weaponAge = 0;
        if (m_type == FlashFish || m_type == VortexFish) {
            PlaceFish(enumFishType::Lobster, 1);
            PlaceFish(enumFishType::Lobster, 2);
        }
        if (m_type == VortexFish) {
            for (const int serverId : {1, 99, 2, 3}) {
                FeverGameAssignFish(seat, m_type, serverId, 0);
            }
        } else if (m_type == WheelCrab) {
            AssignWheel(seat, {4, 2});
        } else if (m_type == ThunderDragon || m_type == KingCrab || m_type == KingTaco) {
            AssignMultipliers(seat, m_type, {3, 1, 5, 2, 2, 7, 9, 7, 4});
        }
        Win(seat, GetParam());
        ASSERT_TRUE(IsRunning());
    }

    [[nodiscard]] bool IsRunning() const { return FeverGameCheckBusy(m_seat, m_type); }

    // One tick, with whatever a server would send in it. Offline the weapons signal the finish themselves.
    void Play() {
        constexpr int kStormShotTick = 480;
        constexpr int kBombResultTick = 100;
        const auto bomb = std::ranges::find_if(WeaponBomb, [](const BombWeaponClass& each) {
            return each.state != WeaponState::Free && each.chainContinue;
        });
        const bool chains = bomb != WeaponBomb.end() && bomb->type != enumWeaponType::KingBomb;

        if (++m_age == kStormShotTick && m_type == FlameStorm && m_seat != MainPlayerID) {
            FeverGameOtherFire(m_seat, m_type);
        }
        if (WeaponStatsCheckPlayer(m_seat) && ++m_weaponAge == (chains ? kBombResultTick : 1)) {
            Answer();
        }
        if (chains && m_weaponAge > kBombResultTick) {
            FeverGameAssignFish(m_seat, m_type, kNoFish, 0);
        }
        // In an empty sea a fireball would bounce for ever.
        if (m_type == FlameStorm && m_weaponAge > kBombResultTick) {
            WeaponPlayerCelar(m_seat);
        }
        StepTicks();
    }

    void Answer() const {
        CatchFor(m_seat, m_type, 3);
        CatchFor(m_seat, m_type, 4);
        FeverGameAssignSystemScore(m_seat, m_type, kServerTotal, m_type != FlameStorm);
        if (m_type == FlameStorm) {
            ToolActive_DropFlameStormTool(m_seat, TOOL_FS_MULTIPLY, {568, 320}, 1);
        }
    }

    // Gives every rise of the seat's credit.
    std::vector<int> PlayToTheEnd() {
        std::vector<int> payments;
        int credit = Player[m_seat]->credit;
        for (int afterglow = 0; afterglow < kAfterglowTicks && m_age < kLongestGameTicks;
             afterglow += IsRunning() ? 0 : 1) {
            Play();
            if (const int before = std::exchange(credit, Player[m_seat]->credit); credit != before) {
                payments.push_back(credit - before);
            }
        }
        return payments;
    }

    void ExpectNothingLeft() {
        m_idleTable->ExpectAgain(m_seat);
        EXPECT_THAT(TakeFaults(), IsEmpty());
    }

    // The ticks at which the game shows something new or takes or returns the gun, at most one in a quarter second.
    std::vector<int> FindStages(int seat) {
        constexpr int kShortestStage = 15;
        Start(seat);
        std::vector<int> stages{0};
        const auto look = [seat] {
            return std::tuple(CountUsedActionSlots(), Player[seat]->gun, Player[seat]->credit);
        };
        for (auto last = look(); IsRunning() && m_age < kLongestGameTicks;) {
            Play();
            if (std::exchange(last, look()) != last && m_age >= stages.back() + kShortestStage) {
                stages.push_back(m_age);
            }
        }
        StepTicks(kAfterglowTicks);
        return stages;
    }

    const FeverGameType m_type = GetParam().type;
    int m_seat = 0;
    int m_age = 0;
    int m_weaponAge = 0;
    std::optional<IdleTable> m_idleTable;
};

TEST_P(EveryBonusGameTest, PaysOnceAndLeavesNothing) {
    // The second game runs on the instance that the first has used.
    for (const int seat : {MainPlayerID, kFarSeat}) {
        SCOPED_TRACE(testing::Message() << "seat " << seat);
        ASSERT_NO_FATAL_FAILURE(Start(seat));
        EXPECT_THAT(PlayToTheEnd(), ElementsAre(ExpectedWin(m_type)));
        ExpectNothingLeft();
    }
}

TEST_P(EveryBonusGameTest, LeavesNothingWhenItsSeatLeavesAtAnyStage) {
    for (const int stage : FindStages(kFarSeat)) {
        SCOPED_TRACE(testing::Message() << "leaving at tick " << stage);
        ASSERT_NO_FATAL_FAILURE(Start(kFarSeat));
        while (m_age < stage) {
            Play();
        }
        Player[kFarSeat]->Logout();
        StepTicks();
        EXPECT_EQ(Player[kFarSeat]->credit, 0);
        Sit(kFarSeat);
        // What the game had not yet claimed swims on.
        std::ranges::for_each(Fish, [](FishClass& fish) {
            if (fish.state == FishState::Swimming) {
                fish.End();
            }
        });
        ExpectNothingLeft();
        ASSERT_FALSE(HasFailure());
    }
}

TEST_P(EveryBonusGameTest, EndsWithTheWholeGame) {
    ASSERT_NO_FATAL_FAILURE(Start(MainPlayerID));
    while (m_age < 300) {
        Play();
    }
    LeaveGame();
    EXPECT_FALSE(FeverGameIsWorking());
    EXPECT_EQ(FevergameActionGroup, nullptr);
    EXPECT_EQ(CountUsedActionSlots(), 0);
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(, EveryBonusGameTest, testing::ValuesIn(BonusGameRows()), testing::PrintToStringParamName());

}  // namespace
}  // namespace GAME_VARIANT
