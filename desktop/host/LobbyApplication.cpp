#include "desktop/host/LobbyApplication.h"

#include "platform/lua/Engine.h"

namespace desktop {

LobbySurroundings::~LobbySurroundings() {
    lua::Engine::Close();
}

}  // namespace desktop
