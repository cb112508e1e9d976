#pragma once

#include <cstdint>
#include <span>

#include "Classes/Action/ActionTypes.h"
#include "Classes/Game/scene/MarchScripts.h"

namespace GAME_VARIANT {

// Runs one march at a time: starts each fish at its tick and gives it the id that the server has for it.
class SceneFishMarchClass {
public:
    // Fish whose tick lies before startTick are left out, but still use up their ids.
    void Reset(int march, int firstServerId, int startTick, float dx, float dy);
    // True while the march goes on.
    bool Process();
    void End() { m_active = false; }

private:
    int TakeServerId(enumFishType type);
    void Launch(const MarchFish& marcher);

    bool m_active = false;
    ActionVector m_base;
    int m_frame = 0;
    int m_endTick = 0;
    std::span<const MarchFish> m_waiting;
    PerFishType<std::uint32_t> m_nextServerId{};  // unsigned, because the server's ids wrap
};

}  // namespace GAME_VARIANT
