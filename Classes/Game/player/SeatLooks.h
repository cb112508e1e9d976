// What the files of the seat share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "Classes/Game/Pictures.h"
#include "Classes/Game/player/PlayerClass.h"

namespace GAME_VARIANT {

struct GunRow {
    const char* idleAction;
    const char* fireAction;
    float muzzleDistance;
    int coolDownTicks;
};

// By enumPlayerGun.
inline constexpr GunRow GunInfo[] = {
    {"Speed_Idle", "Speed_Fire", 96, 10},
    {"Lock_Idle", "Lock_Idle", 107, 10},
};

// Places in PlayerClass::hBetButton.
inline constexpr int kAddButton = 2;
inline constexpr int kSubtractButton = 3;

// Where a picture of the fort's group belongs: it keeps its authored distance from the fort's base.
[[nodiscard]] ActionVector AuthoredPoint(const PlayerClass& seat, const char* action, bool mirrored = false);

// A release that nobody holds, as after the seat was reset meanwhile, must not lock the seat for good.
constexpr void CountNested(int& count, bool raise) {
    count = raise ? count + 1 : std::max(count - 1, 0);
}

// Amounts come from the server, so their sums and products saturate.
[[nodiscard]] constexpr int ClampCredit(std::int64_t amount) {
    return static_cast<int>(std::clamp<std::int64_t>(amount, 0, std::numeric_limits<int>::max()));
}

}  // namespace GAME_VARIANT
