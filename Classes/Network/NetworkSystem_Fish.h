#pragma once

#include <string>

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
};

}  // namespace GAME_VARIANT
