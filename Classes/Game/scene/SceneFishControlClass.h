#pragma once

#include "Classes/Game/scene/Species.h"

namespace GAME_VARIANT {

// Spawns the fish of an offline game from one row of each species table.
class SceneFishControlClass {
public:
    // Takes the rows and starts the king and special sequences afresh.
    void ResetSpeciesComposeInd(const PerSpeciesCategory<int>& rows);
    void Process(int phaseTick);

    void StartSpecies(SpeciesCategory category) { m_stopped[category] = false; }
    void StopSpecies(SpeciesCategory category) { m_stopped[category] = true; }
    // True when no fish of the category's row lives.
    [[nodiscard]] bool CheckSpeciesComposeEmpty(SpeciesCategory category) const;

    // Spawns when the period divides the tick and too few of the entry's type live.
    static bool SpawnPeriodically(const SpeciesEntry& entry, int period, int phaseTick);

private:
    // Walks round a row, staying on each entry for its repeats.
    struct Sequence {
        int index = 0;
        int repeats = 0;
        int countdown = 0;
        enumFishType type = enumFishType::Gurnard;

        const SpeciesEntry& Advance(SpeciesRow row);
    };

    [[nodiscard]] SpeciesRow ActiveRow(SpeciesCategory category) const;
    void ProcessKing(SpeciesRow row);
    void ProcessSpecial(SpeciesRow row);

    PerSpeciesCategory<SpeciesRow> m_rows{};
    PerSpeciesCategory<bool> m_stopped{};
    Sequence m_king;
    int m_kingEarly = 0;
    Sequence m_special;
    bool m_specialOut = false;
};

}  // namespace GAME_VARIANT
