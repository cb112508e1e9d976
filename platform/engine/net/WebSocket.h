#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace morva {

// A WebSocket client for "ws://" and "wss://". It has a thread of its own, on which the delegate hears every event.
// A message longer than "websocket.maxMessageBytes" of settings.json ends the connection with an error.
class WebSocket {
public:
    enum class State { Connecting, Open, Closing, Closed };
    enum class ErrorCode { TimeOut, ConnectionFailure };

    struct Data {
        std::string bytes;
        bool isBinary = false;
    };

    // onClose is the last event of every attempt, also of one that never opened. An event may destroy the socket.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void onOpen() = 0;
        virtual void onMessage(const Data& data) = 0;
        virtual void onClose() = 0;
        virtual void onError(ErrorCode code) = 0;
    };

    WebSocket();
    // Closes, and waits for an event that is under way on the socket's thread. No further one is reported.
    ~WebSocket();

    // Starts connecting. False for a URL that is no WebSocket's, and for a second call. The server's certificate is
    // checked against `caFile`, or against the system's authorities when that is empty.
    bool init(Delegate& delegate, const std::string& url, const std::vector<std::string>* protocols = nullptr,
              const std::string& caFile = {});
    // One text message; dropped unless the socket is open. Any thread, like the two below.
    void send(std::string message);
    // Ends the connection after what was sent before.
    void close();
    [[nodiscard]] State getReadyState() const;

    class Session;

private:
    std::shared_ptr<Session> m_session;
    std::thread m_thread;
};

}  // namespace morva
