// The developer commands for what only this variant has.
#include "Classes/Network/NetworkSystem_Game.h"

namespace Tessaro {

void NetworkSystem_Game::sendCheatAuxRocket(int rocket) const {
    sendCheat("rocket", rocket);
}

void NetworkSystem_Game::sendCheatTessaro(int awake) const {
    sendCheat("awake", awake);
}

}  // namespace Tessaro
