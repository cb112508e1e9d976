#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/json/Json.h"
#include "sdk/Framing.h"

namespace orbeksdk31 {

class BaseSocket;
class ODSocket;
class OrbekSocketClient;
class OrbekSocketCmd;

// Called once: with the whole reply and status 0 on the receive thread, or with "" and -1 on a timer thread. The timer
// outlasts closeSocket(), so a callback that refers to its sender must be guarded (see Lifeline).
using SocketCmdCallback =
    std::function<void(OrbekSocketClient* client, const std::string& text, int status, const std::string& request)>;

struct SocketOptions {
    int maxFrameSize = 0;      // bytes of one receive; its digits also give the width of the length header
    int connectTimeoutMs = 0;  // a reply is awaited for a third of it
    int aliveIntervalMs = 0;   // below 1: no keep-alive
    bool useWebSocket = false;
    ProtocolVersion protocolVersion = ProtocolVersion::Base64;
    bool secure = false;  // WebSocket only
};

// One connection to a game-table server. Its threads share its ownership, and every operation is safe on any of them.
// Its waits are in real time, like the peer's, and do not follow morva::Clock.
class OrbekSocketClient final : public std::enable_shared_from_this<OrbekSocketClient> {
    struct Passkey {};

public:
    using EventCallback = std::function<void(OrbekSocketClient* client)>;
    using MessageCallback = std::function<void(OrbekSocketClient* client, const std::string& text)>;

    struct Callbacks {
        EventCallback init;  // the connect attempt has ended; null when it failed
        EventCallback open;
        MessageCallback message;  // every message; a reply comes here after its command's callback
        EventCallback close;
    };

    static std::atomic<int> sc_new_cnt;
    static std::atomic<int> sc_delete_cnt;

    // Starts connecting; a callback may run before this returns.
    static std::shared_ptr<OrbekSocketClient> create(std::string host, int port, Callbacks callbacks,
                                                     const SocketOptions& options);
    OrbekSocketClient(Passkey, std::string host, int port, Callbacks callbacks, const SocketOptions& options);
    ~OrbekSocketClient();

    // Empty or null data and an empty system are left out. Only a command with a callback carries a serial.
    void sendCmd(const std::string& command, const std::string& data, const std::string& system,
                 const SocketCmdCallback& callback = {});
    void sendCmd(const std::string& command, const json::Value& data, const std::string& system,
                 const SocketCmdCallback& callback = {});
    // Answers a request of the server. A serial of 0 is left out.
    void sendRet(const std::string& command, const std::string& data, const std::string& system, int serial);
    void sendRet(const std::string& command, const json::Value& data, const std::string& system, int serial);
    void auth(const std::string& id, const std::string& token, const SocketCmdCallback& callback,
              const json::Value* exdata = nullptr);

    // Says "close", gives the server half a second, and ends the connection. An attempt at one fails at once.
    void closeSocket();
    [[nodiscard]] bool isConnected() const;

private:
    friend class OrbekSocketCmd;

    void tryConnect();
    bool connectTcp();
    bool connectWebSocket();
    bool adoptTransport(std::shared_ptr<BaseSocket> transport);
    bool becomeOpen();
    void becomeClosed();
    void dropTransport();
    void recvMessage(const std::shared_ptr<ODSocket>& socket);
    void aliveUpdate();
    void sendMessage(const std::string& text);
    bool handleFrames();
    void onOpen();
    void onMessage(const std::string& frame);
    void onClose();
    void _onOpen();
    void _onMessage(const std::string& message);
    void _onClose();
    [[nodiscard]] bool awaitsReplies() const;
    std::shared_ptr<OrbekSocketCmd> eraseCmd(const std::string& key);
    void eraseCmd(const OrbekSocketCmd* command);
    [[nodiscard]] bool canClose() const;

    enum class State { Connecting, Open, Closed };

    const std::string m_host;
    const int m_port;
    const SocketOptions m_options;
    Framer m_framer;  // fed by the receiving thread alone

    std::mutex m_sendMutex;      // keeps frames whole
    mutable std::mutex m_mutex;  // guards everything below
    std::condition_variable m_changed;
    State m_state = State::Connecting;
    bool m_hasOpened = false;
    bool m_saidFarewell = false;
    std::shared_ptr<BaseSocket> m_transport;
    Callbacks m_callbacks;
    std::vector<std::shared_ptr<OrbekSocketCmd>> m_pending;  // oldest first
};

}  // namespace orbeksdk31
