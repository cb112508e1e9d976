// Skill messages that a well-behaved table does not send: late, broken, or about fish that have gone.
#include <algorithm>
#include <limits>

#include "Classes/Game/tool.h"
#include "Classes/Game/weapon.h"
#include "Classes/variant.h"
#include "platform/engine/Log.h"
#include "tests/support/game/BonusGameTest.h"
#include "tests/support/game/OnlineGameTest.h"

namespace GAME_VARIANT {
namespace {

using enum FeverGameType;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr int kSeat = 2;
constexpr int kLongestGameTicks = BonusGameTest::kLongestGameTicks;

// Every test is about seat 2, which is not the main seat.
class SkillMessagesTest : public OnlineGameTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartOnlineGame());
        AddPlayer(kSeat);
    }

    // Decodes the message and runs no tick.
    static void Receive(const std::string& command, const std::string& data) {
        // Only joins text, so the data has to be a complete JSON object.
        Hub().onSocketMessage(R"({"sys":"skill","cmd":")" + command + R"(","data":)" + data + "}");
    }

    void Tell(const std::string& command, const std::string& members) {
        // Takes bare members without braces and puts the seat and a bet of 10 before them. The
        // list must not be empty, because a comma already precedes it. Wins given as odds are
        // worked out with this bet.
        Say("skill", command, R"({"seat":2,"bet":10,)" + members + "}");
    }

    static FishClass& Place(enumFishType type, int serverId) { return BonusGameTest::PlaceFish(type, serverId); }

    // Brings the bomb game to the point where its explosion can be told. The carrier has to be
    // there first, under the server id that the grant names.
    void GrantBomb() {
        Place(enumFishType::BombCrab, 1);
        Tell("sk_bomb", morva::formatText(R"("%s":1)", variant::kBombCrabKey));
        Play(100);
    }

    void GrantLaser() {
        Place(enumFishType::LaserCrab, 1);
        Tell("sk_electric", R"("crab":1)");
        Play(200);
    }

    // This grant names no carrier, so no fish is placed for it.
    void GrantStorm() {
        Tell("sk15", R"("2":2,"9":10,"15":2)");
        Play(470);
    }

    // What the seat has won once its game has ended.
    int PlayOut() {
        // The wait ends when the seat's count of fever games is back at 0, so that the credit is
        // read only after the payment.
        EXPECT_TRUE(PlayUntil([] { return Player[kSeat]->feverGameCnt == 0; }, kLongestGameTicks));
        return TakeWin();
    }

    // Puts the credit back to its start, so each call gives only the change since the last one:
    // after a win of 70 it gives 70, then 0. A charge comes out negative.
    static int TakeWin() { return std::exchange(Player[kSeat]->credit, kStartCredit) - kStartCredit; }
};

// No game is running at the seat, so there is nothing to show and the win goes straight to the
// credit. The rows cover what counts as a win: a flash result with "continue":true pays nothing
// yet, but the text "true" does not count as true. A bomb pays its "win" whatever its total says,
// and a negative total pays nothing.
TEST_F(SkillMessagesTest, AResultWithoutItsGameIsAPlainCredit) {
    // The credit stops at the largest int instead of wrapping round. Odds of 2147483647 at a bet
    // of 10 therefore win just what still fits on top of the start.
    constexpr int kRichest = std::numeric_limits<int>::max() - kStartCredit;
    // The coins add up to 70, which is what sk_drill_hit pays when it brings no total. The entry
    // for 7 is a number, not an object, and is passed over.
    const std::string dead = R"("fish_dead_dict":{"5":{"coin":30,"odds":3},"6":{"coin":40},"7":1})";
    const std::string lists = R"("fish":[5],"odds":[])";
    const struct {
        const char* command;
        std::string members;
        int win;
        const char* reporter = nullptr;
    } cases[] = {
        {"sk_3", R"("total_win":70,)" + dead, 70},
        {"sk_3", R"("total_win":70,"continue":true,)" + dead, 0},
        {"sk_3", R"("total_win":70,"continue":"true",)" + dead, 70},
        {"sk_3", R"("total_win":70)", 0, "onFlashLink"},
        {"sk_bomb_range", R"("win":80,"total_win":1,"continue":true,)" + lists, 80},
        {"sk_bomb_range", R"("win":80,"fish":[],"odds":3)", 0, "onMultiBombExplode"},
        {"sk_electric_hit", R"("total_win":1000,"total_odds":30)", 1000},
        {"sk_electric_hit", R"("total_win":-2147483648,"total_odds":-1)", 0},
        {"sk_drill_hit", dead, 70},
        {"sk_drill_hit", R"("total_win":70)", 0, "onDrillHit"},
        {"sk_drill_bomb", R"("total_win":90,)" + lists, 90},
        {"sk_drill_bomb", R"("total_win":90)", 0},
        {"sk_26", R"("total_win":60,"fish_dead_dict":[])", 60},
        {"sk_26", R"("total_win":"60",)" + dead, 0},
        {"sk_26", R"("total_win":60)", 0},
        {"sk_26_kp", R"("total_win":60,)" + dead, variant::kHasBossWeapons ? 60 : 0},
        {"sk17", R"("2":2,"13":{"1":1})", 0},
        {"sk18", R"("total_win":1000,"multiple":4)", 1000},
        {"sk19", R"("2":2,"9":10,"15":30)", 0},
        {"sk_wind", R"("odds":30,"fish":[15,22,40])", 300},
        {"sk_wind", R"("odds":2147483647,"fish":[40])", kRichest},
        {"sk_wind", R"("odds":30,"fish":40)", 0},
        {"sk_electric_use", R"("x":1,"y":2)", 0},
        {"sk_13", R"("click":0)", 0},
    };
    for (const auto& [command, members, win, reporter] : cases) {
        // The brackets make the blank and the string join first, since adding a char to a plain
        // char pointer would only move the pointer.
        SCOPED_TRACE(command + (' ' + members));
        Tell(command, members);
        EXPECT_EQ(TakeWin(), win);
        if (reporter != nullptr) {
            EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr(reporter)));
        }
        // Runs for every row: after a named reporter it shows that there was no second report,
        // otherwise that there was none at all.
        EXPECT_THAT(TakeFaults(), IsEmpty());
    }
}

TEST_F(SkillMessagesTest, ASeatThatDoesNotExistChangesNothing) {
    const FishClass& crab = Place(enumFishType::WheelCrab, 1);
    for (const int seat : {-2, -1, 4, std::numeric_limits<int>::max()}) {
        // One object holds the members that the various commands look for, with the seat under
        // both "seat" and "2", so that the seat is what is wrong with it. The ids point to the
        // crab, which a grant that went through would catch.
        const std::string data = morva::formatText(
            R"({"seat":%d,"2":%d,"id":1,"crab":1,"6":1,"9":5,"c0":[1],"multi":[2],"fish":[1],"odds":[1],)"
            R"("total_win":5,"win":5,"fish_dead_dict":{"1":{"coin":5,"odds":1}}})",
            seat, seat);
        for (const char* command :
             {"sk24", "sk_wind", "sk_flash", "sk_3", "sk_bomb_range", "sk_drill", "sk_drill_shoot", "sk_drill_hit",
              "sk_12", "sk_13", "sk15", "sk18", "sk_25", "sk_26", "sk_88"}) {
            Say("skill", command, data);
        }
    }
    EXPECT_EQ(crab.state, FishState::Swimming);
    EXPECT_FALSE(FeverGameCheckBusy(kFeverGameAnySeat, FlameStorm));
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

// The messages name fish by server id, while lockFishID holds the game's own id. Member "8" comes
// first if it is text: " 305x" is read as 305. An object there leaves the choice to "6". Text
// without a number picks no fish, so the third row still shows the second fish from the row
// before. Each message costs the 20 in "9", not the bet of 10.
TEST_F(SkillMessagesTest, ALockHitAimsAndChargesAnotherSeat) {
    const int first = Place(enumFishType::Nemo, 305).id;
    const int second = Place(enumFishType::Nemo, 306).id;
    const struct {
        const char* members;
        int lockedFish;
    } cases[] = {{R"("8":" 305x","6":306)", first}, {R"("8":{},"6":306)", second}, {R"("8":"abc","6":305)", second}};
    for (const auto& [members, lockedFish] : cases) {
        Tell("sk24", std::string(R"("2":2,"9":20,)") + members);
        EXPECT_EQ(Player[kSeat]->lockFishID, lockedFish) << members;
        EXPECT_EQ(TakeWin(), -20);
    }

    // The main seat has paid when it fired, but hears the verdict like any other.
    Say("skill", "sk24", R"({"2":1,"9":20,"6":305,"8":{"305":{"10":3}}})");
    EXPECT_EQ(Player[kMainSeat]->credit, kStartCredit);
    // The main seat is not charged again, yet the fish named in "8" is caught.
    EXPECT_EQ(Fish[first].state, FishState::Caught);
}

// The messages arrive as grant, result, lock hit, but take effect as lock hit, grant, result. The
// cost of 20 takes the credit from 5 to 0, and the 100 comes on top. In order of arrival it would
// end at 85.
TEST_F(SkillMessagesTest, OneTickAppliesLockHitsThenGrantsThenResults) {
    Place(enumFishType::LaserCrab, 1);
    Player[kSeat]->credit = 5;
    Receive("sk_electric", R"({"seat":2,"bet":10,"crab":1})");
    Receive("sk_electric_hit", R"({"seat":2,"total_win":100,"total_odds":10})");
    Receive("sk24", R"({"2":2,"9":20,"6":1})");
    // Receiving only stores the messages; the tick below applies them.
    EXPECT_EQ(Player[kSeat]->credit, 5);

    StepTicks();
    EXPECT_TRUE(FeverGameCheckBusy(kSeat, LaserCrab));
    EXPECT_EQ(Player[kSeat]->credit, 100) << "the cost stops at 0, and the result has come before its game ran";
}

// The first two grants cannot start. The id -1 must not be matched with the fish that merely has
// no server id, and no fish has the id 77.
TEST_F(SkillMessagesTest, AGrantWhoseCarrierHasGoneFreesWhatItReserved) {
    const std::string wheel = R"("c0":[9,9,9,9,9,9,9,9],"c1":[1,1,1,1,1,1],"c2":[1,1,1],"ci":[0],"id":)";
    const std::string multipliers = R"("multi":[1,2,3,4,5,6,7,8,9],"id":)";
    // A stand-in, which has no server id.
    Place(enumFishType::Nemo, -1);
    Tell("sk_12", wheel + "-1");
    Tell("sk_25", multipliers + "77");
    EXPECT_EQ(Player[kSeat]->feverGameCnt, 0);

    // Values left over from above would be too many, and be reported.
    Place(enumFishType::WheelCrab, 1);
    Tell("sk_12", wheel + "1");
    Tell("sk_25", multipliers + "77");
    Play(700);
    Tell("sk_13", R"("click":0)");
    constexpr int kTicksWithoutTheStop = 1200;
    EXPECT_TRUE(PlayUntil([] { return Player[kSeat]->credit > kStartCredit; }, kTicksWithoutTheStop));
    // Each stop in "c0" holds 9, so the win is 9 times the bet of 10 wherever the wheel halts.
    EXPECT_EQ(TakeWin(), 90);
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

// A Nemo cannot carry this bonus, but the server has already decided, so the fish goes all the
// same.
TEST_F(SkillMessagesTest, AWrongCarrierIsReportedAndStillCaught) {
    const FishClass& fish = Place(enumFishType::Nemo, 1);
    Tell("sk_flash", R"("id":1)");
    EXPECT_EQ(fish.state, FishState::Caught);
    EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr("checkDataBuffer")));
}

TEST_F(SkillMessagesTest, AFlashLaunchesAStandInForAFishThatHasGone) {
    Place(enumFishType::Lobster, 1).SetSubtype(enumFishSubtype::Flash, true);
    Tell("sk_flash", R"("id":1)");
    // None of these types can be launched as a fish. Each is reported once and the game goes on,
    // since the messages say "continue". The wording of the report depends on the variant.
    for (const char* type : {"999", "400", "-1"}) {
        Tell("sk_3", morva::formatText(R"("continue":true,"total_win":50,"fish_dead_dict":{"8":{"type":%s}})", type));
        EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr(variant::kDetailsFailedLaunch ? "value: -1" : "[Error]")));
    }
    Tell("sk_3", R"("total_win":280,"fish_dead_dict":{"9":{"type":12,"coin":200,"odds":20}})");
    // Fish 9 is not in the sea, so the game launches one of type 12 itself and holds it as
    // Claimed.
    const auto* standIn = std::ranges::find(Fish, FishState::Claimed, &FishClass::state);
    ASSERT_NE(standIn, Fish.end());
    EXPECT_EQ(standIn->kind, enumFishKind::MantaRay);
    // Added up, the three totals of 50 and the last one would give 430.
    EXPECT_EQ(PlayOut(), 280) << "each total replaces the last";
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

TEST_F(SkillMessagesTest, ABombWhoseFishHaveAllGoneStillExplodes) {
    GrantBomb();
    Tell("sk_bomb_range", R"("win":70,"fish":[8,9],"odds":[3,4])");
    // The weapon has to be gone within 60 ticks, even though neither 8 nor 9 can be found.
    EXPECT_TRUE(PlayUntil([] { return !WeaponStatsCheckPlayer(kSeat); }, 60));
    EXPECT_EQ(PlayOut(), 70);
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

// Fish and odds are paired by position, so with one entry of odds only fish 8 is caught; fish 9
// swims on and the mismatch is reported.
TEST_F(SkillMessagesTest, ABombReleasesItsArmyAndSurvivesUnevenLists) {
    GrantBomb();
    const FishClass& paired = Place(enumFishType::Nemo, 8);
    const FishClass& unpaired = Place(enumFishType::Nemo, 9);
    Tell("sk_bomb_range", R"("win":30,"continue":true,"fish":[8,9],"odds":[3],)"
                          R"("army_info":{"army_name":"ARMY_12","army_id":3000})");
    EXPECT_EQ(paired.state, FishState::Caught);
    EXPECT_EQ(unpaired.state, FishState::Swimming);
    EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr("onMultiBombExplode")));
    // The army's fish are numbered upwards from its id of 3000, so 3001 shows that it has been
    // released.
    EXPECT_TRUE(PlayUntil([] { return FindFish(3001) != nullptr; }));

    // This army has no id, which is reported, but the win of the same message still counts.
    Tell("sk_bomb_range", R"("win":5,"fish":[],"odds":[],"army_info":{"army_name":"ARMY_13"})");
    EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr("onMultiBombExplode")));
    // The wins of a bomb add up, 30 and then 5, unlike the totals of a flash.
    EXPECT_EQ(PlayOut(), 35);
}

TEST_F(SkillMessagesTest, AnotherSeatsLaserFiresWhereItAimedAndLosesTheRemainder) {
    GrantLaser();
    const float straight = Player[kSeat]->GetShootAngle();
    Tell("sk_electric_use", R"("x":718,"y":125.0)");
    // One coordinate comes as a whole number and the other with a decimal point, and both are used
    // for the angle.
    EXPECT_NEAR(Player[kSeat]->GetShootAngle(), straight + 45, 1);
    EXPECT_TRUE(PlayUntil([] { return WeaponStatsCheckPlayer(kSeat); }, 30));

    const FishClass& fish = Place(enumFishType::Nemo, 8);
    Tell("sk_electric_hit", R"("total_win":1000,"total_odds":30,"fish":[8,9],"odds":[10,20])");
    // The total is shared out as a bet for each point of odds: 1000 / 30 gives 33 in whole
    // numbers.
    EXPECT_EQ(fish.bet, 33);
    // 33 times the total odds of 30 makes 990, and the remaining 10 are lost. Fish 9 has gone, but
    // its odds of 20 still count. Without a running game the same message pays the full 1000.
    EXPECT_EQ(PlayOut(), 990);
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

TEST_F(SkillMessagesTest, EachFishOfAFireballDropsTheNextKindOfPickUp) {
    GrantStorm();
    Place(enumFishType::Nemo, 8);
    Tell("sk17", R"("2":2,"13":{"13002":2,"13003":1,"13001":3},"8":{"8":{"coin":30,"odds":3}})");
    // There is one fish for three kinds of pick-up, so only one kind drops, with the count of 2
    // from the first entry.
    EXPECT_EQ(ToolStatsGetNum(TOOL_FS_MULTIPLY), 2);
    EXPECT_EQ(ToolStatsGetNum(TOOL_FS_TIME), 0);
    Tell("sk17", R"("2":2,"13":{"13001":1})");
    // Neither message has a fish for every kind it lists, and the two reports are taken together
    // here.
    EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr("onFlameStormHit"), HasSubstr("onFlameStormHit")));

    Tell("sk18", R"("total_win":900,"multiple":3)");
    // The total already includes the multiple, so 900 is paid and not 2700.
    EXPECT_EQ(PlayOut(), 900);
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

// The bet comes from the last entry, 250 / 50 = 5, although the first would give 10 and the second
// 9. All odds are paid at it, 5 * 81 = 405, even those of entry 502, whose type has no fish. A
// variant without the rockets ignores the message.
TEST_F(SkillMessagesTest, RocketsPayTheLastEntrysBetForEveryTarget) {
    const FishClass& swimming = Place(enumFishType::Nemo, 501);
    Tell("sk_88", R"("fish_dead_dict":{"501":{"type":1,"coin":300,"odds":30},"502":{"type":999,"coin":9,"odds":1},)"
                  R"("503":{"type":7,"coin":250,"odds":50}})");
    if constexpr (variant::kHasAuxRocket) {
        // Target 503 was not in the sea, so a fish of its type has been launched to be hit.
        EXPECT_TRUE(FishCheckFishKindExist(enumFishKind::SailFish));
        EXPECT_TRUE(PlayUntil([] { return Player[kSeat]->credit > kStartCredit; }));
        EXPECT_EQ(TakeWin(), 5 * (30 + 1 + 50));
    }
    EXPECT_EQ(swimming.state, variant::kHasAuxRocket ? FishState::Free : FishState::Swimming);
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

}  // namespace
}  // namespace GAME_VARIANT
