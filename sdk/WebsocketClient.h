#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/net/WebSocket.h"
#include "sdk/BaseSocket.h"
#include "sdk/Lifeline.h"

namespace orbeksdk31 {

// The engine's WebSocket as a transport. The callbacks run on that socket's thread, except that Close() reports the
// close on its caller's. Any thread.
class WebsocketClient final : public morva::WebSocket::Delegate, public BaseSocket {
public:
    struct Callbacks {
        std::function<void(WebsocketClient*)> open;  // at most once, like close
        std::function<void(WebsocketClient*, const std::string& text)> message;
        std::function<void(WebsocketClient*)> close;
        std::function<void(WebsocketClient*, morva::WebSocket::ErrorCode)> error;
    };

    static std::atomic<int> ws_new_cnt;
    static std::atomic<int> ws_delete_cnt;

    WebsocketClient(const std::string& host, int port, Callbacks callbacks, bool secure);
    ~WebsocketClient() override;

    // Starts connecting.
    bool init(const std::vector<std::string>* protocols = nullptr);
    void waitWhileConnecting();
    [[nodiscard]] bool isConnected() const;
    int Send(const std::string& text) override;
    void Close() override;

private:
    void onOpen() override;
    void onMessage(const morva::WebSocket::Data& data) override;
    void onClose() override;
    void onError(morva::WebSocket::ErrorCode code) override;
    [[nodiscard]] bool isIn(morva::WebSocket::State state) const;

    const std::string m_url;
    mutable std::mutex m_mutex;  // guards everything below
    std::condition_variable m_stateChanged;
    Callbacks m_callbacks;
    std::unique_ptr<morva::WebSocket> m_socket;  // null once closed
};

// Keeps one client, and makes a new one when there is something to send after a close. Used from one thread.
class WebsocketClientHandler {
public:
    WebsocketClientHandler(std::string host, int port, WebsocketClient::Callbacks callbacks);
    ~WebsocketClientHandler();

    // Waits for the connection attempt, and sends only if that succeeded.
    void send(const std::string& text);
    void close();
    [[nodiscard]] bool isConnected() const;

private:
    std::shared_ptr<WebsocketClient> open();
    void _onClose(WebsocketClient* closed);

    const std::string m_host;
    const int m_port;
    mutable std::mutex m_mutex;  // the socket's thread reports a close
    WebsocketClient::Callbacks m_callbacks;
    std::shared_ptr<WebsocketClient> m_client;
    Lifeline m_lifeline;
};

}  // namespace orbeksdk31
