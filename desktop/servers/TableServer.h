#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/Json.h"

namespace desktop {

// A game-table server on a loopback port, over TCP or WebSocket. It accepts any "auth", hangs up on "close", and leaves
// every other command to On(). Handlers and timers run one at a time on the server's thread; operations are safe on
// any.
//
// It keeps within ServerLimits, taking connections as Admission does: a new connection past the cap closes the first
// accepted of those whose "auth" has not been accepted, and a connection closes once its client has sent no frame for
// the idle time, has left too many bytes unread, or would take what the unframed bytes of all hold past
// servers.maxHeldBytes.
class TableServer {
public:
    struct Options {
        bool lengthHeader = false;  // four digits before each text, in place of Base64 and a NUL
        bool webSocket = false;
    };

    // How the bytes of a connection go astray.
    struct Delivery {
        std::size_t splitSize = 0;           // above 0: written in pieces (or WebSocket messages) of this size
        std::size_t mergeCount = 1;          // frames are held back until this many can be written together
        std::chrono::milliseconds delay{0};  // before each write
        bool drop = false;
    };

    // One client's connection. It may be kept while the server lives; once it has ended, sending does nothing.
    class Peer {
    public:
        virtual ~Peer() = default;
        virtual void Send(std::string text) = 0;
        virtual void SendBytes(std::string bytes) = 0;
        // After everything that was sent before.
        virtual void HangUp() = 0;

        // {"sys", "cmd", "data"}, where `data` is JSON text.
        void Push(std::string_view system, std::string_view command, std::string_view data);
    };

    struct Command {
        std::shared_ptr<Peer> peer;
        std::string system;
        std::string name;
        const json::Value& data;
        const json::Value& envelope;

        // {"ret", "sys", "sn", "data"}, where `data` is JSON text; "sys" and "sn" as far as the command had them.
        void Reply(std::string_view replyData) const;
    };

    using Handler = std::function<void(const Command&)>;
    using PeerHandler = std::function<void(const std::shared_ptr<Peer>&)>;

    TableServer();
    explicit TableServer(Options options);
    ~TableServer();

    // Closes the port and every connection, and waits for a running handler. Not from a handler.
    void Stop();

    [[nodiscard]] std::uint16_t Port() const;
    // "127.0.0.1:port", as a "url" of the command server gives it.
    [[nodiscard]] std::string Address() const;

    // Replaces the handler of that command, whatever its "sys". With an empty one, the command goes unanswered.
    void On(const std::string& command, Handler handler);
    // Answers that command with fixed JSON data.
    void Answer(const std::string& command, std::string data);
    void OnDisconnect(PeerHandler handler);
    // Runs `task` on the server's thread after `delay` of real time, unless the server is gone by then.
    void After(std::chrono::milliseconds delay, std::function<void()> task);
    // Holds for what is sent from now on.
    void SetDelivery(const Delivery& delivery);

    // The open connections, oldest first.
    [[nodiscard]] std::vector<std::shared_ptr<Peer>> Peers() const;
    // The latest texts received, and the bytes that carried them.
    [[nodiscard]] std::vector<std::string> Received() const;
    [[nodiscard]] std::string ReceivedBytes() const;
    // The texts whose "cmd" is `command`.
    [[nodiscard]] std::vector<std::string> Received(std::string_view command) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace desktop
