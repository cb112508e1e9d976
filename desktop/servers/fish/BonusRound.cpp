/*
 * Holds the common steps of a bonus round at a fish table: it limits how fast moves are taken,
 * reads the fish that a command lists, catches them and tells the table. A list goes through one
 * of the Read methods and then to Catch(), which removes the caught fish from the shared table and
 * returns what they were worth.
 */
#include "desktop/servers/fish/BonusRound.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "platform/engine/Log.h"

namespace desktop {

// If ticksApart equals kTicksPerSecond, 2 moves are allowed at 0 seconds and 5 at 3 seconds, up to
// pace.most. `taken` excludes the move being asked about, and ticksApart must not be 0.
bool WithinPace(const Pace& pace, int taken, int seconds) {
    const std::int64_t byNow = 1 + (std::int64_t{seconds} + 1) * Pace::kTicksPerSecond / pace.ticksApart;
    return taken < std::min<std::int64_t>(byNow, pace.most);
}

bool PacedMoves::Take(const Pace& pace, int age) {
    // The pace is measured from the first move that is taken; refused moves are not counted.
    if (m_taken == 0) {
        m_firstAge = age;
    }
    if (!WithinPace(pace, m_taken, age - m_firstAge)) {
        return false;
    }
    ++m_taken;
    return true;
}

std::vector<int> BonusRound::PickFish(std::size_t most) const {
    std::vector<int> fish = m_terms.table.PlainFish();
    fish.resize(std::min(fish.size(), most));
    return fish;
}

std::vector<int> BonusRound::ReadFish(const json::Value& fish) {
    std::vector<int> ids;
    // A value that is no array is read as a list of one.
    for (const json::Value& id : fish.IsArray() ? json::Elements(fish) : std::span(&fish, 1)) {
        ids.push_back(json::IntOr(id, 0));
    }
    return ids;
}

std::vector<int> BonusRound::ReadBlastFish(std::string_view command, const json::Value& fish, std::size_t most) const {
    std::vector<int> ids = ReadFish(fish);
    // A fish is rolled for once however often it is listed, and its repeats take none of the blast's room.
    std::unordered_set<int> listed;
    // Done before the count is checked: 7, 7, 9 with room for two becomes 7, 9, and nothing is
    // refused.
    std::erase_if(ids, [&](int id) { return !listed.insert(id).second; });
    if (ids.size() > most) {
        morva::log("table: refused %zu of the %zu fish that the %.*s of seat %d lists: its blast holds at most %zu",
                   ids.size() - most, ids.size(), static_cast<int>(command.size()), command.data(), m_terms.seat, most);
        ids.resize(most);
    }
    return ids;
}

std::vector<int> BonusRound::ReadTouchedFish(const json::Value& fish) {
    std::vector<int> ids = ReadFish(fish);
    ids.resize(std::min<std::size_t>(ids.size(), 1));
    return ids;
}

BonusRound::Haul BonusRound::Catch(std::span<const int> fish, int chance) const {
    FishTable& table = m_terms.table;
    Haul haul;
    for (const int id : fish) {
        const auto found = table.AllFish().find(id);
        // Ids no longer on the table and prize fish are passed over. A chance of 1 or less catches
        // without a roll.
        if (found == table.AllFish().end() || found->second.prize || (chance > 1 && !table.Roll(chance))) {
            continue;
        }
        const int odds = found->second.odds;
        json::ObjectBuilder entry;
        haul.byId.Add(std::to_string(id),
                      entry.Add("type", found->second.type).Add("coin", Worth(odds)).Add("odds", odds));
        haul.fish.push_back(id);
        haul.odds.push_back(odds);
        haul.totalOdds += odds;
        // Comes last, since `found` points into the table until then. A repeated id is no longer
        // found and so earns nothing more.
        table.Remove(id);
    }
    return haul;
}

json::ObjectBuilder BonusRound::Message() const {
    json::ObjectBuilder message;
    message.Add("seat", m_terms.seat).Add("bet", m_terms.bet);
    return message;
}

void BonusRound::Tell(std::string_view command, const json::Value& data) const {
    m_terms.table.Broadcast("skill", command, data);
}

void BonusRound::TellShot(std::string_view command, const json::Value& data, std::string_view x,
                          std::string_view y) const {
    Tell(command, Message().Add(x, json::DoubleOr(data, x, 0)).Add(y, json::DoubleOr(data, y, 0)));
}

json::ObjectBuilder BonusRound::Aim(std::string_view x, std::string_view y) const {
    constexpr int kScreenWidth = 1136;
    constexpr int kHalfScreenHeight = 320;
    json::ObjectBuilder point;
    point.Add(x, m_terms.table.Random(0, kScreenWidth)).Add(y, kHalfScreenHeight);
    return point;
}

void BonusRound::Refuse(std::string_view command, const char* cause) const {
    morva::log("table: refused the %.*s of seat %d: %s", static_cast<int>(command.size()), command.data(), m_terms.seat,
               cause);
}

}  // namespace desktop
