/*
 * Finds game tables through the client's commands, and keeps one connection to a table server for
 * joining them. Each request puts its callback into a queue, and the reply handler takes the
 * oldest one out and calls it with the parsed reply. A connection reports its result only after
 * the server has answered the authentication that onOpen() sends. tableFastJoin() chains it all:
 * connect info, socket, authentication, then the "any" command. m_mutex guards the queues and the
 * stored socket, and callbacks are called without it.
 */
#include "sdk/SocketTableSystem.h"

#include <system_error>

#include "platform/engine/Log.h"
#include "platform/json/Copy.h"
#include "platform/json/ObjectBuilder.h"
#include "sdk/Callback.h"

namespace orbeksdk31 {
namespace {

// Both the "cmd_id" of the HTTP commands and the "sys" of the socket commands.
constexpr char kTableSystem[] = "table";
constexpr char kAnyMagnify[] = "5";

// Changes the given body and returns the same object, so calls can be chained. A null pointer and
// a JSON null both leave the field out.
json::ObjectBuilder& AddExdata(json::ObjectBuilder& body, const json::Value* exdata) {
    return exdata && !exdata->IsNull() ? body.Add("exdata", *exdata) : body;
}

json::ObjectBuilder BodyWithType(const std::string& type) {
    json::ObjectBuilder body;
    if (!type.empty()) {
        body.Add("type", type);
    }
    return body;
}

// A deep copy, because the caller's value is needed again only after later replies, when the
// caller may have destroyed it. The result is never a null pointer, even for a null value.
std::shared_ptr<const json::Document> Keep(const json::Value* value) {
    return std::make_shared<json::Document>(value ? json::Copy(*value) : json::Document());
}

}  // namespace

// The callbacks of one tryConnect(). The late events of an earlier socket can thus not reach those of a later one.
struct SocketTableSystem::Connection {
    // Both onInit() and onAuth() take it, so the result is reported once, by whichever comes
    // first.
    TableEventCallback result;  // taken out under the system's mutex
    const TableEventCallback open;
    const TableMessageCallback message;
    const TableEventCallback close;
};

// What a fast join has to carry across its replies. Each step's callback shares it, so it lives
// until the last of them is gone.
struct SocketTableSystem::FastJoin {
    TableResultCallback result;
    TableEventCallback open;
    TableMessageCallback message;
    TableEventCallback close;
    std::string type;
    int gameId = 0;
    std::shared_ptr<const json::Document> anyExdata;
};

SocketTableSystem::SocketTableSystem(OrbekClient* client, int maxFrameSize, int connectTimeout, int aliveInterval,
                                     bool useWebSocket, ProtocolVersion protocolVersion)
    : m_client(client), m_options{maxFrameSize, connectTimeout, aliveInterval, useWebSocket, protocolVersion} {}

// The lifeline is cut before the socket is closed, so that the events which closing causes are not
// delivered to an object under destruction.
SocketTableSystem::~SocketTableSystem() {
    m_lifeline.cut();
    closeSocket();
}

std::shared_ptr<OrbekSocketClient> SocketTableSystem::getSocketClient() const {
    return CopyUnder(m_mutex, m_socket);
}

void SocketTableSystem::closeSocket() {
    std::unique_lock lock(m_mutex);
    const std::shared_ptr<Connection> connection = m_connection;
    const std::shared_ptr<OrbekSocketClient> socket = m_socket;
    // Unlocked before closing, because forget() locks the same mutex and the socket's threads may
    // need it for their events. The two pointers are stored and cleared together, so a socket
    // implies a connection.
    lock.unlock();
    if (socket) {
        socket->closeSocket();
        forget(*connection);
    }
}

// The callback is queued before the command goes out, since the reply may come on another thread
// at once. An empty callback is queued too, so that takeOldest() finds an entry for every reply.
template <typename Callback>
void SocketTableSystem::ask(const std::string& name, const json::Value& body, std::deque<Callback>& queue,
                            const Callback& callback, ReplyHandler handler) {
    {
        const std::lock_guard lock(m_mutex);
        queue.push_back(callback);
    }
    // The handler runs at once and takes back the entry just queued. It reads m_client only for
    // status 0, so the null client is not touched.
    if (!m_client) {
        return (this->*handler)(kTableRequestFailed, json::Value());
    }
    const auto onReply = [this, handler](int status, const auto&, const json::Value& reply, const auto&, const auto&) {
        (this->*handler)(status, json::Member(reply, "cmd_data"));
    };
    json::Document cmdData = json::Copy(body);
    m_client->command(m_lifeline.guard(onReply), kTableSystem, name, cmdData);
}

// Every request has put one entry into its queue, and is answered once.
template <typename Callback>
Callback SocketTableSystem::takeOldest(std::deque<Callback>& queue) {
    const std::lock_guard lock(m_mutex);
    Callback oldest = std::move(queue.front());
    queue.pop_front();
    return oldest;
}

void SocketTableSystem::getConnectInfo(const ConnectInfoCallback& callback, const std::string& /*type*/, int gameId,
                                       int roomId, const json::Value* exdata) {
    json::ObjectBuilder body;
    body.Add("game_id", gameId).Add("room_id", roomId);
    ask("connect", AddExdata(body, exdata), m_connectInfoQueue, callback, &SocketTableSystem::onGetConnectInfo);
}

// Shares its queue and handler with getConnectInfo(), so the two kinds of request are answered
// from one line, oldest first.
void SocketTableSystem::fastGame(const ConnectInfoCallback& callback, const std::string& /*type*/, int gameId,
                                 int roomId, const std::string& magnify, const json::Value* exdata) {
    json::ObjectBuilder body;
    body.Add("game_id", gameId).Add("room_id", roomId).Add("magnify", magnify);
    ask("fast_game", AddExdata(body, exdata), m_connectInfoQueue, callback, &SocketTableSystem::onGetConnectInfo);
}

void SocketTableSystem::getConnectInfoByTable(const ConnectInfoCallback& callback, const std::string& tableId,
                                              const json::Value* exdata) {
    json::ObjectBuilder body;
    AddExdata(body.Add("id", tableId), exdata);
    ask("table", body, m_connectInfoByTableQueue, callback, &SocketTableSystem::onGetConnectInfoByTable);
}

void SocketTableSystem::getTablesList(const TablesListCallback& callback, int page, int limit, const std::string& type,
                                      const json::Value* exdata) {
    json::ObjectBuilder body = BodyWithType(type);
    AddExdata(body, exdata).Add("page", page).Add("limit", limit);
    ask("tables", body, m_tableListQueue, callback, &SocketTableSystem::onGetTableList);
}

// A failed request still yields a code: with status -1, the callback gets -1, kTableRequestFailed
// and the default host and port. Callers can thus test the code alone.
void SocketTableSystem::onGetConnectInfo(int status, const json::Value& cmdData) {
    reportConnectInfo(m_connectInfoQueue, status,
                      status == 0 ? ReadConnectInfo(cmdData, m_client->isSecure()) : ConnectInfo{kTableRequestFailed});
}

void SocketTableSystem::onGetConnectInfoByTable(int status, const json::Value& cmdData) {
    reportConnectInfo(
        m_connectInfoByTableQueue, status,
        status == 0 ? ReadConnectInfoByTable(cmdData, m_client->isSecure()) : ConnectInfo{kTableRequestFailed});
}

void SocketTableSystem::onGetTableList(int status, const json::Value& cmdData) {
    const TableList list = status == 0 ? ReadTableList(cmdData) : TableList{kTableRequestFailed};
    CallIfSet(takeOldest(m_tableListQueue), this, status, list.code, list.tables);
}

void SocketTableSystem::reportConnectInfo(std::deque<ConnectInfoCallback>& queue, int status, const ConnectInfo& info) {
    CallIfSet(takeOldest(queue), this, status, info.code, info.host, info.port, info.secure);
}

// Makes a socket only when none is stored; otherwise the present one stays and none of the new
// callbacks is called. The result gets this system once the server has answered the
// authentication, or null when the attempt fails.
void SocketTableSystem::tryConnect(const std::string& host, int port, const TableEventCallback& result,
                                   const TableEventCallback& open, const TableMessageCallback& message,
                                   const TableEventCallback& close, bool secure) {
    if (!m_client) {
        return CallIfSet(result, nullptr);
    }
    const auto connection = std::make_shared<Connection>(result, open, message, close);
    const OrbekSocketClient::Callbacks handlers{
        .init = m_lifeline.guard([this, connection](OrbekSocketClient* socket) { onInit(*connection, socket); }),
        .open = m_lifeline.guard([this, connection](OrbekSocketClient* socket) { onOpen(connection, *socket); }),
        .message = m_lifeline.guard([this, connection](OrbekSocketClient*, const std::string& text) {
            CallIfSet(connection->message, this, text);
        }),
        .close = m_lifeline.guard([this, connection](OrbekSocketClient*) { onClose(*connection); }),
    };
    // Whether the connection is secure depends on the server, so it is set in a copy and m_options
    // stays the same for later connections.
    SocketOptions options = m_options;
    options.secure = secure;

    try {
        // Held while the socket is made, so that its threads find it stored.
        const std::lock_guard lock(m_mutex);
        if (!m_socket) {
            m_socket = OrbekSocketClient::create(host, port, handlers, options);
            m_connection = connection;
        }
    } catch (const std::system_error& error) {
        // The lock was released as the exception left the try block, so the result callback may
        // use this system again.
        morva::log("cannot start connecting to table server %s: %s", host.c_str(), error.what());
        CallIfSet(result, nullptr);
    }
}

// Success reports nothing yet, because the result waits for onAuth(). After a failure the
// connection is forgotten first, so that the result callback can call tryConnect() again and find
// no stored socket.
void SocketTableSystem::onInit(Connection& connection, const OrbekSocketClient* socket) {
    if (!socket) {
        forget(connection);
        CallIfSet(TakeUnder(m_mutex, connection.result), nullptr);
    }
}

// Authentication is sent before the open callback runs, so it goes ahead of anything that callback
// sends. m_client is not null here, as tryConnect() makes no socket without it.
void SocketTableSystem::onOpen(const std::shared_ptr<Connection>& connection, OrbekSocketClient& socket) {
    const auto onReply = [this, connection](OrbekSocketClient* sender, const std::string& reply, int status,
                                            const std::string&) { onAuth(*connection, *sender, reply, status); };
    const Credentials credentials = m_client->getCredentials();
    socket.auth(credentials.orbekId, credentials.orbekToken, m_lifeline.guard(onReply),
                CopyUnder(m_mutex, m_authExdata).get());
    CallIfSet(connection->open, this);
}

// No reply in time gives null to the result. A refusal by the server has status 0 and so still
// gives this system, but the socket is closed and forgotten by then; in a fast join, tableAny()
// then finds no socket and reports kTableRequestFailed.
void SocketTableSystem::onAuth(Connection& connection, OrbekSocketClient& socket, const std::string& reply,
                               int status) {
    if (status != 0 || !IsAuthAccepted(reply)) {
        socket.closeSocket();
        forget(connection);
    }
    CallIfSet(TakeUnder(m_mutex, connection.result), status == 0 ? this : nullptr);
}

void SocketTableSystem::onClose(Connection& connection) {
    // Guarded anew, because the callback may destroy this system.
    const auto forgetConnection = m_lifeline.guard([&] { forget(connection); });
    // Runs before the connection is forgotten. Unless closeSocket() or onAuth() has forgotten it
    // already, the callback still finds the old socket stored, and a tryConnect() made there
    // starts nothing.
    CallIfSet(connection.close, this);
    forgetConnection();
}

void SocketTableSystem::forget(const Connection& connection) {
    // Released after the lock, as they may be the last owners of the caller's callbacks.
    std::shared_ptr<Connection> ended;
    std::shared_ptr<OrbekSocketClient> socket;
    const std::lock_guard lock(m_mutex);
    // Compared by identity, so a late event of an ended connection changes nothing. If A was
    // closed and B is stored, A's close event finds B here and leaves it alone.
    if (m_connection.get() == &connection) {
        ended = std::move(m_connection);
        socket = std::move(m_socket);
    }
}

void SocketTableSystem::tableAny(const TableResultCallback& callback, const std::string& type, int gameId,
                                 const json::Value* exdata) {
    json::ObjectBuilder data = BodyWithType(type);
    data.Add("game_id", gameId).Add("magnify", kAnyMagnify);
    sendTableCommand("any", AddExdata(data, exdata), m_anyQueue, callback, &SocketTableSystem::onAny);
}

void SocketTableSystem::tableNew(const TableResultCallback& callback, const std::string& type,
                                 const json::Value* exdata) {
    json::ObjectBuilder data = BodyWithType(type);
    sendTableCommand("new", AddExdata(data, exdata), m_newQueue, callback, &SocketTableSystem::onNew);
}

void SocketTableSystem::tableJoin(const std::string& tableId, const std::string& type,
                                  const TableResultCallback& callback, const json::Value* exdata) {
    // The type is sent even when it is empty, unlike in the commands that start from
    // BodyWithType().
    json::ObjectBuilder data;
    data.Add("id", tableId).Add("type", type);
    sendTableCommand("join", AddExdata(data, exdata), m_joinQueue, callback, &SocketTableSystem::onJoin);
}

void SocketTableSystem::sendTableCommand(const std::string& name, const json::Value& data,
                                         std::deque<TableResultCallback>& queue, const TableResultCallback& callback,
                                         TableReplyHandler handler) {
    // The shared pointer keeps the socket alive through the send, even if another thread forgets
    // it meanwhile. Without a socket the callback is called directly and never enters the queue.
    const std::shared_ptr<OrbekSocketClient> socket = getSocketClient();
    if (!socket) {
        return CallIfSet(callback, this, kTableRequestFailed, "");
    }
    {
        const std::lock_guard lock(m_mutex);
        queue.push_back(callback);
    }
    // Only the text is passed on. A time-out comes as an empty text and goes through the same
    // reader as a reply, so its queue entry is taken out as well.
    const auto onReply = [this, handler](OrbekSocketClient*, const std::string& reply, const auto&...) {
        (this->*handler)(reply);
    };
    socket->sendCmd(name, data, kTableSystem, m_lifeline.guard(onReply));
}

void SocketTableSystem::onAny(const std::string& reply) {
    reportTableResult(m_anyQueue, ReadAnyReply(reply));
}

void SocketTableSystem::onNew(const std::string& reply) {
    reportTableResult(m_newQueue, ReadNewReply(reply));
}

void SocketTableSystem::onJoin(const std::string& reply) {
    reportTableResult(m_joinQueue, ReadJoinReply(reply));
}

void SocketTableSystem::reportTableResult(std::deque<TableResultCallback>& queue, const TableResult& result) {
    CallIfSet(takeOldest(queue), this, result.code, result.text);
}

void SocketTableSystem::tableFastJoin(const TableResultCallback& result, const TableEventCallback& open,
                                      const TableMessageCallback& message, const TableEventCallback& close,
                                      const std::string& type, int gameId, int roomId, const json::Value* anyExdata,
                                      const json::Value* connectExdata, const json::Value* authExdata) {
    {
        const std::lock_guard lock(m_mutex);
        if (m_socket) {
            return;
        }
        // Stored now and read by onOpen() once the socket is connected. A join that finds a socket
        // returns above, and so does not replace the data of the connection in use.
        m_authExdata = Keep(authExdata);
    }
    const auto join = std::make_shared<const FastJoin>(result, open, message, close, type, gameId, Keep(anyExdata));
    // The status can be ignored, because onGetConnectInfo() turns a failed one into the code
    // kTableRequestFailed. The lambda needs no guard of its own, as the reply that leads to it is
    // guarded in ask().
    const auto onInfo = [this, join](SocketTableSystem*, int, int code, const std::string& host, int port,
                                     bool secure) {
        onFastConnectInfo(join, {code, host, port, secure});
    };
    getConnectInfo(onInfo, type, gameId, roomId, connectExdata);
}

void SocketTableSystem::onFastConnectInfo(const std::shared_ptr<const FastJoin>& join, const ConnectInfo& info) {
    // A code other than 0 ends the join here, before any socket is made, and reaches the caller
    // unchanged with an empty text.
    if (info.code != 0) {
        return CallIfSet(join->result, this, info.code, "");
    }
    const auto onConnected = [this, join](SocketTableSystem* connected) { onFastConnected(*join, connected); };
    tryConnect(info.host, info.port, onConnected, join->open, join->message, join->close, info.secure);
}

// On success the caller's result is left to tableAny(), which calls it with the reply to "any".
// Otherwise it is called here, so a failed connection also ends the join with a code.
void SocketTableSystem::onFastConnected(const FastJoin& join, const SocketTableSystem* connected) {
    if (connected) {
        tableAny(join.result, join.type, join.gameId, join.anyExdata.get());
    } else {
        CallIfSet(join.result, this, kTableRequestFailed, "");
    }
}

}  // namespace orbeksdk31
