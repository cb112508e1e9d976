#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/Network/NetworkSystem_Lobby.h"
#include "Classes/Network/login/RoadResult.h"
#include "Classes/Network/login/WebClients.h"
#include "sdk/Lifeline.h"
#include "sdk/SocketTableSystem.h"

namespace GAME_VARIANT {

// The type of table that is joined, and the name under which the table's own messages travel.
inline constexpr char kTableType[] = "dero_zururi";

// Finds a table at the game's server, connects to it and joins it, and then owns its socket. Each step is started by
// the result of the one before, on the thread where that arises.
class TableRoad {
public:
    using MessageHandler = std::function<void(std::string_view text)>;

    TableRoad(WebClients& clients, const NetworkSystem_Lobby& lobby, const orbeksdk31::Lifeline& lifeline,
              MessageHandler onMessage);

    // The server assigns the table.
    void doVeltFastGame(RoadCallback callback, const ServerAddress& gameServer);
    // Joins the table that the developer form stored, or any table when it stored none.
    void doConnectTable(RoadCallback callback, const ServerAddress& gameServer);
    // Only once a road has begun.
    void onTablesList(const std::vector<orbeksdk31::TableInfo>& tables);

    void onUnreadableFrame();
    // Closes the joined table's socket, once, with a line that gives the cause. Any thread.
    void closeFlooded(const std::string& cause);
    // From then on nothing more is queued from the socket, though it may still deliver until it has closed.
    [[nodiscard]] bool isFlooded() const { return m_closingFlooded; }
    // True once the server has closed the socket of a table that this road joined. Any thread.
    [[nodiscard]] bool lostTable() const { return m_lostTable; }

    // Null until a road has begun.
    [[nodiscard]] const orbeksdk31::SocketTableSystem* tableSystem() const { return m_tableSystem.get(); }

private:
    using LobbyStep = void (TableRoad::*)(const std::string& reply, int status);

    void begin(RoadCallback callback, const ServerAddress& gameServer, bool secure, int connectTimeout);
    void onFastGameResult(int status, const json::Value& cmdData);
    void doFastJoinTable();

    // The way through the server's lobby, in ReservedTable.cpp.
    void JoinTableByID();
    void onConnectInfo(bool found, const std::string& host, int port);
    void onTableConnected();
    void onLobbyJoin(const std::string& reply, int status);
    void onGetReseveTable(const std::string& reply, int status);
    void onCancelReseveTable(const std::string& reply, int status);
    void askTableUrl(bool forStoredSeat);
    void onGetTableURL(const std::string& reply, int status);
    void askLobby(const std::string& command, const json::Value& data, LobbyStep next);

    // Connects and authenticates, and goes on to `next` with a socket. Without `onMessage` pushes are dropped.
    void connect(const std::string& host, int port, const orbeksdk31::TableMessageCallback& onMessage,
                 std::function<void()> next);
    void connectAndJoin(const std::string& host, int port, const std::string& tableId);
    [[nodiscard]] orbeksdk31::TableResultCallback joinCallback();
    // `words` are the server's, on a refusal; empty when it gave none.
    void onFastConnected(int code, const std::string& words = {});

    void report(const char* result);
    void failWith(int errorCode);

    static constexpr int kRoom = 0;

    WebClients& m_clients;
    const NetworkSystem_Lobby& m_lobby;
    const orbeksdk31::Lifeline& m_lifeline;
    const orbeksdk31::TableMessageCallback m_onMessage;
    const orbeksdk31::TableEventCallback m_onClose;

    // Written on the socket's threads. A socket that fails before the join is the road's own failure.
    std::atomic<bool> m_joined = false;
    std::atomic<bool> m_lostTable = false;
    std::atomic<bool> m_closingFlooded = false;

    RoadResult m_result;
    // The first road makes both, on the game thread and before any socket exists.
    std::shared_ptr<orbeksdk31::OrbekClient> m_gameClient;
    std::unique_ptr<orbeksdk31::SocketTableSystem> m_tableSystem;
};

}  // namespace GAME_VARIANT
