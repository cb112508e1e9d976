/*
 * Offers four questions about this variant's seats, fish and bonus games as a table of plain
 * functions, so that shared test code can ask them without using the game's own types.
 */
#include "tests/support/GameView.h"

#include "Classes/Game/fevergame.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/player.h"
#include "platform/engine/Label.h"

namespace GAME_VARIANT {
namespace {

std::optional<int> CreditAt(int seat) {
    const auto& player = Player.at(seat);
    // An empty or logged-out seat gives no value, which keeps it distinct from a player with 0
    // credit.
    return player && player->isLogin ? std::optional(player->credit) : std::nullopt;
}

std::optional<std::string> NameAt(int seat) {
    const auto& player = Player.at(seat);
    return player && player->isLogin ? std::optional(player->nameLabel->getString()) : std::nullopt;
}

bool ShowsFish(int serverId) {
    return FishGetFishIDFromServerID(serverId) != kNoFish;
}

bool PlaysBonusGameAt(int seat) {
    for (int type = 0; type < kFeverGameTypeCount; ++type) {
        if (FeverGameCheckBusy(seat, static_cast<FeverGameType>(type))) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Initialised by position, so the order must follow the members of GameView.
constinit const test::GameView kGameView = {CreditAt, NameAt, ShowsFish, PlaysBonusGameAt};

}  // namespace GAME_VARIANT
