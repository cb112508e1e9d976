// Plays every bonus of the variant against the table server, for the main seat and for one that the server plays.
#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "Classes/Game/fevergame.h"
#include "Classes/Game/fevergame/FeverGameClass.h"
#include "Classes/variant.h"
#include "desktop/servers/fish/Bonuses.h"
#include "tests/support/game/IdleTable.h"
#include "tests/support/game/OnlineGameTest.h"

namespace GAME_VARIANT {
namespace {

using desktop::Bonus;
using desktop::FishTable;
using testing::ElementsAre;
using testing::Gt;
using testing::IsEmpty;

constexpr int kOtherSeat = 2;
// Bounds one game in PlayToTheEnd, and also the latest moment of leaving that
// ASeatThatLeavesOnTheWayLeavesNothing may try, so neither loop can run on for ever.
constexpr int kLongestGameTicks = 6000;
// Long enough for the last coins of a shower to land.
constexpr int kAfterglowTicks = 400;

// What the main seat sends: a command, and a pattern for its data.
using Requests = std::vector<std::pair<std::string, std::string>>;

// One bonus as the server and the game each name it. The requests stand in the order in which the
// main seat first uses each command; an empty list means that it must send no skill command at
// all.
struct Row {
    const char* name;
    Bonus bonus;
    FeverGameType type;
    Requests requests{};
};

// GoogleTest finds this by argument type, and PrintToStringParamName turns its output into the
// test's name. Row names may therefore hold only letters, digits and underscores, and no two may
// be equal.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

std::vector<Row> Rows() {
    using enum FeverGameType;
    // Also matches an empty list, since a shot of the bonus may meet no fish.
    const std::string fishes = R"(\{"fish":\[([0-9]+,?)*\]\})";
    // Both coordinates need a decimal point: 12.0 matches and 12 does not.
    const std::string point = R"(\{"x":[0-9]+\.[0-9]+,"y":[0-9]+\.[0-9]+\})";
    std::vector<Row> rows{
        {"FlashFish", Bonus::FlashFish, FlashFish},
        {"VortexFish", Bonus::VortexFish, VortexFish},
        {"BombCrab", Bonus::BombCrab, MultiBombCrab, {{"sk_bomb_range", fishes}}},
        {"LaserCrab", Bonus::LaserCrab, LaserCrab, {{"sk_electric_use", point}, {"sk_electric_hit", fishes}}},
        {"DrillCrab",
         Bonus::DrillCrab,
         DrillCrab,
         {{"sk_drill_shoot", point}, {"sk_drill_hit", R"(\{"fish":[0-9]+\})"}, {"sk_drill_bomb", fishes}}},
        {"WheelCrab", Bonus::WheelCrab, WheelCrab, {{"sk_13", R"(\{"click":[0-2]\})"}}},
        {"FlameStorm",
         Bonus::FlameStorm,
         FlameStorm,
         {{"sk16", R"(\{"4":[0-9]+\.[0-9]+,"5":[0-9]+\.[0-9]+,"1":"0"\})"},
          {"sk17", R"(\{"2":1,"1":"[0-9]+","6":[0-9]+\})"}}},
        {"ThunderDragon", Bonus::ThunderDragon, ThunderDragon},
        {"FlameDragon", Bonus::FlameDragon, FlameDragon, {{"sk_fd_bomb_range", fishes}}},
        {"DragonTurtle", Bonus::DragonTurtle, DragonTurtle, {{"sk_dt_bomb_range", fishes}}},
        {"KingCrab", Bonus::KingCrab, KingCrab},
        {"KingTaco", Bonus::KingTaco, KingTaco},
        {"KingLantern", Bonus::KingLantern, KingLantern, {{"sk_af_bomb_range", fishes}}},
        {"KingCroc", Bonus::KingCroc, KingCroc, {{"sk_kl_bomb_range", fishes}}},
    };
    // Drops the bonuses that are no fever game in this variant, so that one table serves all
    // variants.
    std::erase_if(rows, [](const Row& row) { return !IsFeverGame(row.type); });
    // Added after the filter, which would drop this row wherever IsFeverGame does not count
    // AuxRocket. PlayToTheEnd allows for such a type.
    if constexpr (variant::kHasAuxRocket) {
        rows.push_back({"Rockets", Bonus::Rockets, AuxRocket});
    }
    return rows;
}

class OnlineBonusTest : public OnlineGameTest, public testing::WithParamInterface<Row> {
protected:
    // Prepares the server before the game starts, so that the game opens on a map that offers the
    // bonus. The loop ends only on such a map, so each row's bonus has to be on at least one of
    // the maps that StartMapChange goes through.
    void SetUp() override {
        Server().WithTable([this](FishTable& table) {
            table.FixVerdicts(true);
            while (std::ranges::count(BonusesOn(Server().Game(), table.Map()), GetParam().bonus) == 0) {
                table.StartMapChange();
            }
        });
        ASSERT_NO_FATAL_FAILURE(StartOnlineGame());
        AddPlayer(kOtherSeat);
        // The map's title has to pass before action slots can be counted.
        Play(kAfterglowTicks);
        // Built only now, with both seats taken and the opening over, because ExpectNothingLeft
        // later holds the table against this object.
        m_idleTable.emplace();
    }

    // Keeps a file of lobsters crossing the screen, so that every shot meets some.
    void PlayAmongFish(int ticks, int ticksApart = 25) {
        constexpr int kLobster = 6;
        for (int tick = 0; tick < ticks; ++tick) {
            // The count lives in the object, not in the call, so that the spacing holds when
            // PlayToTheEnd asks for a single tick at a time. With 25 ticks apart, lobsters come at
            // counts 0, 25 and 50; the count has then risen to 1, 26 and 51, which divides to 0, 1
            // and 2 and gives the angles 90, 270 and 90.
            if (m_ticks++ % ticksApart == 0) {
                // From either side in turn.
                const int angle = m_ticks / ticksApart % 2 == 0 ? 90 : 270;
                Server().WithTable([angle](FishTable& table) {
                    table.Spawn({.type = kLobster, .odds = 8, .x = 24, .y = 76, .angle = angle});
                });
            }
            Play();
        }
    }

    // Has the server grant the bonus without a shot from the test, so no bet is taken for it.
    // OfferBonus gives the id of a carrier fish, or nothing when the bonus needs no catch. It uses
    // a fatal assertion, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void Win(int seat) {
        const std::optional<int> carrier = Server().WithTable(
            [&](FishTable& table) { return OfferBonus(table, Server().Game(), GetParam().bonus, seat); });
        if (carrier) {
            // The game has to know the carrier before the verdict names it.
            ASSERT_TRUE(PlayUntil([&] { return FindFish(*carrier) != nullptr; }));
            Server().WithTable(
                [&](FishTable& table) { table.Broadcast("weapon", "w2", table.JudgeHit(seat, kStartBet, *carrier)); });
        }
        Play();
    }

    // Gives every rise of the seat's credit.
    std::vector<int> PlayToTheEnd(int seat) {
        std::vector<int> payments;
        // A bonus that is no fever game never shows as busy, so it counts as run from the start.
        bool hasRun = !IsFeverGame(GetParam().type);
        int credit = Player[seat]->credit;
        // The afterglow starts with the first payment. If that comes at tick 900, the loop ends
        // after tick 1299, and any second payment in between is recorded too. Without a payment
        // the loop stops at kLongestGameTicks and the list stays empty.
        for (int tick = 0, afterglow = 0; afterglow < kAfterglowTicks && tick < kLongestGameTicks; ++tick) {
            PlayAmongFish(1);
            // Asked on every tick, because the game is no longer busy once it has ended.
            hasRun = hasRun || FeverGameCheckBusy(seat, GetParam().type);
            // A fall in credit is recorded as well, as a negative number, and so fails the check
            // for a single payment.
            if (const int before = std::exchange(credit, Player[seat]->credit); credit != before) {
                payments.push_back(credit - before);
            }
            afterglow += payments.empty() ? 0 : 1;
        }
        EXPECT_TRUE(hasRun);
        return payments;
    }

    void ExpectOnePaymentByTheBooks(int seat) {
        constexpr int kFillTicks = 400;
        // Fills the sea first, so that a bonus that shoots at once has something to hit.
        PlayAmongFish(kFillTicks);
        ASSERT_NO_FATAL_FAILURE(Win(seat));
        const std::vector<int> payments = PlayToTheEnd(seat);
        const int booked = Server().WithTable([seat](FishTable& table) { return table.PlayerAt(seat).credit; });
        EXPECT_THAT(booked, Gt(kStartCredit));
        // The whole win has to arrive in one piece. If the server booked 240 above the start,
        // {240} passes, while {100, 140} fails although the sum is right.
        EXPECT_THAT(payments, ElementsAre(booked - kStartCredit));
        ExpectNothingLeft(seat);
    }

    // Clears away the ordinary fish on both sides, in the game and then at the server, so that
    // whatever still differs from the idle table was left by the bonus.
    void ExpectNothingLeft(int seat) {
        for (FishClass& fish : Fish) {
            if (fish.state == FishState::Swimming) {
                fish.End();
            }
        }
        Server().WithTable([](FishTable& table) {
            std::ranges::for_each(table.PlainFish(), std::bind_front(&FishTable::Remove, &table));
        });
        m_idleTable->ExpectAgain(seat);
        EXPECT_THAT(TakeFaults(), IsEmpty());
    }

    // The commands in the order of their first use, each with the data of every use.
    std::vector<std::pair<std::string, std::vector<std::string>>> SkillRequests() {
        // A vector of pairs, not a map, because the order of first use is compared with the row.
        // Commands a, b, a give a with two uses, then b with one.
        std::vector<std::pair<std::string, std::vector<std::string>>> requests;
        for (const std::string& text : Server().Socket().Received()) {
            const json::Document request = json::Parse(text).value();
            if (json::TextOr(request, "sys", "") != "skill") {
                continue;
            }
            const std::string command = json::TextOr(request, "cmd", "");
            auto uses = std::ranges::find_if(requests, [&](const auto& each) { return each.first == command; });
            if (uses == requests.end()) {
                // The insertion may move the elements, so the search result is replaced by the
                // iterator that insert returns.
                uses = requests.insert(uses, {command, {}});
            }
            uses->second.push_back(json::Write(json::Member(request, "data")));
        }
        return requests;
    }

private:
    std::optional<IdleTable> m_idleTable;
    int m_ticks = 0;
};

TEST_P(OnlineBonusTest, TheMainSeatMakesItsMovesAndIsPaidOnce) {
    ExpectOnePaymentByTheBooks(kMainSeat);

    const auto sent = SkillRequests();
    // Fatal, because the loop below uses the same index for both lists.
    ASSERT_THAT(sent, testing::SizeIs(GetParam().requests.size()));
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const auto& [command, pattern] = GetParam().requests[i];
        // Each use has to match the whole pattern, not just contain it.
        EXPECT_THAT(sent[i], testing::Pair(command, testing::Each(testing::MatchesRegex(pattern))));
    }
}

TEST_P(OnlineBonusTest, AnotherSeatIsShownAndPaidOnce) {
    ExpectOnePaymentByTheBooks(kOtherSeat);
    EXPECT_THAT(SkillRequests(), IsEmpty());
}

// Plays the bonus again and again, leaving after 0, 120, 240 ticks and so on, until a round lasts
// long enough to be paid. This cuts the game off in its successive stages.
TEST_P(OnlineBonusTest, ASeatThatLeavesOnTheWayLeavesNothing) {
    constexpr int kTicksBetweenLeavings = 120;
    constexpr int kSparseSea = 60;
    bool paid = false;
    std::set<int> statesLeft;
    for (int ticks = 0; !paid; ticks += kTicksBetweenLeavings) {
        SCOPED_TRACE(testing::Message() << "leaving at tick " << ticks);
        ASSERT_LT(ticks, kLongestGameTicks);
        AddFish(0, 2);
        ASSERT_NO_FATAL_FAILURE(Win(kOtherSeat));
        PlayAmongFish(ticks, kSparseSea);
        // Credit and state are read before the seat leaves, since leaving sets the credit to 0.
        paid = Player[kOtherSeat]->credit > kStartCredit;
        statesLeft.insert(FeverGame()->StateNumber(kOtherSeat, GetParam().type));

        Server().WithTable([](FishTable& table) { table.Leave(kOtherSeat); });
        Play(2);
        EXPECT_EQ(Player[kOtherSeat]->credit, 0);
        AddPlayer(kOtherSeat);
        ExpectNothingLeft(kOtherSeat);
        // A coin still under way from the abandoned game would show here, in the credit of the
        // seat's next player.
        EXPECT_EQ(Player[kOtherSeat]->credit, kStartCredit);
        // The EXPECT checks do not stop the loop, so this ends it at the first round that went
        // wrong, with the tick in the trace.
        ASSERT_FALSE(HasFailure());
    }
    if (GetParam().type == FeverGameType::FlashFish) {
        constexpr int kAwaitsNextFish = 2;  // the one state that no offline game reaches
        EXPECT_THAT(statesLeft, testing::Contains(kAwaitsNextFish));
    }
}

INSTANTIATE_TEST_SUITE_P(, OnlineBonusTest, testing::ValuesIn(Rows()), testing::PrintToStringParamName());

}  // namespace
}  // namespace GAME_VARIANT
