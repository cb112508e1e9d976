#pragma once

#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/Network/NetworkSystem_Base.h"
#include "Classes/Network/skill/SkillRecords.h"

namespace GAME_VARIANT {

// Messages about bonus games and special shots. Fish are named by their server ids, points in screen units.
//
// What a message means depends on the games that run, so a handler only decodes it and hands a step over. The drain
// runs the steps, which write records, and then applies the records.
class NetworkSystem_Skill final : public NetworkSystem_Base {
public:
    explicit NetworkSystem_Skill(std::string systemName);

    void init() override;
    void checkDataBuffer() override;

    void SendLockHit(int seat, const std::string& bulletId, int bet, int fish) const;
    void SendBombRangeFishes(std::span<const int> fishes) const;
    void SendElectricShoot(float x, float y) const;
    void SendElectricRangeFishes(std::span<const int> fishes) const;
    void SendDrillShoot(float x, float y) const;
    void SendDrillHit(int fish) const;
    void SendDrillRangeFishes(std::span<const int> fishes) const;
    void SendWheelStop(int click) const;
    void SendFlameStormShoot(float x, float y, const std::string& bulletId) const;
    void SendFlameStormBlast(int seat, const std::string& bulletId, int fish) const;

    // The bosses' bombs. These exist in the second variant only.
    void SendFlameDragonRangeFishes(std::span<const int> fishes) const;
    void SendDragonTurtleRangeFishes(std::span<const int> fishes) const;
    void SendTessaroKingAnglerRangeFishes(std::span<const int> fishes) const;
    void SendTessaroKingCrocRangeFishes(std::span<const int> fishes) const;

private:
    using Message = json::Document;
    using Step = std::function<void(SkillRecords&)>;

    struct Command {
        const char* text;
        void (NetworkSystem_Skill::*handler)(const Message&);
    };

    void registCommands(std::span<const Command> commands);
    // Drops the step of a seat that does not exist.
    void handOver(int seat, Step step);

    // ---- Grants ----

    void onGetFlash(const Message& message);
    void onGetWind(const Message& message);
    void onGetMultiBomb(const Message& message);
    void onGetElectric(const Message& message);
    void onGetDrill(const Message& message);
    void onGetWheel(const Message& message);
    void onGetThunder(const Message& message);
    void onGetFlameStorm(const Message& message);

    void queueGrant(const ONGETSKILL& grant, std::function<void()> preAssign = {});
    void decodeGrant(const Message& message, FeverGameType type, std::string_view carrierKey, int extra = 0);
    void decodeMultiplierGrant(const Message& message, FeverGameType type);

    // ---- What other seats do ----

    void onLockHitReceive(const Message& message);
    void onElectricShoot(const Message& message);
    void onDrillShoot(const Message& message);
    void onFlameStormShoot(const Message& message);
    void onWheelStop(const Message& message);

    void decodeShot(const Message& message, FeverGameType type, std::string_view xKey, std::string_view yKey);

    // ---- Results ----

    void onFlashLink(const Message& message);
    void onMultiBombExplode(const Message& message);
    void onElectricExplode(const Message& message);
    void onDrillHit(const Message& message);
    void onDrillExplode(const Message& message);
    void onThunderExplode(const Message& message);
    void onFlameStormHit(const Message& message);
    void onFlameStormEnd(const Message& message);
    void onFLameStormCheck(const Message& /*message*/) {}

    // `write` runs if the seat plays the game that the result is about. If not, the seat is paid `plainCredit`.
    void queueResult(int seat, FeverGameType type, int plainCredit, std::function<void(ResultWriter)> write);
    void decodeBombResult(const Message& message, FeverGameType type, const char* handler);
    void decodeMultiplierResult(const Message& message, FeverGameType type);

    // ---- The bosses and the rockets. These exist in the second variant only. ----

    void registBossCommands();
    void onGetTessaroKingCrab(const Message& message);
    void onGetTessaroKingTaco(const Message& message);
    void onGetDragonTurtle(const Message& message);
    void onGetFlameDragon(const Message& message);
    void onGetTessaroKingAngler(const Message& message);
    void onGetTessaroKingCroc(const Message& message);
    void onTessaroKingCrabExplode(const Message& message);
    void onTessaroKingTacoExplode(const Message& message);
    void onDragonTurtleExplode(const Message& message);
    void onFlameDragonExplode(const Message& message);
    void onTessaroKingAnglerExplode(const Message& message);
    void onTessaroKingCrocExplode(const Message& message);
    void onGetRocketBomb(const Message& message);

    void SendPoint(const std::string& command, float x, float y) const;
    void SendFishes(const std::string& command, std::span<const int> fishes) const;

    std::mutex m_bufferMutex;
    std::vector<Step> m_deferredCalls;
};

}  // namespace GAME_VARIANT
