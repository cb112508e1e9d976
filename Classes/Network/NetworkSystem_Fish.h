#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/Network/NetworkSystem_Base.h"

namespace GAME_VARIANT {

// Messages about fish: those on the table at the start, those spawned later, and the script's scene events.
class NetworkSystem_Fish final : public NetworkSystem_Base {
public:
    explicit NetworkSystem_Fish(std::string systemName);

    void init() override;
    void checkDataBuffer() override;

    // Asks for the fish now on the table. The network lock is counted down once they have caught up.
    void sendInitFish() const;
    void sendFishScriptTime() const;
    void sendFishOut(int serverFishId) const;

    // The table's map is not known yet: the next script event that names one gives the scene its first state.
    // Receive thread.
    void awaitClientState() { m_queueScriptEvents = false; }

private:
    // A fish, a school or a march to launch.
    struct CREATEFISHINFO {
        int serverId;
        int serverType;
        float x;
        float y;
        int angle;
        int count;
        int subtype;
        int carrierIndex;
        int ageSeconds;
        std::string syncParam;
    };

    void onInitFish(const json::Document& message);
    void onCreateFish(const json::Document& message);
    void onReceiveFishScriptEvent(const json::Document& message);

    void CreateFishGroup(const json::Value& data, bool late);
    [[nodiscard]] static CREATEFISHINFO CreateParameterFish(const json::Value& entry, const json::Value& parameter,
                                                            int ageSeconds);
    void queueFish(std::vector<CREATEFISHINFO> records);
    void queueScriptEvent(int code);
    static void launch(const CREATEFISHINFO& record);

    // Receive thread.
    bool m_queueScriptEvents = true;
    bool m_waitingInitFish = true;
    std::int64_t m_initElapsedSeconds = 0;

    std::mutex m_bufferMutex;
    std::deque<CREATEFISHINFO> m_createFishQueue;
    std::vector<int> m_scriptEventQueue;
};

}  // namespace GAME_VARIANT
