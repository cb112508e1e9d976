// The grants and results of the bosses' games, which are shaped like the thunder dragon's and the bomb crab's.
#include "Classes/Network/NetworkSystem_Skill.h"

namespace Tessaro {
namespace {

using enum FeverGameType;

// Passed to decodeGrant by the four bosses whose bombs cycle; the king crab and king taco grants
// are decoded without it.
constexpr std::string_view kBossKey = "bomb_fish_id";

}  // namespace

// Ties each message key to the handler that decodes it. A key missing from the table leaves its
// handler unregistered here.
void NetworkSystem_Skill::registBossCommands() {
    using Self = NetworkSystem_Skill;
    // The keys ending in _bomb_range serve both ways: the Send functions use them for the covered
    // fish, and the same keys bring the results back.
    static constexpr Command keyTable[] = {
        {"sk_25_kp", &Self::onGetTessaroKingCrab},
        {"sk_26_kp", &Self::onTessaroKingCrabExplode},
        {"sk_25_kt", &Self::onGetTessaroKingTaco},
        {"sk_26_kt", &Self::onTessaroKingTacoExplode},
        {"sk_fd_bomb", &Self::onGetFlameDragon},
        {"sk_fd_bomb_range", &Self::onFlameDragonExplode},
        {"sk_dt_bomb", &Self::onGetDragonTurtle},
        {"sk_dt_bomb_range", &Self::onDragonTurtleExplode},
        {"sk_af_bomb", &Self::onGetTessaroKingAngler},
        {"sk_af_bomb_range", &Self::onTessaroKingAnglerExplode},
        {"sk_kl_bomb", &Self::onGetTessaroKingCroc},
        {"sk_kl_bomb_range", &Self::onTessaroKingCrocExplode},
        {"sk_88", &Self::onGetRocketBomb},
    };
    registCommands(keyTable);
}

// King crab and king taco go through the multiplier decoders, and the other bosses through
// decodeGrant and decodeBombResult. A handler and its partner must pass the same game.
void NetworkSystem_Skill::onGetTessaroKingCrab(const Message& message) {
    decodeMultiplierGrant(message, KingCrab);
}

void NetworkSystem_Skill::onTessaroKingCrabExplode(const Message& message) {
    decodeMultiplierResult(message, KingCrab);
}

void NetworkSystem_Skill::onGetTessaroKingTaco(const Message& message) {
    decodeMultiplierGrant(message, KingTaco);
}

void NetworkSystem_Skill::onTessaroKingTacoExplode(const Message& message) {
    decodeMultiplierResult(message, KingTaco);
}

void NetworkSystem_Skill::onGetFlameDragon(const Message& message) {
    decodeGrant(message, FlameDragon, kBossKey);
}

void NetworkSystem_Skill::onFlameDragonExplode(const Message& message) {
    // __func__ gives the handler's own name, here onFlameDragonExplode, so each handler must pass
    // it itself instead of sharing a helper that would give its own.
    decodeBombResult(message, FlameDragon, __func__);
}

void NetworkSystem_Skill::onGetDragonTurtle(const Message& message) {
    decodeGrant(message, DragonTurtle, kBossKey);
}

void NetworkSystem_Skill::onDragonTurtleExplode(const Message& message) {
    decodeBombResult(message, DragonTurtle, __func__);
}

// The angler of the messages is the KingLantern of the game; both of its handlers must use that
// value.
void NetworkSystem_Skill::onGetTessaroKingAngler(const Message& message) {
    decodeGrant(message, KingLantern, kBossKey);
}

void NetworkSystem_Skill::onTessaroKingAnglerExplode(const Message& message) {
    decodeBombResult(message, KingLantern, __func__);
}

void NetworkSystem_Skill::onGetTessaroKingCroc(const Message& message) {
    decodeGrant(message, KingCroc, kBossKey);
}

void NetworkSystem_Skill::onTessaroKingCrocExplode(const Message& message) {
    decodeBombResult(message, KingCroc, __func__);
}

}  // namespace Tessaro
