/*
 * Reads the parts that skill messages have in common into plain values, which the decoders can
 * keep after the message. It holds no state.
 */
#include "Classes/Network/skill/SkillMembers.h"

#include "Classes/Game/fevergame/Scores.h"
#include "Classes/Network/WireNumbers.h"

namespace GAME_VARIANT {

int SeatOf(const json::Value& data) {
    return json::IntOr(data, "seat", 0);
}

std::vector<int> ReadNumbers(const json::Value& data, std::string_view key) {
    std::vector<int> numbers;
    for (const json::Value& element : json::Elements(json::Member(data, key))) {
        // An element that is no integer still takes a place, as 0, so that lists paired by
        // position, such as fish and odds, stay in step.
        numbers.push_back(json::IntOr(element, 0));
    }
    return numbers;
}

std::vector<DeadFish> ReadDeadFish(const json::Value& data, std::string_view key) {
    const json::Value& entries = json::Member(data, key);
    std::vector<DeadFish> fishes;
    for (const auto& member : json::Members(entries)) {
        // Looked up, so that a fish that is named twice has the values of its first entry both times.
        const std::string name = json::TextOr(member.name, "");
        const json::Value& entry = json::Member(entries, name);
        const int coin = json::IntOr(entry, "coin", 0);
        const int odds = json::IntOr(entry, "odds", 0);
        // The member's name is the fish id: "412" with coin 250 and odds 50 gives fish 412 and bet
        // 5.
        fishes.push_back({LeadingInt(name), json::IntOr(entry, "type", 0), coin, odds, ScoreQuotient(coin, odds)});
    }
    return fishes;
}

}  // namespace GAME_VARIANT
