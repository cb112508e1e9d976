/*
 * Connects to a table and joins it, then tells the road's callback how that went. doVeltFastGame
 * asks the game server for a table by a web request, while doConnectTable goes through the lobby
 * for a stored table or leaves the choice to a fast join. Each way begins with begin, which
 * prepares the table system, and a join ends in onFastConnected. m_joined and m_lostTable tell a
 * table lost in play from a connection that closed on the way there.
 */
#include "Classes/Network/login/TableRoad.h"

#include <thread>
#include <utility>

#include "Classes/Network/NetworkErrors.h"
#include "Classes/Network/NetworkSettings.h"
#include "Classes/Network/NetworkTool.h"
#include "Classes/Network/WireNumbers.h"
#include "Classes/variant.h"
#include "platform/engine/Log.h"
#include "platform/json/ObjectBuilder.h"
#include "sdk/OrbekStorage.h"

namespace GAME_VARIANT {
namespace {

using orbeksdk31::OrbekStorage;
using orbeksdk31::SocketTableSystem;

constexpr int kMaxFrameSize = 1024;
// Milliseconds.
constexpr int kConnectTimeout = 10000;
constexpr int kFastJoinTimeout = 3000;
constexpr int kAliveInterval = 10000;

}  // namespace

// The two handlers are guarded once here and handed to each table connection. A close counts as a
// lost table only after a successful join; before that m_joined is false and m_lostTable stays so.
TableRoad::TableRoad(WebClients& clients, const NetworkSystem_Lobby& lobby, const orbeksdk31::Lifeline& lifeline,
                     MessageHandler onMessage)
    : m_clients(clients),
      m_lobby(lobby),
      m_lifeline(lifeline),
      m_onMessage(lifeline.guard(
          [onMessage = std::move(onMessage)](SocketTableSystem*, const std::string& text) { onMessage(text); })),
      m_onClose(lifeline.guard([this](SocketTableSystem*) { m_lostTable = m_joined.load(); })) {}

// The table system is made by the first road and kept. Later roads only renew its credentials, so
// the server, the security mode and the timeout take effect the first time only.
void TableRoad::begin(RoadCallback callback, const ServerAddress& gameServer, bool secure, int connectTimeout) {
    m_result.Await(std::move(callback));
    m_joined = false;
    m_lostTable = false;
    m_closingFlooded = false;
    if (m_tableSystem) {
        m_gameClient->setCredentials(m_clients.Platform().getCredentials());
        return;
    }
    // The client comes first, because the table system is given a plain pointer to it.
    m_gameClient = m_clients.CreateGameClient(gameServer, secure);
    m_tableSystem = std::make_unique<SocketTableSystem>(m_gameClient.get(), kMaxFrameSize, connectTimeout,
                                                        kAliveInterval, false, orbeksdk31::ProtocolVersion::Base64);
}

void TableRoad::doVeltFastGame(RoadCallback callback, const ServerAddress& gameServer) {
    begin(std::move(callback), gameServer, SECUREMODE, kConnectTimeout);
    SendWebCommand(*m_gameClient, "table", "fast_game",
                   json::ObjectBuilder().Add("game_id", GAME_ID).Add("room_id", kRoom).Add("magnify", "1"),
                   m_lifeline.guard(std::bind_front(&TableRoad::onFastGameResult, this)));
}

void TableRoad::onFastGameResult(int status, const json::Value& cmdData) {
    // A missing status id reads as 0, which means no refusal. Any other value is itself the error
    // code that is reported below.
    const int refusal = json::IntOr(json::Member(cmdData, "status"), "id", 0);
    const json::Value& data = json::Member(cmdData, "data");
    const json::Value& url = json::Member(data, "url");
    if (status != 0) {
        report(kRoadFailed);
    } else if (refusal != 0) {
        failWith(refusal);
    } else if (url.IsNull() || (!url.IsString() && !variant::kConnectsToMalformedAddress)) {
        failWith(kErrorNoServerAddress);
    } else if (const auto words = orbeksdk31::tokens(json::TextOr(url, "")); words.size() == 2) {
        // Without "assign_table" the join asks for the empty table id, and the server's answer decides.
        connectAndJoin(words[0], LeadingInt(words[1]), json::TextOr(data, "assign_table", ""));
    } else {
        failWith(kErrorNoTableConnection);
    }
}

void TableRoad::doConnectTable(RoadCallback callback, const ServerAddress& gameServer) {
    // Both the table id and the magnify must be stored. An id with an empty magnify goes to the
    // fast join, with its shorter timeout.
    const bool chosen = !OrbekStorage::userDefaultLoad(kStoredTableId).empty() &&
                        !OrbekStorage::userDefaultLoad(kStoredTableMagnify).empty();
    begin(std::move(callback), gameServer, false, chosen ? kConnectTimeout : kFastJoinTimeout);
    if (chosen) {
        JoinTableByID();
    } else {
        doFastJoinTable();
    }
}

void TableRoad::doFastJoinTable() {
    m_tableSystem->tableFastJoin(joinCallback(), {}, m_onMessage, m_onClose, kTableType, GAME_ID, kRoom);
}

// Continues with next only on an authenticated connection. A null table system means that no
// connection was made, and one without a client goes the way of a refused join.
void TableRoad::connect(const std::string& host, int port, const orbeksdk31::TableMessageCallback& onMessage,
                        std::function<void()> next) {
    const auto onConnected = [this, next = std::move(next)](const SocketTableSystem* connected) {
        if (connected == nullptr) {
            failWith(kErrorNoTableConnection);
        } else if (!connected->getSocketClient()) {
            // The server refused the authentication.
            onFastConnected(orbeksdk31::kTableRequestFailed);
        } else {
            next();
        }
    };
    m_tableSystem->tryConnect(host, port, m_lifeline.guard(onConnected), {}, onMessage, m_onClose, false);
}

void TableRoad::connectAndJoin(const std::string& host, int port, const std::string& tableId) {
    // The table id is copied into the step, which runs after this call has returned. The guard
    // that connect puts round its callback covers the bare this as well.
    connect(host, port, m_onMessage,
            [this, tableId] { m_tableSystem->tableJoin(tableId, kTableType, joinCallback()); });
}

orbeksdk31::TableResultCallback TableRoad::joinCallback() {
    return m_lifeline.guard([this](SocketTableSystem*, int code, const std::string& text) {
        // Text that comes with a success is dropped, so onFastConnected gets words only with a
        // refusal.
        onFastConnected(code, code == 0 ? "" : text);
    });
}

void TableRoad::onFastConnected(int code, const std::string& words) {
    if (code == 0) {
        // Set before the report, so that a close arriving while the callback runs already counts
        // as a lost table.
        m_joined = true;
        report(kRoadSucceeded);
        return;
    }
    m_tableSystem->closeSocket();
    // The server's words take the box before the road's failure would take it with the login's code.
    if (!words.empty()) {
        m_lobby.reportError(kErrorJoinRefused, words);
    }
    report(kRoadFailed);
    // With no words to show, the failure is reported first and the plain code follows it.
    if (words.empty()) {
        m_lobby.reportError(kErrorJoinRefused);
    }
}

// Matters during play only if kUnreadableFrameEndsPlay kept the callback after the join. Otherwise
// the success has already removed it, and this call does nothing.
void TableRoad::onUnreadableFrame() {
    report(kRoadFailed);
}

void TableRoad::closeFlooded(const std::string& cause) {
    const auto socket = m_tableSystem ? m_tableSystem->getSocketClient() : nullptr;
    // The flag is touched only if there is a socket to close, so a call without one does not use
    // up the single close. begin clears it for the next road.
    if (!socket || m_closingFlooded.exchange(true)) {
        return;
    }
    morva::log("cannot queue the messages of the table server: %s; the connection closes", cause.c_str());
    // Not on the receive thread, whose farewell pause would hold the messages back meanwhile.
    std::thread([socket] { socket->closeSocket(); }).detach();
}

// Report keeps the callback after a success, so a later failure can still reach the game; Finish
// allows one result per road.
void TableRoad::report(const char* result) {
    if constexpr (variant::kUnreadableFrameEndsPlay) {
        m_result.Report(result);
    } else {
        m_result.Finish(result);
    }
}

void TableRoad::failWith(int errorCode) {
    // The specific code goes out first, before the listener to the road's failure can show a code
    // of its own.
    m_lobby.reportError(errorCode);
    report(kRoadFailed);
}

}  // namespace GAME_VARIANT
