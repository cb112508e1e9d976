/*
 * Publishes GameExpand to Lua under the Tavrin table. Scripts may construct an instance or take
 * the shared one with GetInstance; the shared one receives a fish game's command at launch, so
 * luaWithCBridge should be called on that.
 */
#include "Tavrin/bridge/GameExpand.h"
#include "platform/lua/Binding.h"

namespace Tavrin {

void GameExpand::RegisterLua() {
    lua::Table("Tavrin")
        .Class<GameExpand>("GameExpand")
        .Constructor<>()
        .Function("GetInstance", &getInstance)
        .Method("launchGame", &GameExpand::launchGame)
        .Method("closeGame", &GameExpand::closeGame)
        .Method("setCloseGameCB", &GameExpand::setCloseGameCB)
        .Method("setCommandEvent", &GameExpand::setCommandEvent)
        .Method("clearCommandEvent", &GameExpand::clearCommandEvent)
        .Method("luaWithCBridge", &GameExpand::luaWithCBridge)
        .Method("SetInterfaceScheme", &GameExpand::SetInterfaceScheme)
        .Method("SetOnSchemeCallback", &GameExpand::SetOnSchemeCallback);
}

}  // namespace Tavrin
