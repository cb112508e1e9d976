// The messages that score a bonus game: what it caught, its total, and whether it is over.
#include <algorithm>
#include <optional>
#include <utility>

#include "Classes/Action/utils.h"
#include "Classes/Game/fevergame.h"
#include "Classes/Game/fevergame/Scores.h"
#include "Classes/Network/NetworkSystem_Skill.h"
#include "Classes/Network/WeaponKeys.h"
#include "Classes/Network/skill/SkillMembers.h"

namespace GAME_VARIANT {
namespace {

using enum FeverGameType;
using Line = ResultWriter::Line;

// The plain credit of a message whose win is paid by a later one.
constexpr int kNoCredit = 0;

int TotalWinOf(const json::Value& data) {
    return json::IntOr(data, "total_win", 0);
}

// A message without the member counts as the last, so its game is finished and not left waiting.
bool Continues(const json::Value& data) {
    return json::BoolOr(data, "continue", false);
}

// The fish that one blast or beam has caught, and their odds.
class Blast {
public:
    // The handler is named in the report of lists that differ in length.
    Blast(const json::Value& data, int bet, const char* handler)
        : m_fish(ReadNumbers(data, "fish")), m_odds(ReadNumbers(data, "odds")), m_bet(bet), m_handler(handler) {}

    // ReadNumbers gives an empty list for a missing member as well, so this is what tells a
    // message without lists from a blast that caught nothing.
    static bool IsIn(const json::Value& data) {
        return json::Member(data, "fish").IsArray() && json::Member(data, "odds").IsArray();
    }

    void WriteCatches(ResultWriter& result) const {
        // Lists of unequal length are reported and then cut to the shorter: three fishes with two
        // odds give two catches, and the third fish is left out.
        if (m_fish.size() != m_odds.size()) {
            UtilsAssert(__FILE__, m_handler, __LINE__, "[Error]");
        }
        const std::size_t count = std::min(m_fish.size(), m_odds.size());
        for (std::size_t i = 0; i < count; ++i) {
            result.Catch(m_fish[i], m_bet, m_odds[i]);
        }
        // A blast that caught nothing still writes one line without a fish. CatchForGame passes it
        // on as kNoFish with score 0, which is how the waiting game hears of the blast.
        if (count == 0) {
            result.Catch(kNoServerFish, m_bet, 0);
        }
    }

    // For the games that one such message ends, and whose total comes as odds.
    void WriteAsLast(ResultWriter result, int totalOdds) const {
        WriteCatches(result);
        // Bet 5 and total odds 40 make a total of 200. The finish has to be the last line.
        result.Total(ScoreProduct(m_bet, totalOdds));
        result.Finish();
    }

private:
    std::vector<int> m_fish;
    // Paired with m_fish by position.
    std::vector<int> m_odds;
    int m_bet;
    // The pointer is kept and not the text, so the name must outlive the queued result. The
    // callers pass `__func__`, which has static storage.
    const char* m_handler;
};

// The march that a bomb crab's blast releases.
struct Army {
    std::string name;
    int firstFish;

    static std::optional<Army> Read(const json::Value& data) {
        const json::Value& info = json::Member(data, "army_info");
        // The name decides whether there is a march at all. A missing id does not: it becomes
        // kNoServerFish.
        if (!json::Member(info, "army_name").IsString()) {
            return std::nullopt;
        }
        return Army{json::TextOr(info, "army_name", ""), json::IntOr(info, "army_id", kNoServerFish)};
    }

    // "ARMY_11" starts march 12 and "ARMY_12" march 13. For any other name no line is written, and
    // the name is reported.
    void Write(ResultWriter& result) const {
        constexpr int kMarchOfArmy11 = 12;
        constexpr int kMarchOfArmy12 = 13;
        if (name == "ARMY_11" || name == "ARMY_12") {
            result.Army(name == "ARMY_11" ? kMarchOfArmy11 : kMarchOfArmy12, firstFish);
        } else {
            UtilsAssert(__FILE__, "onMultiBombExplode", __LINE__, "[Error]");
        }
    }
};

// What one fireball has caught, and the pick-ups that it has freed.
class FireballHit {
public:
    // Everything is read from the message here, so the object can be queued as the write function
    // and run later without it.
    explicit FireballHit(const json::Value& data)
        : m_namesFish(json::Has(data, weapon_key::kCaughtFish)), m_fish(ReadDeadFish(data, weapon_key::kCaughtFish)) {
        constexpr std::string_view kPickUpsKey = "13";
        for (const auto& [name, count] : json::Members(json::Member(data, kPickUpsKey))) {
            if (const std::string code = json::TextOr(name, ""); code == "13001" || code == "13002") {
                m_pickUps.push_back({code == "13001" ? Line::AddTime : Line::AddMultiply, json::IntOr(count, 0)});
            } else {
                // Unknown codes are counted now and reported in the call operator, which
                // queueResult runs only for a seat whose storm is active here.
                ++m_unknownPickUps;
            }
        }
    }

    // Each fish drops the next kind of pick-up; kinds beyond the last fish are lost.
    void operator()(ResultWriter result) const {
        // A message without the member is a fault; one with an empty object just writes no lines.
        if (!m_namesFish) {
            UtilsAssert(__FILE__, kHandler, __LINE__, "[Error]");
            return;
        }
        for (int i = 0; i < m_unknownPickUps; ++i) {
            UtilsAssert(__FILE__, kHandler, __LINE__, "[Error]");
        }
        // With two kinds of pick-up and fishes 7, 9 and 11, fish 7 drops the first kind, 9 the
        // second and 11 none.
        auto pickUps = m_pickUps.begin();
        for (const DeadFish& fish : m_fish) {
            if (pickUps != m_pickUps.end()) {
                // Written before the catch, so that DropPickUps asks for the fish's position
                // before the catch is applied to it.
                result.PickUps(pickUps->kind, pickUps->count, fish.id);
                ++pickUps;
            }
            result.Catch(fish.id, fish.bet, fish.odds);
            result.Total(fish.coin);
        }
    }

private:
    static constexpr char kHandler[] = "onFlameStormHit";

    struct PickUps {
        Line kind;
        int count;
    };

    bool m_namesFish;
    std::vector<DeadFish> m_fish;
    std::vector<PickUps> m_pickUps;
    int m_unknownPickUps = 0;
};

}  // namespace

// Decides between the game's lines and a bare credit. A seat that is playing the game here gets
// what `write` produces, and the game shows the win; for any other seat `plainCredit` goes
// straight to its credit. Just one of the two happens, so a win is not paid twice.
void NetworkSystem_Skill::queueResult(int seat, FeverGameType type, int plainCredit,
                                      std::function<void(ResultWriter)> write) {
    handOver(seat, [seat, type, plainCredit, write = std::move(write)](SkillRecords& records) {
        ResultWriter result(records, seat, type);
        // Asked when the records are gathered and not when the message is decoded, because the
        // answer depends on the game's state at that time.
        if (FeverGameCheckBusy(seat, type)) {
            // The writer is passed by value, but its copies append to the same list of results.
            write(result);
        } else {
            result.PlainCredit(plainCredit);
        }
    });
}

// Every link repeats the total so far, so only the last is worth a plain credit.
void NetworkSystem_Skill::onFlashLink(const Message& message) {
    const json::Value& data = dataOf(message);
    if (!json::Has(data, kDeadFishKey)) {
        REPORT_FAULT("[Error]");
        return;
    }
    const int total = TotalWinOf(data);
    const bool isLast = !Continues(data);
    // For links with totals 100 and then 250, a seat without the game is credited 0 and then 250.
    queueResult(SeatOf(data), FlashFish, isLast ? total : kNoCredit,
                [total, isLast, fishes = ReadDeadFish(data)](ResultWriter result) {
                    for (const DeadFish& fish : fishes) {
                        result.Catch(fish.id, fish.bet, fish.odds, fish.type);
                    }
                    result.Total(total);
                    if (isLast) {
                        result.Finish();
                    }
                });
}

// `handler` is the public handler's name, since `__func__` in this shared function would not tell
// the bombs apart in a report.
void NetworkSystem_Skill::decodeBombResult(const Message& message, FeverGameType type, const char* handler) {
    const json::Value& data = dataOf(message);
    if (!Blast::IsIn(data)) {
        UtilsAssert(__FILE__, handler, __LINE__, "[Error]");
        return;
    }
    // The win comes as an amount, not as odds, so it serves unchanged as both the total and the
    // plain credit.
    const int win = json::IntOr(data, "win", 0);
    queueResult(SeatOf(data), type, win,
                [win, isLast = !Continues(data), blast = Blast(data, json::IntOr(data, "bet", 0), handler),
                 army = type == MultiBombCrab ? Army::Read(data) : std::nullopt](ResultWriter result) {
                    blast.WriteCatches(result);
                    result.Total(win);
                    // Filled for MultiBombCrab alone, and then only when the message names an
                    // army.
                    if (army) {
                        army->Write(result);
                    }
                    // While "continue" is true the game stays open for a further blast.
                    if (isLast) {
                        result.Finish();
                    }
                });
}

void NetworkSystem_Skill::onMultiBombExplode(const Message& message) {
    decodeBombResult(message, MultiBombCrab, __func__);
}

void NetworkSystem_Skill::onElectricExplode(const Message& message) {
    const json::Value& data = dataOf(message);
    const int totalOdds = json::IntOr(data, "total_odds", 0);
    // The bet is worked out from the totals: a total win of 600 at total odds of 120 gives 5, and
    // WriteAsLast multiplies it back to 600. The lists are not checked first; when missing they
    // read as empty, and the beam then ends the game with a catch of no fish.
    const Blast beam(data, ScoreQuotient(TotalWinOf(data), totalOdds), __func__);
    queueResult(SeatOf(data), LaserCrab, TotalWinOf(data),
                [beam, totalOdds](ResultWriter result) { beam.WriteAsLast(result, totalOdds); });
}

void NetworkSystem_Skill::onDrillHit(const Message& message) {
    const json::Value& data = dataOf(message);
    if (!json::Has(data, kDeadFishKey)) {
        REPORT_FAULT("[Error]");
        return;
    }
    // Goes to handOver directly and not through queueResult, because each fish here brings its own
    // credit.
    handOver(SeatOf(data), [seat = SeatOf(data), fishes = ReadDeadFish(data)](SkillRecords& records) {
        ResultWriter result(records, seat, DrillCrab);
        // Asked once, so all fish of the message are treated alike.
        const bool drills = FeverGameCheckBusy(seat, DrillCrab);
        for (const DeadFish& fish : fishes) {
            if (drills) {
                result.Catch(fish.id, fish.bet, fish.odds);
                // One total for each fish: coins of 30 and 20 add up to 50. No finish is written,
                // as the drill goes on until onDrillExplode.
                result.Total(fish.coin);
            } else {
                result.PlainCredit(fish.coin);
            }
        }
    });
}

void NetworkSystem_Skill::onDrillExplode(const Message& message) {
    const json::Value& data = dataOf(message);
    // A message without both lists leaves no record, neither lines nor credit.
    if (!Blast::IsIn(data)) {
        return;
    }
    const int totalOdds = json::IntOr(data, "total_odds", 0);
    const Blast blast(data, json::IntOr(data, "bet", 0), __func__);
    // The explosion's own win is added to the totals of the hits before it, and the finish then
    // closes the game.
    queueResult(SeatOf(data), DrillCrab, TotalWinOf(data),
                [blast, totalOdds](ResultWriter result) { blast.WriteAsLast(result, totalOdds); });
}

void NetworkSystem_Skill::decodeMultiplierResult(const Message& message, FeverGameType type) {
    const json::Value& data = dataOf(message);
    // An object that is present but empty still passes, and gives a total and a finish without
    // catches.
    if (!json::Has(data, kDeadFishKey)) {
        return;
    }
    const int total = TotalWinOf(data);
    queueResult(SeatOf(data), type, total, [total, fishes = ReadDeadFish(data)](ResultWriter result) {
        for (const DeadFish& fish : fishes) {
            // The fish's bet was derived from its coin and odds by ReadDeadFish; the message's own
            // bet is not read.
            result.Catch(fish.id, fish.bet, fish.odds);
        }
        // Before the finish: of a seat's two games, both lines are for the one that is still waiting.
        result.Total(total);
        result.Finish();
    });
}

void NetworkSystem_Skill::onThunderExplode(const Message& message) {
    decodeMultiplierResult(message, ThunderDragon);
}

// The storm's end pays for all its hits, so a hit is worth no plain credit.
void NetworkSystem_Skill::onFlameStormHit(const Message& message) {
    const json::Value& data = dataOf(message);
    // The FireballHit is itself the write function. The seat comes under the weapon key here,
    // while the storm's end names it "seat".
    queueResult(json::IntOr(data, weapon_key::kSeat, 0), FlameStorm, kNoCredit, FireballHit(data));
}

// The storm multiplies its total itself, by the pick-ups that it has gathered.
void NetworkSystem_Skill::onFlameStormEnd(const Message& message) {
    const json::Value& data = dataOf(message);
    // A total win of 900 with a multiple of 3 leaves 300 for the storm to multiply again. A seat
    // without the storm has nothing to multiply, so its plain credit is the full 900.
    const int unmultiplied = ScoreQuotient(TotalWinOf(data), json::IntOr(data, "multiple", 0));
    queueResult(SeatOf(data), FlameStorm, TotalWinOf(data), [unmultiplied](ResultWriter result) {
        result.Total(unmultiplied);
        result.Finish();
    });
}

}  // namespace GAME_VARIANT
