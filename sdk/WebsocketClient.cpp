/*
 * Wraps one engine socket in a client that passes its events to callbacks, and lets a handler
 * replace that client after a close. The client's mutex guards socket and callbacks; a callback is
 * taken or copied out under it and runs after its release, so it may call back in. The handler's
 * send() reuses or opens a client, waits out the connection attempt, then sends. A close comes
 * back through _onClose(), which drops the client so that the next send() opens another.
 */
#include "sdk/WebsocketClient.h"

#include "sdk/Callback.h"

namespace orbeksdk31 {

using State = morva::WebSocket::State;

std::atomic<int> WebsocketClient::ws_new_cnt;
std::atomic<int> WebsocketClient::ws_delete_cnt;

WebsocketClient::WebsocketClient(const std::string& host, int port, Callbacks callbacks, bool secure)
    : m_url((secure ? "wss://" : "ws://") + host + ":" + std::to_string(port) + "/ws"),
      m_callbacks(std::move(callbacks)),
      m_socket(std::make_unique<morva::WebSocket>()) {
    ++ws_new_cnt;
}

WebsocketClient::~WebsocketClient() {
    // The socket is destroyed after the lock is released, because its events need the same mutex.
    TakeUnder(m_mutex, m_socket).reset();
    ++ws_delete_cnt;
}

bool WebsocketClient::init(const std::vector<std::string>* protocols) {
    const std::lock_guard lock(m_mutex);
    return m_socket && m_socket->init(*this, m_url, protocols);
}

void WebsocketClient::waitWhileConnecting() {
    std::unique_lock lock(m_mutex);
    // A client without a socket is not connecting either, so Close() from another thread ends the
    // wait too. Returning does not mean open; Send() checks that again.
    m_stateChanged.wait(lock, [this] { return !isIn(State::Connecting); });
}

bool WebsocketClient::isConnected() const {
    const std::lock_guard lock(m_mutex);
    return isIn(State::Open);
}

int WebsocketClient::Send(const std::string& text) {
    const std::lock_guard lock(m_mutex);
    if (!isIn(State::Open)) {
        return -1;
    }
    m_socket->send(text);
    return static_cast<int>(text.size());
}

void WebsocketClient::Close() {
    // Only the first call gets the socket. Its onClose() empties the callback, so a close that the
    // socket reports as well is not passed on twice.
    if (const auto socket = TakeUnder(m_mutex, m_socket)) {
        socket->close();
        onClose();
    }
}

// A callback may destroy this client, so each event ends with its call.
void WebsocketClient::onOpen() {
    const auto callback = TakeUnder(m_mutex, m_callbacks.open);
    m_stateChanged.notify_all();
    CallIfSet(callback, this);
}

void WebsocketClient::onMessage(const morva::WebSocket::Data& data) {
    if (!data.isBinary) {
        // Text ends at its first NUL: the five bytes "ab\0cd" arrive as "ab". Without one, find()
        // gives npos and the whole text stays.
        CallIfSet(CopyUnder(m_mutex, m_callbacks.message), this, data.bytes.substr(0, data.bytes.find('\0')));
    }
}

void WebsocketClient::onClose() {
    const auto callback = TakeUnder(m_mutex, m_callbacks.close);
    m_stateChanged.notify_all();
    CallIfSet(callback, this);
}

void WebsocketClient::onError(morva::WebSocket::ErrorCode code) {
    CallIfSet(CopyUnder(m_mutex, m_callbacks.error), this, code);
}

bool WebsocketClient::isIn(State state) const {
    return m_socket && m_socket->getReadyState() == state;
}

WebsocketClientHandler::WebsocketClientHandler(std::string host, int port, WebsocketClient::Callbacks callbacks)
    : m_host(std::move(host)), m_port(port), m_callbacks(std::move(callbacks)) {
    open();
}

WebsocketClientHandler::~WebsocketClientHandler() {
    m_lifeline.cut();
}

void WebsocketClientHandler::send(const std::string& text) {
    // The shared pointer keeps the client alive through the wait, even if a close makes the
    // handler drop it.
    std::shared_ptr<WebsocketClient> client = CopyUnder(m_mutex, m_client);
    if (!client) {
        client = open();
    }
    client->waitWhileConnecting();
    client->Send(text);
}

void WebsocketClientHandler::close() {
    if (const auto client = TakeUnder(m_mutex, m_client)) {
        client->Close();
    }
}

bool WebsocketClientHandler::isConnected() const {
    const auto client = CopyUnder(m_mutex, m_client);
    return client && client->isConnected();
}

std::shared_ptr<WebsocketClient> WebsocketClientHandler::open() {
    const std::lock_guard lock(m_mutex);
    WebsocketClient::Callbacks callbacks = m_callbacks;
    callbacks.close = m_lifeline.guard([this](WebsocketClient* closed) { _onClose(closed); });
    m_client = std::make_shared<WebsocketClient>(m_host, m_port, std::move(callbacks), false);
    m_client->init();
    return m_client;
}

void WebsocketClientHandler::_onClose(WebsocketClient* closed) {
    // Let go of it first, so that the callback can send on a new client.
    std::unique_lock lock(m_mutex);
    // After close() the handler holds no client or a newer one, and that one must stay.
    const std::shared_ptr<WebsocketClient> client = m_client.get() == closed ? std::move(m_client) : nullptr;
    lock.unlock();
    CallIfSet(TakeUnder(m_mutex, m_callbacks.close), closed);
    if (client) {
        client->Close();
    }
}

}  // namespace orbeksdk31
