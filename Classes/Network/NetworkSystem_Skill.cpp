/*
 * Turns messages about bonus games into steps and runs them later. The command table leads each
 * message to its handler, and handOver queues the resulting step under a mutex. checkDataBuffer
 * takes the whole queue, lets the steps fill one set of records in order of arrival, and applies
 * that set at the end.
 */
#include "Classes/Network/NetworkSystem_Skill.h"

#include <utility>

#include "Classes/Game/player.h"
#include "Classes/variant.h"

namespace GAME_VARIANT {

NetworkSystem_Skill::NetworkSystem_Skill(std::string systemName) : NetworkSystem_Base(std::move(systemName)) {
    init();
}

void NetworkSystem_Skill::init() {
    using Self = NetworkSystem_Skill;
    // The texts must match the server's letter for letter: sk24 has no underscore, sk_25 has one.
    // The handler of sk19 does nothing, so that message is taken and ignored.
    static constexpr Command keyTable[] = {
        {"sk24", &Self::onLockHitReceive},
        {"sk_wind", &Self::onGetWind},
        {"sk_flash", &Self::onGetFlash},
        {"sk_3", &Self::onFlashLink},
        {"sk_bomb", &Self::onGetMultiBomb},
        {"sk_bomb_range", &Self::onMultiBombExplode},
        {"sk_electric", &Self::onGetElectric},
        {"sk_electric_use", &Self::onElectricShoot},
        {"sk_electric_hit", &Self::onElectricExplode},
        {"sk_drill", &Self::onGetDrill},
        {"sk_drill_shoot", &Self::onDrillShoot},
        {"sk_drill_hit", &Self::onDrillHit},
        {"sk_drill_bomb", &Self::onDrillExplode},
        {"sk_12", &Self::onGetWheel},
        {"sk_13", &Self::onWheelStop},
        {"sk15", &Self::onGetFlameStorm},
        {"sk19", &Self::onFLameStormCheck},
        {"sk16", &Self::onFlameStormShoot},
        {"sk17", &Self::onFlameStormHit},
        {"sk18", &Self::onFlameStormEnd},
        {"sk_25", &Self::onGetThunder},
        {"sk_26", &Self::onThunderExplode},
    };
    registCommands(keyTable);
    if constexpr (variant::kHasBossWeapons) {
        registBossCommands();
    }
}

void NetworkSystem_Skill::registCommands(std::span<const Command> commands) {
    for (const auto& [text, handler] : commands) {
        registCmd(text, std::bind_front(handler, this));
    }
}

void NetworkSystem_Skill::handOver(int seat, Step step) {
    if (PlayerIsSeat(seat)) {
        const std::scoped_lock lock(m_bufferMutex);
        if (hasRoom(m_deferredCalls.size(), 1, "bonus game steps")) {
            m_deferredCalls.push_back(std::move(step));
        }
    }
}

void NetworkSystem_Skill::checkDataBuffer() {
    std::vector<Step> steps;
    {
        const std::scoped_lock lock(m_bufferMutex);
        // The swap empties the queue in one move. The steps then run without the mutex, so they do
        // not hold up the receive thread, and one that called handOver would not lock it twice.
        steps.swap(m_deferredCalls);
    }
    SkillRecords records;
    for (const Step& step : steps) {
        step(records);
    }
    records.Apply();
}

}  // namespace GAME_VARIANT
