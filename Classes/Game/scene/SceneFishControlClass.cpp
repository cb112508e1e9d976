/*
 * Spawns fish from the species tables, using the row that ResetSpeciesComposeInd picked for each
 * category. Process is given the tick of the phase: small, middle, big and gold entries spawn
 * whenever their own period comes round, while king and special fish go through their rows one
 * entry at a time with a countdown. A stopped category yields an empty row and so spawns nothing,
 * but its state stays.
 */
#include "Classes/Game/scene/SceneFishControlClass.h"

#include <algorithm>

#include "Classes/Action/utils.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/scene/SpeciesTables.h"

namespace GAME_VARIANT {
namespace {

// A phase fills its empty sea quickly, then spawns at the slower pace.
constexpr int kEarlyPhaseTicks = 300;

bool Lives(enumFishType type) {
    return FishStatsNum_Type[type] > 0;
}

enumFishSubtype CarrierOf(int code) {
    constexpr int kFlashCode = 1;
    constexpr int kVortexCode = 2;
    if (code == kFlashCode) {
        return enumFishSubtype::Flash;
    }
    return code == kVortexCode ? enumFishSubtype::Vortex : enumFishSubtype::None;
}

bool Spawn(const SpeciesEntry& entry, enumFishSubtype subtype = enumFishSubtype::None) {
    // The cap is tested once, before the flock starts: with 4 alive, a cap of 5 and a count of 3,
    // 7 may live. A count below 1 still asks for one fish.
    return FishStatsNum_Type[entry.fishType] < entry.maxAlive &&
           FishActive(entry.fishType, std::max(entry.count, 1), entry.flockGroup, subtype);
}

}  // namespace

const SpeciesEntry& SceneFishControlClass::Sequence::Advance(SpeciesRow row) {
    // With an extra of 2 an entry is used three times, once on arrival and twice by repeats. The
    // row must not be empty.
    if (repeats > 0) {
        --repeats;
    } else {
        index = (index + 1) % static_cast<int>(row.size());
        repeats = row[index].extra;
    }
    countdown = row[index].timeB;
    return row[index];
}

void SceneFishControlClass::ResetSpeciesComposeInd(const PerSpeciesCategory<int>& rows) {
    for (int category = 0; category < kSpeciesCategoryCount; ++category) {
        const std::span<const SpeciesRow> table = SceneFCtrl_SpeciesComposeData[category];
        const int row = rows[category];
        if (row >= std::ssize(table)) {
            REPORT_FAULT("[Error]");
        }
        m_rows[category] = row >= 0 && row < std::ssize(table) ? table[row] : SpeciesRow{};
    }
    // The first Advance steps from -1 to entry 0, and the zero countdown lets it happen on the
    // first tick.
    m_king = {.index = -1};
    // A special fish that is still out is waited for.
    m_special = {.type = m_special.type};
}

void SceneFishControlClass::Process(int phaseTick) {
    using enum SpeciesCategory;
    for (const SpeciesCategory category : {Small, Middle, Big, Gold}) {
        for (const SpeciesEntry& entry : ActiveRow(category)) {
            SpawnPeriodically(entry, phaseTick < kEarlyPhaseTicks ? entry.timeA : entry.timeB, phaseTick);
        }
    }
    if (const SpeciesRow row = ActiveRow(King); !row.empty()) {
        ProcessKing(row);
    }
    if (const SpeciesRow row = ActiveRow(Special); !row.empty()) {
        ProcessSpecial(row);
    }
}

bool SceneFishControlClass::CheckSpeciesComposeEmpty(SpeciesCategory category) const {
    return std::ranges::none_of(m_rows[category], Lives, &SpeciesEntry::fishType);
}

bool SceneFishControlClass::SpawnPeriodically(const SpeciesEntry& entry, int period, int phaseTick) {
    // A period of 0 switches the entry off and must be ruled out before the division. Tick 0 suits
    // any other period.
    return period != 0 && phaseTick % period == 0 && Spawn(entry, CarrierOf(entry.extra));
}

SpeciesRow SceneFishControlClass::ActiveRow(SpeciesCategory category) const {
    return m_stopped[category] ? SpeciesRow{} : m_rows[category];
}

void SceneFishControlClass::ProcessKing(SpeciesRow row) {
    if (m_king.countdown > 0) {
        // With timeB 100 and timeA 30, the next king comes after 100 ticks, or as soon as 30 or
        // fewer are left and the last one is dead.
        const bool comesEarly = m_king.countdown <= m_kingEarly && !Lives(m_king.type);
        if (--m_king.countdown > 0 && !comesEarly) {
            return;
        }
    }
    const SpeciesEntry& entry = m_king.Advance(row);
    m_king.type = entry.fishType;
    m_kingEarly = entry.timeA;
    Spawn(entry);
}

void SceneFishControlClass::ProcessSpecial(SpeciesRow row) {
    if (m_specialOut) {
        if (!Lives(m_special.type)) {
            m_special.Advance(row);
            m_specialOut = false;
        }
    } else if (m_special.countdown > 0) {
        --m_special.countdown;
    } else if (const SpeciesEntry& entry = row[m_special.index]; Spawn(entry)) {
        // Set only after a successful spawn, so a failed one is tried again on the next tick.
        m_specialOut = true;
        m_special.type = entry.fishType;
    }
}

}  // namespace GAME_VARIANT
