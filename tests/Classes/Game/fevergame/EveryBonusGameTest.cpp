// Plays every bonus game of the variant from its start to its end, and with its seat leaving on the way.
#include <algorithm>
#include <optional>
#include <set>

#include "Classes/Game/fevergame/FeverGameClass.h"
#include "Classes/Game/player.h"
#include "Classes/Game/tool.h"
#include "Classes/Game/weapon.h"
#include "Classes/variant.h"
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

// The states in which a seat can leave. OnlineBonusTest has the one in which a flash fish waits for the server.
int CountOfflineStates(FeverGameType type) {
    switch (type) {
        case MultiBombCrab:
            return 5;
        case VortexFish:
            return 6;
        case FlashFish:
            return 9;
        case FlameStorm:
            return 11;
        case DrillCrab:
            return 12;
        case LaserCrab:
        case WheelCrab:
            return 13;
        case ThunderDragon:
            // Without a wait, the first state is over within the tick that starts the game.
            return variant::kThunderGameFirstWait > 0 ? 15 : 14;
        default:
            return FeverGameTakesMultipliers(type) ? 15 : 7;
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
            AssignWheel(seat, m_wheelStops);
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

    [[nodiscard]] int State() const { return FeverGame()->StateNumber(m_seat, m_type); }

    // Plays a game until it is in a state that is not among those given. False when it ends first.
    bool ReachStateBeyond(const std::set<int>& states) {
        while (IsRunning() && states.contains(State()) && m_age < kLongestGameTicks) {
            Play();
        }
        EXPECT_LT(m_age, kLongestGameTicks);
        return IsRunning();
    }

    void LeaveAndComeBack() {
        Player[m_seat]->Logout();
        StepTicks();
        EXPECT_EQ(Player[m_seat]->credit, 0);
        Sit(m_seat);
        // What the game had not yet claimed swims on.
        std::ranges::for_each(Fish, [](FishClass& fish) {
            if (fish.state == FishState::Swimming) {
                fish.End();
            }
        });
    }

    std::vector<int> m_wheelStops{4, 2};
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

TEST_P(EveryBonusGameTest, LeavesNothingWhenItsSeatLeavesInAnyState) {
    m_wheelStops = {4, 3, 0};  // three blanks, which lead to the jackpot
    std::set<int> left;
    // The main seat adds the states in which the local player aims.
    for (const int seat : {kFarSeat, MainPlayerID}) {
        for (Start(seat); ReachStateBeyond(left); Start(seat)) {
            SCOPED_TRACE(testing::Message() << "seat " << seat << " leaves in state " << State());
            left.insert(State());
            LeaveAndComeBack();
            ExpectNothingLeft();
            ASSERT_FALSE(HasFailure());
        }
        StepTicks(kAfterglowTicks);
    }
    EXPECT_THAT(left, testing::SizeIs(CountOfflineStates(m_type)));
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
