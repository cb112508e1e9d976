// The way to a chosen table: the server's lobby gives up any older reservation and says where the table is.
#include "Classes/Network/NetworkErrors.h"
#include "Classes/Network/NetworkSettings.h"
#include "Classes/Network/NetworkTool.h"
#include "Classes/Network/WireNumbers.h"
#include "Classes/Network/login/TableRoad.h"
#include "Classes/variant.h"
#include "platform/json/ObjectBuilder.h"
#include "sdk/OrbekStorage.h"

namespace GAME_VARIANT {
namespace {

using orbeksdk31::OrbekStorage;

constexpr int kSeatAfterCancel = 1;

// The payload lies two levels down, as in {"data": {"data": {"url": ...}}}. The result refers into
// the reply, so the document must outlive it.
const json::Value& ResultOf(const json::Document& reply) {
    return json::Member(json::Member(reply, "data"), "data");
}

}  // namespace

// Both branches lead to onTableConnected: the first table's address is used directly, while an
// empty list asks the server for an address first. The table system must already exist.
void TableRoad::onTablesList(const std::vector<orbeksdk31::TableInfo>& tables) {
    if (tables.empty()) {
        JoinTableByID();
    } else {
        connect(tables.front().host, tables.front().port, m_onMessage, [this] { onTableConnected(); });
    }
}

void TableRoad::JoinTableByID() {
    // The request itself and the server's answer each carry a code, and both must be 0 for the
    // address to count.
    const auto onInfo = [this](orbeksdk31::SocketTableSystem*, int status, int code, const std::string& host, int port,
                               bool /*secure*/) { onConnectInfo(status == 0 && code == 0, host, port); };
    m_tableSystem->getConnectInfo(m_lifeline.guard(onInfo), kTableType, GAME_ID, kRoom);
}

void TableRoad::onConnectInfo(bool found, const std::string& host, int port) {
    if (found) {
        // No message handler is passed, as this connection serves the lobby's questions and their
        // replies. The hub's handler is passed when connectAndJoin opens the table's own
        // connection.
        connect(host, port, {}, [this] { onTableConnected(); });
    } else {
        report(kRoadFailed);
    }
}

// Starts the chain of lobby requests: lobby_join, get_reserve_table, cancel_reserve if a
// reservation exists, then get_table_url. Each reply starts the next request.
void TableRoad::onTableConnected() {
    askLobby("lobby_join", json::ObjectBuilder().Add("game_id", GAME_ID).Add("room_id", kRoom),
             &TableRoad::onLobbyJoin);
}

void TableRoad::onLobbyJoin(const std::string& /*reply*/, int status) {
    if (status == 0) {
        askLobby("get_reserve_table", json::Value(), &TableRoad::onGetReseveTable);
    } else {
        report(kRoadFailed);
    }
}

void TableRoad::onGetReseveTable(const std::string& reply, int status) {
    const auto document = json::Parse(reply);
    if (status != 0 || !document) {
        report(kRoadFailed);
    } else if (ResultOf(*document).IsNull()) {
        // Nothing is reserved, so there is nothing to cancel and the stored seat is asked for.
        askTableUrl(true);
    } else {
        askLobby("cancel_reserve", json::Value(), &TableRoad::onCancelReseveTable);
    }
}

// A cancel that failed shows in the answer to the next request, if it matters.
void TableRoad::onCancelReseveTable(const std::string& /*reply*/, int /*status*/) {
    askTableUrl(variant::kKeepsSeatAfterCancel);
}

void TableRoad::askTableUrl(bool forStoredSeat) {
    json::ObjectBuilder request;
    request.Add("table_id", OrbekStorage::userDefaultLoad(kStoredTableId))
        .Add("magnify", OrbekStorage::userDefaultLoad(kStoredTableMagnify));
    // The stored seat goes out as the text it was saved as, the fixed seat as a number.
    if (forStoredSeat) {
        request.Add("seat", OrbekStorage::userDefaultLoad(kStoredTableSeat));
    } else {
        request.Add("seat", kSeatAfterCancel);
    }
    askLobby("get_table_url", request, &TableRoad::onGetTableURL);
}

void TableRoad::onGetTableURL(const std::string& reply, int status) {
    if (status != 0) {
        report(kRoadFailed);
        return;
    }
    // The lobby connection has done its work and is closed whatever the reply holds.
    // connectAndJoin then opens a new one to the table's address.
    m_tableSystem->closeSocket();

    const auto document = json::Parse(reply);
    if (!document) {
        report(kRoadFailed);
        return;
    }
    const json::Value& url = json::Member(ResultOf(*document), "url");
    if (!url.IsString()) {
        failWith(kErrorNoServerAddress);
    } else if (const auto words = orbeksdk31::tokens(url.GetString()); words.size() == 2) {
        // The two words are host and port: "8080" becomes 8080, and a port without digits becomes
        // 0. The table id is the stored one that askTableUrl sent.
        connectAndJoin(words[0], LeadingInt(words[1]), OrbekStorage::userDefaultLoad(kStoredTableId));
    } else {
        report(kRoadFailed);
    }
}

void TableRoad::askLobby(const std::string& command, const json::Value& data, LobbyStep next) {
    // Without a client no reply could ever come, so the road fails here and does not leave its
    // callback waiting.
    const auto socket = m_tableSystem->getSocketClient();
    if (!socket) {
        report(kRoadFailed);
        return;
    }
    // The next step is captured by value, because the reply arrives after this call has returned.
    const auto onReply = [this, next](orbeksdk31::OrbekSocketClient*, const std::string& reply, int status,
                                      const std::string& /*request*/) { (this->*next)(reply, status); };
    socket->sendCmd(command, data, "lobby", m_lifeline.guard(onReply));
}

}  // namespace GAME_VARIANT
