/*
 * Runs one connection to a server and matches replies to the commands that asked for them. A
 * detached thread connects over TCP or a WebSocket; then the receive loop or the socket's events
 * feed one framer, whose frames reach onMessage(). Outgoing JSON envelopes are framed and sent on
 * the caller's thread. `m_state` goes from Connecting to Open to Closed, or straight to Closed,
 * and threads wait on `m_changed` for that. `m_mutex` is released before callbacks run or text is
 * sent, since both may lock it again.
 */
#include "sdk/OrbekSocketClient.h"

#include <algorithm>
#include <limits>
#include <thread>

#include <sys/socket.h>

#include "platform/engine/Log.h"
#include "platform/json/ObjectBuilder.h"
#include "sdk/Callback.h"
#include "sdk/ODSocket.h"
#include "sdk/OrbekCypto.h"
#include "sdk/OrbekSocketCmd.h"
#include "sdk/WebsocketClient.h"

namespace orbeksdk31 {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kFarewellPause{500};
constexpr int kReplyTimeoutDivisor = 3;
// The keep-alive goes out a little early, so that it arrives within the interval.
constexpr double kAlivePeriodShare = 0.9;

// Refers to `text`; null when that is empty.
json::Value TextOrNull(const std::string& text) {
    return text.empty() ? json::Value() : json::Value(rapidjson::StringRef(text));
}

// Null data and an empty system text are left out, so "close" travels as {"cmd":"close"}.
json::ObjectBuilder Envelope(const char* kind, const std::string& command, const json::Value& data,
                             const std::string& system) {
    json::ObjectBuilder envelope;
    envelope.Add(kind, command);
    if (!data.IsNull()) {
        envelope.Add("data", data);
    }
    if (!system.empty()) {
        envelope.Add("sys", system);
    }
    return envelope;
}

// The key of the command that a message answers. A server may repeat a negative serial as unsigned.
std::optional<std::string> AnsweredKey(const std::string& text) {
    json::Document message;
    OrbekCypto::string2json(text, message);
    const json::Value& serial = json::Member(message, "sn");
    if (!serial.IsInt64() && !serial.IsUint64()) {
        return std::nullopt;
    }
    // A serial of -5 may come back as -5 or as 18446744073709551611; both become that unsigned
    // number, as in sendCmd(), and so give the same key.
    return OrbekSocketCmd::makeKey(
        json::TextOr(message, "ret", ""),
        serial.IsUint64() ? serial.GetUint64() : static_cast<std::uint64_t>(serial.GetInt64()));
}

}  // namespace

std::atomic<int> OrbekSocketClient::sc_new_cnt;
std::atomic<int> OrbekSocketClient::sc_delete_cnt;

// The thread starts here and not in the constructor, because shared_from_this() needs an owner. It
// shares the client, so letting go of the result does not end the attempt, and `init` may run
// before this returns.
std::shared_ptr<OrbekSocketClient> OrbekSocketClient::create(std::string host, int port, Callbacks callbacks,
                                                             const SocketOptions& options) {
    auto client = std::make_shared<OrbekSocketClient>(Passkey(), std::move(host), port, std::move(callbacks), options);
    std::thread(&OrbekSocketClient::tryConnect, client).detach();
    return client;
}

OrbekSocketClient::OrbekSocketClient(Passkey, std::string host, int port, Callbacks callbacks,
                                     const SocketOptions& options)
    : m_host(std::move(host)),
      m_port(port),
      m_options(options),
      m_framer(options.protocolVersion, options.maxFrameSize),
      m_callbacks(std::move(callbacks)) {
    ++sc_new_cnt;
}

// Runs only when no thread or socket event holds the client any more, so an open connection keeps
// it alive even after the caller lets go.
OrbekSocketClient::~OrbekSocketClient() {
    dropTransport();
    ++sc_delete_cnt;
}

void OrbekSocketClient::sendCmd(const std::string& command, const std::string& data, const std::string& system,
                                const SocketCmdCallback& callback) {
    sendCmd(command, TextOrNull(data), system, callback);
}

void OrbekSocketClient::sendCmd(const std::string& command, const json::Value& data, const std::string& system,
                                const SocketCmdCallback& callback) {
    json::ObjectBuilder envelope = Envelope("cmd", command, data, system);
    if (!callback) {
        return sendMessage(json::Write(envelope));
    }
    const std::int64_t serial = OrbekCypto::getSN(0);
    const std::string request = json::Write(envelope.Add("sn", serial));
    const auto pending = std::make_shared<OrbekSocketCmd>(
        OrbekSocketCmd::makeKey(command, static_cast<std::uint64_t>(serial)), request, callback);
    {
        // Listed before it is sent, so that even an immediate reply finds its command.
        const std::lock_guard lock(m_mutex);
        m_pending.push_back(pending);
    }
    // With connectTimeoutMs at 9000 the timer waits 9000 / 3 = 3000 ms. A request that finds no
    // transport is dropped silently, and the timer is then what reports to the callback.
    std::thread([self = shared_from_this(), pending] {
        pending->_timeout(*self, milliseconds(self->m_options.connectTimeoutMs / kReplyTimeoutDivisor));
    }).detach();
    sendMessage(request);
}

void OrbekSocketClient::sendRet(const std::string& command, const std::string& data, const std::string& system,
                                int serial) {
    sendRet(command, TextOrNull(data), system, serial);
}

void OrbekSocketClient::sendRet(const std::string& command, const json::Value& data, const std::string& system,
                                int serial) {
    json::ObjectBuilder envelope = Envelope("ret", command, data, system);
    if (serial != 0) {
        envelope.Add("sn", serial);
    }
    sendMessage(json::Write(envelope));
}

void OrbekSocketClient::auth(const std::string& id, const std::string& token, const SocketCmdCallback& callback,
                             const json::Value* exdata) {
    json::ObjectBuilder data;
    data.Add("orbek_id", id).Add("orbek_token", token);
    if (exdata && !exdata->IsNull()) {
        data.Add("exdata", *exdata);
    }
    // "auth" carries a serial even when nobody waits for its reply.
    const auto onRet_Auth = [callback](const auto&... outcome) { CallIfSet(callback, outcome...); };
    sendCmd("auth", data, "", onRet_Auth);
}

// An attempt under way is only marked Closed here; the connecting thread notices, drops the
// transport and passes null to `init`. Otherwise this can block its caller for about 500 ms. The
// lock is let go around the farewell because sendMessage() takes it too.
void OrbekSocketClient::closeSocket() {
    if (!canClose()) {
        return;
    }
    std::unique_lock lock(m_mutex);
    if (m_state == State::Connecting) {
        m_state = State::Closed;
        m_changed.notify_all();
        return;
    }
    if (!std::exchange(m_saidFarewell, true)) {
        lock.unlock();
        sendCmd("close", "", "");
        lock.lock();
    }
    // Gives the farewell time to leave; the wait ends early when another thread drops the
    // transport, and at once when there is none.
    m_changed.wait_for(lock, kFarewellPause, [this] { return !m_transport; });
    // Both are destroyed after the lock is released. The commands' timers still report to their callbacks.
    const MessageCallback message = std::exchange(m_callbacks.message, nullptr);
    const auto pending = std::exchange(m_pending, {});
    lock.unlock();
    dropTransport();
}

// Stays true while closeSocket() pauses, even if the state is already Closed, and is false while a
// WebSocket is adopted but not yet open.
bool OrbekSocketClient::isConnected() const {
    const std::lock_guard lock(m_mutex);
    return m_transport && m_hasOpened;
}

void OrbekSocketClient::tryConnect() {
    // connectTcp() narrows the port to 16 bits, where 65536 would turn into 0.
    const bool portIsValid = m_port >= 0 && m_port <= std::numeric_limits<std::uint16_t>::max();
    const bool connected = portIsValid && (m_options.useWebSocket ? connectWebSocket() : connectTcp());
    if (!connected) {
        dropTransport();
    } else if (m_options.aliveIntervalMs > 0) {
        std::thread(&OrbekSocketClient::aliveUpdate, shared_from_this()).detach();
    }
    // Comes last on the connecting thread, but `open` runs on another one and may come before or
    // after it.
    CallIfSet(TakeUnder(m_mutex, m_callbacks.init), connected ? this : nullptr);
}

bool OrbekSocketClient::connectTcp() {
    const auto socket = std::make_shared<ODSocket>();
    ODSocket::Init();
    // The chain stops at the first failure. adoptTransport() and becomeOpen() also fail when
    // closeSocket() gave up the attempt during Connect; a socket that was not adopted has no other
    // owner, so it is closed below.
    const bool connected = socket->Create(AF_INET, SOCK_STREAM, 0) &&
                           socket->Connect(m_host.c_str(), static_cast<std::uint16_t>(m_port)) &&
                           adoptTransport(socket) && becomeOpen();
    if (connected) {
        // The thread holds its own reference to the socket, so dropTransport() cannot destroy it
        // during Recv.
        std::thread(&OrbekSocketClient::recvMessage, shared_from_this(), socket).detach();
    } else {
        socket->Close();
    }
    return connected;
}

// The socket's events share this client as the receive thread does, until the transport is dropped.
bool OrbekSocketClient::connectWebSocket() {
    const auto self = shared_from_this();
    const WebsocketClient::Callbacks events{
        .open = [self](WebsocketClient*) { self->_onOpen(); },
        .message = [self](WebsocketClient*, const std::string& text) { self->_onMessage(text); },
        .close = [self](WebsocketClient*) { self->_onClose(); },
    };
    const auto socket = std::make_shared<WebsocketClient>(m_host, m_port, events, m_options.secure);
    // Adopted before init(), because the open event may follow at once and the `open` callback may
    // already send.
    if (!adoptTransport(socket) || !socket->init()) {
        return false;
    }
    std::unique_lock lock(m_mutex);
    const auto attemptEnded = [this] { return m_state != State::Connecting; };
    // A time-out marks the attempt Closed, so that becomeOpen() refuses a late open event. The
    // result is `m_hasOpened` and not the state, so a connection that opened and closed again at
    // once still counts as made.
    if (!m_changed.wait_for(lock, milliseconds(m_options.connectTimeoutMs), attemptEnded)) {
        m_state = State::Closed;
    }
    return m_hasOpened;
}

bool OrbekSocketClient::adoptTransport(std::shared_ptr<BaseSocket> transport) {
    const std::lock_guard lock(m_mutex);
    if (m_state == State::Connecting) {
        m_transport = std::move(transport);
    }
    return m_state == State::Connecting;
}

// False when the attempt has been given up meanwhile.
bool OrbekSocketClient::becomeOpen() {
    const std::lock_guard lock(m_mutex);
    if (m_state == State::Connecting) {
        m_state = State::Open;
        m_hasOpened = true;
        m_changed.notify_all();
    }
    return m_state == State::Open;
}

void OrbekSocketClient::becomeClosed() {
    const std::lock_guard lock(m_mutex);
    m_state = State::Closed;
    m_changed.notify_all();
}

void OrbekSocketClient::dropTransport() {
    // Of several callers only one gets the transport and closes it. It is taken before
    // becomeClosed() notifies, so that the pause in closeSocket() finds it gone, and closed
    // unlocked, because the socket's events lock `m_mutex`.
    const std::shared_ptr<BaseSocket> transport = TakeUnder(m_mutex, m_transport);
    becomeClosed();
    if (transport) {
        transport->Close();
    }
}

void OrbekSocketClient::recvMessage(const std::shared_ptr<ODSocket>& socket) {
    onOpen();
    std::string buffer(static_cast<std::size_t>(std::max(m_options.maxFrameSize, 1)), '\0');
    do {
        const int size = socket->Recv(buffer.data(), static_cast<int>(buffer.size()));
        if (size < 1) {
            break;
        }
        // A read may end inside a frame or hold several; the framer keeps an unfinished one for
        // the next round.
        m_framer.append({buffer.data(), static_cast<std::size_t>(size)});
    } while (handleFrames());
    onClose();
    closeSocket();
}

void OrbekSocketClient::aliveUpdate() {
    // An interval of 10000 ms gives a period of 9000 ms. Leaving Open wakes the wait, so the
    // thread ends promptly and lets go of the client.
    const milliseconds period(static_cast<int>(m_options.aliveIntervalMs * kAlivePeriodShare));
    std::unique_lock lock(m_mutex);
    while (!m_changed.wait_for(lock, period, [this] { return m_state != State::Open; })) {
        lock.unlock();
        sendCmd("alive", "", "");
        lock.lock();
    }
}

void OrbekSocketClient::sendMessage(const std::string& text) {
    const std::optional<std::string> frame = m_framer.encode(text);
    if (!frame) {
        morva::log("cannot send to table server %s: %zu bytes are too many for the header", m_host.c_str(),
                   text.size());
    } else if (const auto transport = CopyUnder(m_mutex, m_transport)) {
        // A separate mutex keeps the frames of different threads from mixing, while `m_mutex`
        // stays free during a slow send.
        const std::lock_guard lock(m_sendMutex);
        transport->Send(*frame);
    }
}

// False when the stream cannot be framed any further.
bool OrbekSocketClient::handleFrames() {
    while (const std::optional<std::string> frame = m_framer.next()) {
        // One bad message must not end the connection, and an exception that left the receive
        // thread would end the program.
        try {
            onMessage(*frame);
        } catch (const std::exception& error) {
            morva::log("cannot handle a message of table server %s: %s", m_host.c_str(), error.what());
        } catch (...) {
            morva::log("cannot handle a message of table server %s: unknown exception", m_host.c_str());
        }
    }
    if (m_framer.isBroken()) {
        morva::log("cannot read table server %s: %s; the connection closes", m_host.c_str(), m_framer.fault().c_str());
    }
    return !m_framer.isBroken();
}

void OrbekSocketClient::onOpen() {
    CallIfSet(TakeUnder(m_mutex, m_callbacks.open), this);
}

void OrbekSocketClient::onMessage(const std::string& frame) {
    const std::string text = m_framer.decode(frame);
    // During play no command awaits a reply, and the game's own parse of each push is the only one.
    if (const std::optional<std::string> key = awaitsReplies() ? AnsweredKey(text) : std::nullopt) {
        // The command leaves the list before it completes, so a repeated reply finds nothing. The
        // `message` callback below receives replies as well.
        if (const std::shared_ptr<OrbekSocketCmd> command = eraseCmd(*key)) {
            command->complete(*this, text, 0);
        }
    }
    CallIfSet(CopyUnder(m_mutex, m_callbacks.message), this, text);
}

void OrbekSocketClient::onClose() {
    // The callback is taken out of its member and so runs at most once, before the state becomes
    // Closed.
    if (canClose()) {
        CallIfSet(TakeUnder(m_mutex, m_callbacks.close), this);
    }
    becomeClosed();
}

void OrbekSocketClient::_onOpen() {
    if (becomeOpen()) {
        onOpen();
    }
}

void OrbekSocketClient::_onMessage(const std::string& message) {
    if (CopyUnder(m_mutex, m_state) != State::Open) {
        return;
    }
    m_framer.appendMessage(message);
    if (!handleFrames()) {
        _onClose();
    }
}

void OrbekSocketClient::_onClose() {
    // A connection that never opened gets no `close` callback: becomeClosed() wakes
    // connectWebSocket(), and `init` reports the failure with null.
    if (CopyUnder(m_mutex, m_hasOpened)) {
        onClose();
        closeSocket();
    } else {
        becomeClosed();
    }
}

bool OrbekSocketClient::awaitsReplies() const {
    const std::lock_guard lock(m_mutex);
    return !m_pending.empty();
}

std::shared_ptr<OrbekSocketCmd> OrbekSocketClient::eraseCmd(const std::string& key) {
    const std::lock_guard lock(m_mutex);
    const auto found = std::ranges::find(m_pending, key, &OrbekSocketCmd::key);
    if (found == m_pending.end()) {
        return nullptr;
    }
    std::shared_ptr<OrbekSocketCmd> command = std::move(*found);
    m_pending.erase(found);
    return command;
}

void OrbekSocketClient::eraseCmd(const OrbekSocketCmd* command) {
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_pending, [command](const auto& pending) { return pending.get() == command; });
}

// The order of the enumerators matters: under a protocol placed after LengthHeader, closeSocket()
// does nothing and `close` is not called.
bool OrbekSocketClient::canClose() const {
    return m_options.protocolVersion <= ProtocolVersion::LengthHeader;
}

}  // namespace orbeksdk31
