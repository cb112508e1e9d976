// The fish that a boss's bomb covers.
#include "Classes/Network/NetworkSystem_Skill.h"

namespace Tessaro {

// Reached through the sendRange pointer of the boss's row, so all four must keep the same
// signature. The key must match the one registered for the result.
void NetworkSystem_Skill::SendFlameDragonRangeFishes(std::span<const int> fishes) const {
    SendFishes("sk_fd_bomb_range", fishes);
}

void NetworkSystem_Skill::SendDragonTurtleRangeFishes(std::span<const int> fishes) const {
    SendFishes("sk_dt_bomb_range", fishes);
}

// Serves KingLanternBomb, whose messages carry the af keys.
void NetworkSystem_Skill::SendTessaroKingAnglerRangeFishes(std::span<const int> fishes) const {
    SendFishes("sk_af_bomb_range", fishes);
}

void NetworkSystem_Skill::SendTessaroKingCrocRangeFishes(std::span<const int> fishes) const {
    SendFishes("sk_kl_bomb_range", fishes);
}

}  // namespace Tessaro
