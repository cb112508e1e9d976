// The fourteen marches: timed formations whose fish the client and the server number alike.
#pragma once

#include <vector>

#include "Classes/Game/fish/FishTypes.h"

namespace GAME_VARIANT {

inline constexpr int kMarchCount = 14;

// A run of consecutive server ids. The server reserves the runs of a march in this order.
struct MarchIdRun {
    enumFishType type;
    int count;
};

struct MarchFish {
    enumFishType type;
    float x;
    float y;
    float angle;  // turns the path, in degrees
    int tick;
    const char* path;
};

struct MarchScript {
    int lastTick;
    std::vector<MarchIdRun> idRuns;
    std::vector<MarchFish> fish;  // by tick
};

// The march must be below kMarchCount.
[[nodiscard]] const MarchScript& MarchScriptList(int march);

}  // namespace GAME_VARIANT
