#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/Lifeline.h"
#include "sdk/OrbekClient.h"
#include "sdk/OrbekSocketClient.h"
#include "sdk/TableReplies.h"

namespace orbeksdk31 {

class SocketTableSystem;

// `status` is the HTTP command's; `code` is 0, the server's refusal, or -1. Both run on the main thread.
using ConnectInfoCallback =
    std::function<void(SocketTableSystem*, int status, int code, const std::string& host, int port, bool secure)>;
using TablesListCallback =
    std::function<void(SocketTableSystem*, int status, int code, const std::vector<TableInfo>& tables)>;
// These run on the socket's threads, or at once when nothing can be sent.
using TableResultCallback = std::function<void(SocketTableSystem*, int code, const std::string& text)>;
using TableEventCallback = std::function<void(SocketTableSystem*)>;
using TableMessageCallback = std::function<void(SocketTableSystem*, const std::string& text)>;

// Takes a logged-in client to a seat: finds the table server, connects, authenticates and joins. Any thread; a callback
// may call it again. Replies of one kind meet their callbacks in order of asking. `exdata` is copied, and may be null.
class SocketTableSystem {
public:
    // `client` may be null, and must otherwise outlive this object. The times are in milliseconds.
    SocketTableSystem(OrbekClient* client, int maxFrameSize, int connectTimeout, int aliveInterval, bool useWebSocket,
                      ProtocolVersion protocolVersion);
    // Waits for callbacks that run on other threads (so hold no lock that they take); none is called afterwards.
    ~SocketTableSystem();

    // Null before a connection is tried and once it has ended.
    [[nodiscard]] std::shared_ptr<OrbekSocketClient> getSocketClient() const;
    // Blocks for half a second when there is a socket. The close callback follows on the receive thread.
    void closeSocket();

    // The server is not told `type` by these two.
    void getConnectInfo(const ConnectInfoCallback& callback, const std::string& type, int gameId, int roomId,
                        const json::Value* exdata = nullptr);
    void fastGame(const ConnectInfoCallback& callback, const std::string& type, int gameId, int roomId,
                  const std::string& magnify, const json::Value* exdata = nullptr);
    void getConnectInfoByTable(const ConnectInfoCallback& callback, const std::string& tableId,
                               const json::Value* exdata = nullptr);
    void getTablesList(const TablesListCallback& callback, int page, int limit, const std::string& type,
                       const json::Value* exdata = nullptr);

    // Ignored while there is a socket. `result` gets null when connecting or "auth" failed; when the server refused
    // the "auth", it gets this system, which then has no socket.
    void tryConnect(const std::string& host, int port, const TableEventCallback& result, const TableEventCallback& open,
                    const TableMessageCallback& message, const TableEventCallback& close, bool secure);

    // On success the text is the table's id; for "join" it is the whole reply, if that carries data.
    void tableAny(const TableResultCallback& callback, const std::string& type, int gameId,
                  const json::Value* exdata = nullptr);
    void tableNew(const TableResultCallback& callback, const std::string& type, const json::Value* exdata = nullptr);
    void tableJoin(const std::string& tableId, const std::string& type, const TableResultCallback& callback,
                   const json::Value* exdata = nullptr);

    // getConnectInfo, tryConnect and tableAny in one. Ignored while there is a socket.
    void tableFastJoin(const TableResultCallback& result, const TableEventCallback& open,
                       const TableMessageCallback& message, const TableEventCallback& close, const std::string& type,
                       int gameId, int roomId, const json::Value* anyExdata = nullptr,
                       const json::Value* connectExdata = nullptr, const json::Value* authExdata = nullptr);

private:
    struct Connection;
    struct FastJoin;
    using ReplyHandler = void (SocketTableSystem::*)(int status, const json::Value& cmdData);
    using TableReplyHandler = void (SocketTableSystem::*)(const std::string& reply);

    template <typename Callback>
    void ask(const std::string& name, const json::Value& body, std::deque<Callback>& queue, const Callback& callback,
             ReplyHandler handler);
    template <typename Callback>
    Callback takeOldest(std::deque<Callback>& queue);
    void onGetConnectInfo(int status, const json::Value& cmdData);
    void onGetConnectInfoByTable(int status, const json::Value& cmdData);
    void onGetTableList(int status, const json::Value& cmdData);
    void reportConnectInfo(std::deque<ConnectInfoCallback>& queue, int status, const ConnectInfo& info);

    void onInit(Connection& connection, const OrbekSocketClient* socket);
    void onOpen(const std::shared_ptr<Connection>& connection, OrbekSocketClient& socket);
    void onAuth(Connection& connection, OrbekSocketClient& socket, const std::string& reply, int status);
    void onClose(Connection& connection);
    void forget(const Connection& connection);

    void sendTableCommand(const std::string& name, const json::Value& data, std::deque<TableResultCallback>& queue,
                          const TableResultCallback& callback, TableReplyHandler handler);
    // A command that timed out has an empty reply, which reads as a failure.
    void onAny(const std::string& reply);
    void onNew(const std::string& reply);
    void onJoin(const std::string& reply);
    void reportTableResult(std::deque<TableResultCallback>& queue, const TableResult& result);

    void onFastConnectInfo(const std::shared_ptr<const FastJoin>& join, const ConnectInfo& info);
    void onFastConnected(const FastJoin& join, const SocketTableSystem* connected);

    OrbekClient* const m_client;
    const SocketOptions m_options;

    mutable std::mutex m_mutex;  // guards everything below
    std::shared_ptr<Connection> m_connection;
    std::shared_ptr<OrbekSocketClient> m_socket;         // of m_connection
    std::shared_ptr<const json::Document> m_authExdata;  // of the last fast join
    std::deque<TablesListCallback> m_tableListQueue;
    std::deque<ConnectInfoCallback> m_connectInfoQueue;
    std::deque<ConnectInfoCallback> m_connectInfoByTableQueue;
    std::deque<TableResultCallback> m_anyQueue;
    std::deque<TableResultCallback> m_newQueue;
    std::deque<TableResultCallback> m_joinQueue;
    Lifeline m_lifeline;
};

}  // namespace orbeksdk31
