/*
 * Plays a march script against a tick count: Reset picks the script and hands out id ranges, and
 * each Process call starts the fish due at that tick. Only the front of the waiting list is looked
 * at, so a script must list its fish in order of tick.
 */
#include "Classes/Game/scene/SceneFishMarchClass.h"

#include "Classes/Action/utils.h"
#include "Classes/Game/fish.h"

namespace GAME_VARIANT {

void SceneFishMarchClass::Reset(int march, int firstServerId, int startTick, float dx, float dy) {
    if (march < 0 || march >= kMarchCount) {
        REPORT_FAULT("[Error]");
        return;
    }
    const MarchScript& script = MarchScriptList(march);
    m_base = {dx, dy, 0};
    m_frame = startTick;
    m_endTick = script.lastTick;

    // With a firstServerId of 100 and runs of 3 and 2, the first type gets 101 to 103 and the
    // second 104 and 105.
    std::uint32_t serverId = static_cast<std::uint32_t>(firstServerId) + 1;
    for (const MarchIdRun& run : script.idRuns) {
        m_nextServerId[run.type] = serverId;
        serverId += run.count;
    }

    m_waiting = script.fish;
    for (; !m_waiting.empty() && m_waiting.front().tick < startTick; m_waiting = m_waiting.subspan(1)) {
        TakeServerId(m_waiting.front().type);
    }
    m_active = true;
}

bool SceneFishMarchClass::Process() {
    if (!m_active) {
        return false;
    }
    for (; !m_waiting.empty() && m_waiting.front().tick == m_frame; m_waiting = m_waiting.subspan(1)) {
        Launch(m_waiting.front());
    }
    // Tested after the launches, so fish due on the last tick still start.
    m_active = m_frame < m_endTick;
    if (m_active) {
        ++m_frame;
    }
    return m_active;
}

int SceneFishMarchClass::TakeServerId(enumFishType type) {
    return static_cast<int>(m_nextServerId[type]++);
}

void SceneFishMarchClass::Launch(const MarchFish& marcher) {
    constexpr int kFlockGroup = 0;
    // Taken even if no fish can be started, so that later ids still match the server's.
    const int serverId = TakeServerId(marcher.type);
    const int id = FishUse();
    const ActionVector place = m_base + ActionVector{marcher.x, marcher.y, 0};
    if (id != kNoFish && Fish[id].Active(marcher.type, place, marcher.angle, kFlockGroup, nullptr, marcher.path)) {
        Fish[id].SetServerID(serverId);
    }
}

}  // namespace GAME_VARIANT
