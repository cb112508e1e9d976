/*
 * Runs a command server on a loopback port, with one thread for its network work. What a client
 * sends is gathered per connection, cut into frames, recorded, parsed as JSON and passed to the
 * handler registered for its "cmd". A reply is framed, merged or split as the delivery settings
 * ask, and queued in an outbox that writes one piece at a time. Handlers, peers, settings and the
 * record are shared under one mutex; the rest of a connection's state belongs to the server's
 * thread, so sends are posted to it.
 */
#include "desktop/servers/TableServer.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include "desktop/servers/AcceptLoop.h"
#include "desktop/servers/LoopbackPort.h"
#include "desktop/servers/ServerLimits.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/Log.h"
#include "platform/json/ObjectBuilder.h"

namespace desktop {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using asio::ip::tcp;
using Error = boost::system::error_code;

constexpr int kHeaderWidth = 4;
constexpr std::size_t kReadSize = 4096;
// A long session must not grow without end. The room is set aside at once, so that it does not pass for a leak.
constexpr std::size_t kRecordedBytesLimit = 4 << 20;
// Far more than any command that a client sends: past it, a client is sending no frame.
constexpr std::size_t kMaxFrameBytes = 1 << 20;
constexpr char kFailedReply[] = R"({"status":{"id":1},"msg":"the server failed to handle this command"})";
// A buffer that holds far more than it needs is given back.
constexpr std::size_t kSpareBufferBytes = 64 << 10;

// The text "hi" becomes "0002hi" with a length header, and otherwise "aGk=" with a NUL, a byte
// that Base64 text cannot contain, so the first NUL ends the frame.
std::string Frame(const std::string& text, bool lengthHeader) {
    return lengthHeader ? morva::formatText("%0*zu", kHeaderWidth, text.size()) + text
                        : morva::base64Encode(text) + '\0';
}

// Takes the first whole frame out of `bytes`.
std::optional<std::string> Unframe(std::string& bytes, bool lengthHeader) {
    // The header counts the bytes after itself, so a frame is whole at 4 + length bytes: "0005he"
    // yields nothing yet, and "0005hello0002hi" yields "hello" and leaves "0002hi". A header still
    // cut short, such as "00", fails the same test, because even an empty frame needs four bytes.
    const std::size_t start = lengthHeader ? kHeaderWidth : 0;
    const std::size_t length =
        lengthHeader ? static_cast<unsigned>(std::atoi(bytes.substr(0, start).c_str())) : bytes.find('\0');
    if (length == std::string::npos || bytes.size() < start + length) {
        return std::nullopt;
    }
    const std::string frame = bytes.substr(start, length);
    bytes.erase(0, lengthHeader ? start + length : length + 1);
    return lengthHeader ? frame : morva::base64Decode(frame).value_or("");
}

json::Document ParseOrNull(std::string_view text) {
    return json::Parse(text).value_or(json::Document());
}

// What the connections share with the server.
struct Shared {
    explicit Shared(TableServer::Options serverOptions) : options(serverOptions) {
        receivedBytes.reserve(kRecordedBytesLimit + kReadSize);
    }

    // The copy is made under the lock and used without it. A caller that already holds the mutex
    // must not come here, as one thread cannot lock a std::mutex twice.
    template <typename Value>
    Value Read(const Value& field) const {
        const std::lock_guard lock(mutex);
        return field;
    }

    const TableServer::Options options;
    const ServerLimits limits = ServerLimits::Read();
    // Declared before the context and so destroyed after it: handlers still queued there own
    // connections, whose m_held was made from this object.
    HeldBytes held{limits.heldBytes, limits.unsignedPercent};  // on the server's thread
    asio::io_context context;                                  // outlives every connection

    mutable std::mutex mutex;  // guards everything below
    std::map<std::string, TableServer::Handler> handlers;
    TableServer::PeerHandler disconnectHandler;
    TableServer::Delivery delivery;
    std::vector<std::shared_ptr<TableServer::Peer>> peers;
    std::deque<std::string> received;
    std::string receivedBytes;
};

// Apart from the three operations of a peer, everything runs on the server's thread.
class Connection final : public TableServer::Peer, public std::enable_shared_from_this<Connection> {
public:
    Connection(Shared& server, tcp::socket socket) : m_server(server), m_stream(std::move(socket)) {}

    // A shared_ptr must own the connection already, since the handlers keep it alive through
    // shared_from_this().
    void Start() {
        Error ignored;
        Socket().set_option(tcp::no_delay(true), ignored);
        if (m_server.options.webSocket) {
            m_stream.read_message_max(FrameLimit());
            m_stream.async_accept([self = shared_from_this()](Error error) { error ? self->End() : self->ReadNext(); });
        } else {
            ReadNext();
        }
        // The idle watch starts along with the WebSocket handshake, so a client that never
        // completes the handshake is closed too.
        AwaitIdle();
    }

    [[nodiscard]] const Hearing& Heard() const { return m_heard; }

    void Send(std::string text) override { SendBytes(Frame(text, m_server.options.lengthHeader)); }

    void SendBytes(std::string bytes) override {
        asio::post(m_server.context, [self = shared_from_this(), frame = std::move(bytes),
                                      delivery = m_server.Read(m_server.delivery)] { self->Deliver(frame, delivery); });
    }

    void HangUp() override {
        asio::post(m_server.context, [self = shared_from_this()] { self->Enqueue({}); });
    }

    void CloseSocket() {
        Error ignored;
        Socket().close(ignored);
    }

    // On the server's thread.
    void SignIn(std::string player) {
        m_heard.signedIn = true;
        m_heard.player = std::move(player);
        m_held.SignIn();
        // Comes after signedIn is set, because FrameLimit() depends on it. Over TCP no such call
        // is needed: OnRead() asks for the limit afresh.
        m_stream.read_message_max(FrameLimit());
    }

private:
    // Without bytes, it hangs up.
    struct Piece {
        std::optional<std::string> bytes;
        std::chrono::milliseconds delay{0};
    };

    tcp::socket& Socket() { return m_stream.next_layer(); }

    // Before its sign-in a client has only short commands to send, so that a crowd of them holds little.
    [[nodiscard]] std::size_t FrameLimit() const {
        return m_heard.signedIn ? kMaxFrameBytes : std::min(kMaxFrameBytes, m_server.limits.unsignedFrameBytes);
    }

    void ReadNext() {
        if (m_server.options.webSocket) {
            m_stream.async_read(m_inbox,
                                [self = shared_from_this()](Error error, std::size_t) { self->OnRead(error); });
            return;
        }
        Socket().async_read_some(m_inbox.prepare(kReadSize),
                                 [self = shared_from_this()](Error error, std::size_t size) {
                                     self->m_inbox.commit(size);
                                     self->OnRead(error);
                                 });
    }

    void OnRead(Error error) {
        if (error) {
            return End();
        }
        const std::string bytes = beast::buffers_to_string(m_inbox.data());
        m_inbox.clear();
        m_unframed += bytes;
        std::vector<std::string> texts;
        while (const auto text = Unframe(m_unframed, m_server.options.lengthHeader)) {
            texts.push_back(*text);
        }
        // Bytes that complete no frame leave the idle clock alone, so a client that trickles them
        // is still closed.
        if (!texts.empty()) {
            m_heard.last = std::chrono::steady_clock::now();
        }
        Record(bytes, texts);
        for (const std::string& text : texts) {
            // The parsed document is a temporary that lives until Dispatch() returns, and the
            // Command merely refers to it. A handler that needs `data` or `envelope` later must
            // copy them.
            Dispatch(ParseOrNull(text));
        }
        // Checked after the dispatch, because an "auth" in this batch may have raised the limit,
        // and after the whole frames are taken out, so that what counts is the unfinished rest.
        if (m_unframed.size() > FrameLimit()) {
            morva::log("table server: a frame of a client %s runs past %zu bytes; its connection closes",
                       m_heard.signedIn ? "that has signed in" : "that has not signed in", FrameLimit());
            return End();
        }
        if (!HoldsWithinTheLimit()) {
            return End();
        }
        ReadNext();
    }

    // What is left of a long frame or message is given back once it is done.
    bool HoldsWithinTheLimit() {
        // A rest of 10 bytes in a 1 MiB buffer is shrunk, as 1 MiB is above 64 KiB; a rest of
        // 40,000 in a buffer of 70,000 is kept, as 70,000 is below twice the rest.
        if (m_unframed.capacity() > std::max(2 * m_unframed.size(), kSpareBufferBytes)) {
            m_unframed.shrink_to_fit();
        }
        if (m_inbox.capacity() > kSpareBufferBytes) {
            m_inbox.shrink_to_fit();
        }
        const std::size_t bytes = m_unframed.capacity() + m_inbox.capacity();
        if (m_held.Resize(bytes)) {
            return true;
        }
        morva::log(
            "table server: its connections hold %zu bytes of frames that have not come whole, and a client's %zu "
            "more would pass servers.maxHeldBytes or the share of those not signed in; its connection closes",
            m_server.held.Held(), bytes - m_held.Bytes());
        return false;
    }

    void Record(const std::string& bytes, const std::vector<std::string>& texts) {
        const std::lock_guard lock(m_server.mutex);
        if (m_server.receivedBytes.size() > kRecordedBytesLimit) {
            m_server.receivedBytes.clear();
            m_server.received.clear();
        }
        m_server.receivedBytes += bytes;
        m_server.received.insert(m_server.received.end(), texts.begin(), texts.end());
    }

    void Dispatch(const json::Value& envelope) {
        const TableServer::Command command{shared_from_this(), json::TextOr(envelope, "sys", ""),
                                           json::TextOr(envelope, "cmd", ""), json::Member(envelope, "data"), envelope};
        std::unique_lock lock(m_server.mutex);
        const auto found = m_server.handlers.find(command.name);
        // The handler is copied and the lock released before the call, since a handler may reply
        // or call On(), and both take this mutex. The copy also survives its own replacement while
        // it runs.
        const TableServer::Handler handler = found == m_server.handlers.end() ? nullptr : found->second;
        lock.unlock();
        if (!handler) {
            return;
        }
        // A handler's failure is the command's, never the server's.
        try {
            handler(command);
        } catch (const std::exception& failure) {
            morva::log("cannot handle the table command %s: %s", command.name.c_str(), failure.what());
            command.Reply(kFailedReply);
        }
    }

    // With a mergeCount of 3, two frames wait in m_heldBytes and the third releases them all,
    // split and delayed by its own settings. With a splitSize of 4, ten bytes then go out as 4, 4
    // and 2. Frames short of the count stay until another send comes.
    void Deliver(const std::string& frame, const TableServer::Delivery& delivery) {
        if (delivery.drop) {
            return;
        }
        m_heldBytes += frame;
        if (++m_heldFrames < delivery.mergeCount) {
            return;
        }
        const std::size_t pieceSize = delivery.splitSize > 0 ? delivery.splitSize : m_heldBytes.size();
        for (std::size_t start = 0; start < m_heldBytes.size(); start += pieceSize) {
            Enqueue({m_heldBytes.substr(start, pieceSize), delivery.delay});
        }
        m_heldBytes.clear();
        m_heldFrames = 0;
    }

    // Checks again when the time is up, since a frame may have come meanwhile.
    void AwaitIdle() {
        // With an idle time of 60 s and a frame after 50 s, the timer fires at 60 s, finds that
        // the client was heard, and is set again for 110 s.
        m_idleTimer.expires_at(m_heard.Latest() + m_server.limits.idle);
        m_idleTimer.async_wait([self = shared_from_this()](Error error) {
            if (error || !self->Socket().is_open()) {
                return;
            }
            if (IsIdle(self->m_heard, std::chrono::steady_clock::now(), self->m_server.limits.idle)) {
                morva::log("table server: a client sent no frame for %lld ms; its connection closes",
                           static_cast<long long>(self->m_server.limits.idle.count()));
                // The read or handshake under way fails on the closed socket and runs End(), so
                // calling that here as well would end the connection twice.
                return self->CloseSocket();
            }
            self->AwaitIdle();
        });
    }

    void Enqueue(Piece piece) {
        if (!Socket().is_open()) {
            return;
        }
        const std::size_t size = piece.bytes ? piece.bytes->size() : 0;
        // With a limit of 1,000 and 900 bytes unsent, a piece of 200 closes the connection. The
        // piece under way counts until its write is done.
        if (m_unsentBytes + size > m_server.limits.unreadBytes) {
            // The write under way, if any, fails, and the next one finds the socket closed and drops the rest.
            morva::log(
                "table server: a client has left %zu bytes unread, and %zu more would pass the limit of %zu; "
                "its connection closes",
                m_unsentBytes, size, m_server.limits.unreadBytes);
            CloseSocket();
            return;
        }
        m_unsentBytes += size;
        m_outbox.push_back(std::move(piece));
        // A size of 1 means that no write was under way, so one is started; otherwise
        // GoOnWriting() reaches the new piece in its turn. Starting one regardless would overlap
        // two writes on one stream, which Asio forbids.
        if (m_outbox.size() == 1) {
            WriteAfterDelay();
        }
    }

    void WriteAfterDelay() {
        m_timer.expires_after(m_outbox.front().delay);
        m_timer.async_wait([self = shared_from_this()](Error) { self->Write(); });
    }

    void Write() {
        // The write reads straight from the front piece, which therefore stays in the outbox until
        // GoOnWriting(). Adding at the back of a deque does not move it.
        const std::optional<std::string>& bytes = m_outbox.front().bytes;
        const auto onWritten = [self = shared_from_this()](Error, std::size_t) { self->GoOnWriting(); };
        // A hang-up or a closed socket drops what is queued and stops the chain. No later piece
        // restarts it, as Enqueue() turns away a closed socket.
        if (!bytes || !Socket().is_open()) {
            CloseSocket();
            m_outbox.clear();
            m_unsentBytes = 0;
        } else if (m_server.options.webSocket) {
            m_stream.async_write(asio::buffer(*bytes), onWritten);
        } else {
            asio::async_write(Socket(), asio::buffer(*bytes), onWritten);
        }
    }

    void GoOnWriting() {
        m_unsentBytes -= m_outbox.front().bytes ? m_outbox.front().bytes->size() : 0;
        m_outbox.pop_front();
        if (!m_outbox.empty()) {
            WriteAfterDelay();
        }
    }

    // A peer may outlive its connection, on another thread: what it held goes back now, on the server's.
    void End() {
        // Runs once per connection: it is called where the handshake or the chain of reads stops,
        // and no read is started after it.
        CloseSocket();
        m_idleTimer.cancel();
        std::string().swap(m_unframed);
        m_inbox = {};
        (void)m_held.Resize(0);
        const std::shared_ptr<TableServer::Peer> self = shared_from_this();
        {
            const std::lock_guard lock(m_server.mutex);
            std::erase(m_server.peers, self);
        }
        // Called without the lock and after the peer has left the list, so the handler may use the
        // server and no longer finds this peer in Peers().
        if (const auto handler = m_server.Read(m_server.disconnectHandler)) {
            handler(self);
        }
    }

    Shared& m_server;
    beast::websocket::stream<tcp::socket, false> m_stream;  // over plain TCP, only its socket is used
    asio::steady_timer m_timer{m_server.context};
    asio::steady_timer m_idleTimer{m_server.context};
    Hearing m_heard{.accepted = std::chrono::steady_clock::now()};  // of a frame
    std::size_t m_unsentBytes = 0;                                  // in the outbox
    beast::flat_buffer m_inbox;
    std::string m_unframed;
    HeldBytes::Part m_held{m_server.held};  // of the inbox and the unframed bytes
    // Outgoing frames that wait for mergeCount, unlike m_held, which accounts for incoming bytes.
    std::string m_heldBytes;
    std::size_t m_heldFrames = 0;
    std::deque<Piece> m_outbox;  // the first is under way
};

}  // namespace

// As the base, Shared is destroyed after the members below, so the context is still there when the
// acceptor goes.
struct TableServer::State : Shared {
    using Shared::Shared;

    // The lock guards the list alone. What a connection has heard is changed without it, so this
    // belongs on the server's thread. The cast holds because Serve() puts nothing but Connections
    // in the list.
    [[nodiscard]] std::vector<Hearing> Heard() const {
        const std::lock_guard lock(mutex);
        std::vector<Hearing> heard;
        heard.reserve(peers.size());
        for (const auto& peer : peers) {
            heard.push_back(static_cast<const Connection&>(*peer).Heard());
        }
        return heard;
    }

    // Its read then fails, which ends it as any other; it leaves the open ones at once, so that the next accept finds
    // room.
    void Close(std::size_t index) {
        // The index counts in the order of Heard(), so the list must not have changed since that
        // call.
        const std::lock_guard lock(mutex);
        static_cast<Connection&>(*peers[index]).CloseSocket();
        peers.erase(peers.begin() + static_cast<std::ptrdiff_t>(index));
    }

    void Serve(tcp::socket socket) {
        const auto connection = std::make_shared<Connection>(*this, std::move(socket));
        connection->Start();
        const std::lock_guard lock(mutex);
        peers.push_back(connection);
    }

    tcp::acceptor acceptor = OpenLoopbackPort(context, "table server");
    const RunningServer running;
    // Kept apart from the acceptor, so that Port() still answers after Stop() has closed it.
    const std::uint16_t port = acceptor.local_endpoint().port();
    AcceptLoop accepting{acceptor,
                         morva::formatText("table server on port %u", unsigned{port}),
                         limits,
                         {.heard = [this] { return Heard(); },
                          .close = [this](std::size_t index) { Close(index); },
                          .serve = [this](tcp::socket socket) { Serve(std::move(socket)); }}};
    std::thread thread;
};

void TableServer::Peer::Push(std::string_view system, std::string_view command, std::string_view data) {
    Send(json::Write(json::ObjectBuilder().Add("sys", system).Add("cmd", command).Add("data", ParseOrNull(data))));
}

void TableServer::Command::Reply(std::string_view replyData) const {
    // An accepted "auth" signs its connection in.
    if (name == "auth" && json::IntOr(ParseOrNull(replyData), "status", -1) == 0) {
        // This changes the connection directly, not through a post, so a reply to "auth" belongs
        // on the server's thread, where handlers run. It comes before the send, so the larger
        // frame limit holds by the time the client can read the reply.
        if (auto* const connection = dynamic_cast<Connection*>(peer.get())) {
            connection->SignIn(json::TextOr(data, "orbek_id", ""));
        }
    }
    json::ObjectBuilder reply;
    reply.Add("ret", name);
    for (const char* repeated : {"sys", "sn"}) {
        if (const json::Value* value = json::Find(envelope, repeated)) {
            reply.Add(repeated, *value);
        }
    }
    peer->Send(json::Write(reply.Add("data", ParseOrNull(replyData))));
}

TableServer::TableServer() : TableServer(Options()) {}

TableServer::TableServer(Options options) : m_state(std::make_unique<State>(options)) {
    Answer("auth", R"({"status":0})");
    On("close", [](const Command& command) { command.peer->HangUp(); });
    m_state->accepting.Start();
    m_state->thread = std::thread([state = m_state.get()] { RunUntilStopped(state->context, "table server"); });
}

TableServer::~TableServer() {
    Stop();
}

void TableServer::Stop() {
    // A joined thread is no longer joinable, so a second Stop(), such as the destructor's, returns
    // here.
    if (!m_state->thread.joinable()) {
        return;
    }
    // A handler in progress finishes, and the join waits for it. From then on the server's thread
    // no longer touches the acceptor and the sockets, so they can be closed from this one. Reads
    // that fail now are not reported, so the disconnect handler does not run for these peers.
    m_state->context.stop();
    m_state->thread.join();
    m_state->acceptor.close();
    const std::lock_guard lock(m_state->mutex);
    for (const std::shared_ptr<Peer>& peer : std::exchange(m_state->peers, {})) {
        static_cast<Connection&>(*peer).CloseSocket();
    }
}

std::uint16_t TableServer::Port() const {
    return m_state->port;
}

std::string TableServer::Address() const {
    return "127.0.0.1:" + std::to_string(Port());
}

void TableServer::On(const std::string& command, Handler handler) {
    const std::lock_guard lock(m_state->mutex);
    m_state->handlers[command] = std::move(handler);
}

void TableServer::Answer(const std::string& command, std::string data) {
    On(command, [reply = std::move(data)](const Command& asked) { asked.Reply(reply); });
}

void TableServer::OnDisconnect(PeerHandler handler) {
    const std::lock_guard lock(m_state->mutex);
    m_state->disconnectHandler = std::move(handler);
}

void TableServer::After(std::chrono::milliseconds delay, std::function<void()> task) {
    // The wait's handler owns the timer. Otherwise the timer would die when this method returns,
    // which cancels the wait, and the task would run early, since the error is ignored.
    const auto timer = std::make_shared<asio::steady_timer>(m_state->context, delay);
    timer->async_wait([timer, run = std::move(task)](Error) { run(); });
}

void TableServer::SetDelivery(const Delivery& delivery) {
    const std::lock_guard lock(m_state->mutex);
    m_state->delivery = delivery;
}

std::vector<std::shared_ptr<TableServer::Peer>> TableServer::Peers() const {
    return m_state->Read(m_state->peers);
}

std::vector<std::string> TableServer::Received() const {
    const std::lock_guard lock(m_state->mutex);
    return {m_state->received.begin(), m_state->received.end()};
}

std::string TableServer::ReceivedBytes() const {
    return m_state->Read(m_state->receivedBytes);
}

std::vector<std::string> TableServer::Received(std::string_view command) const {
    std::vector<std::string> texts = Received();
    std::erase_if(texts,
                  [=](const std::string& text) { return json::TextOr(ParseOrNull(text), "cmd", "") != command; });
    return texts;
}

}  // namespace desktop
