/*
 * Brings an online game to its running state by handing written server messages to the network hub
 * between frames. Restart resets the director, launches the game from a fresh lobby scene, then
 * feeds and ticks by turns until the state is Running.
 */
#include "tests/support/game/FedGame.h"

#include <stdexcept>

#include "Classes/Game/player.h"
#include "Classes/Network/NetworkTool.h"
#include "platform/engine/Log.h"

namespace GAME_VARIANT {
namespace {

void TickUntil(AppGameState state) {
    for (int tick = 0; iGameStateGet() != state; ++tick) {
        if (tick == FedGame::kDefaultFrameLimit) {
            // The throw ends Restart, and with it the constructor, where the loop would otherwise
            // spin forever on a state that never comes.
            throw std::runtime_error("the fed game does not start");
        }
        FedGame::Tick();
    }
}

}  // namespace

void FedGame::Restart() {
    const auto lobby = morva::Scene::create();
    director().reset();
    director().setView(morva::View::create("fed"));
    director().runWithScene(lobby);
    Tick();
    lobby->addChild(AppGame::createScene("http://127.0.0.1:1/&uid=1&token=1&", "1", "1", "1", "1", "en"));
    TickUntil(AppGameState::WaitForLogin);

    Feed(R"({"sys":"dero_zururi","cmd":"init_game","data":{"bg":2001}})");
    Feed(R"({"sys":"fish_player","cmd":"init_player","data":{"seat":0}})");
    TickUntil(AppGameState::Running);

    Feed(R"({"sys":"fish","cmd":"f4","data":{}})");
    // Seat and id both come from the loop, so the third message seats player "2" at seat 2.
    for (int seat = 0; seat < kSeatCount; ++seat) {
        Feed(morva::formatText(R"({"sys":"fish_player","cmd":"update_player","data":{"players":{"a":)"
                               R"({"seat":%d,"id":"%d","coin":1000000000,"bet_value":1}}}})",
                               seat, seat));
    }
    // Gives the messages above a frame before Restart returns.
    Tick();
}

void FedGame::Feed(std::string_view text) {
    NetworkTool::getInstance()->onSocketMessage(text);
}

void FedGame::Tick(int count) {
    for (int tick = 0; tick < count; ++tick) {
        director().runFrame(kTickSeconds);
    }
}

}  // namespace GAME_VARIANT
