/*
 * Follows a table from the join to the departure of its players. A join reply stores the table and
 * player ids and sets off two requests, one for the state of the game and one for our own seat.
 * The state reply is turned into a scene state and posted to the game thread. Departures take
 * another way: their seats are queued under a mutex, and checkDataBuffer logs them out. The cheats
 * share one command and only send.
 */
#include "Classes/Network/NetworkSystem_Game.h"

#include <utility>

#include "Classes/Action/utils.h"
#include "Classes/Game/player.h"
#include "Classes/Game/scene.h"
#include "Classes/Network/NetworkErrors.h"
#include "Classes/Network/NetworkTool.h"
#include "Classes/Network/ScriptEvents.h"
#include "platform/json/ObjectBuilder.h"

namespace GAME_VARIANT {
namespace {

// The map code of a table whose script will name the map.
constexpr int kMapNotKnown = 0;

}  // namespace

NetworkSystem_Game::NetworkSystem_Game(std::string systemName) : NetworkSystem_Base(std::move(systemName)) {
    init();
}

// "unreserve" needs no handler: a seat that is only reserved is not shown.
void NetworkSystem_Game::init() {
    registCmd("join_table", std::bind_front(&NetworkSystem_Game::onJoinTable, this));
    registCmd("init_game", &NetworkSystem_Game::onInitGame);
    registCmd("leave_table", std::bind_front(&NetworkSystem_Game::onLeaveTable, this));
}

void NetworkSystem_Game::onJoinTable(const json::Document& message) {
    const json::Value& data = dataOf(message);
    // The stored ids are the fallbacks, so a reply that omits one keeps the value of the join
    // before it.
    m_gameId = json::TextOr(data, "game_id", m_gameId);
    m_playerId = json::TextOr(data, "player_id", m_playerId);
    if (m_gameId.empty()) {
        // Neither request could say which table it is about; a refusal says why.
        if (const NetworkTool* hub = NetworkTool::getInstance()) {
            hub->lobbySystem().reportError(kErrorNoTable, json::TextOr(data, "msg", ""));
        }
        return;
    }
    sendInitGameRequest();
    // The player system keeps the game id for its later request for all seats; the player id goes
    // out as the name.
    if (const NetworkTool* hub = NetworkTool::getInstance()) {
        hub->playerSystem().sendInitPlayer(m_playerId, m_gameId);
    }
}

void NetworkSystem_Game::onInitGame(const json::Document& message) {
    const json::Value& data = dataOf(message);

    // A reply without an integer map is taken as KingCrab.
    auto state = enumClientState::KingCrab;
    if (const json::Value& map = json::Member(data, "bg"); map.IsInt()) {
        if (const auto playing = PlayingStateOfEvent(map.GetInt())) {
            state = *playing;
        } else if (map.GetInt() != kMapNotKnown) {
            REPORT_FAULT("[Error]");
            state = static_cast<enumClientState>(map.GetInt());
        } else {
            state = enumClientState::Unknown;
            // Called here and not in the posted step, because the flag it clears belongs to the
            // receive thread.
            if (const NetworkTool* hub = NetworkTool::getInstance()) {
                hub->fishSystem().awaitClientState();
            }
        }
    }

    // The map alone decides the state. A boss event that disagrees is reported, and only its
    // presence is passed on.
    const auto bossState = BossStateOfEvent(json::IntOr(data, "event", 0));
    if (bossState && *bossState != state) {
        REPORT_FAULT("[Error]");
    }
    postToGameThread([state, bossStage = bossState.has_value()] { SceneSetOnlineData(state, bossStage); });
}

void NetworkSystem_Game::onLeaveTable(const json::Document& message) {
    const int seat = json::IntOr(dataOf(message), "seat", 0);
    if (PlayerIsSeat(seat)) {
        const std::scoped_lock lock(m_bufferMutex);
        if (hasRoom(m_leaveQueue.size(), 1, "departures")) {
            m_leaveQueue.push_back(seat);
        }
    }
}

void NetworkSystem_Game::checkDataBuffer() {
    const std::scoped_lock lock(m_bufferMutex);
    for (const int seat : m_leaveQueue) {
        Player[seat]->Logout();
    }
    m_leaveQueue.clear();
}

void NetworkSystem_Game::sendInitGameRequest() const {
    sendCmd("init_game", json::ObjectBuilder().Add("game_id", m_gameId));
}

void NetworkSystem_Game::sendCheatPower(int power) const {
    sendCheat("power", power);
}

void NetworkSystem_Game::sendCheatFireStorm(int fireStorm) const {
    sendCheat("fire_storm", fireStorm);
}

// sendCheatPower(5) sends the command "test" with "power" set to 5.
void NetworkSystem_Game::sendCheat(std::string_view name, int value) const {
    sendCmd("test", json::ObjectBuilder().Add(name, value));
}

}  // namespace GAME_VARIANT
