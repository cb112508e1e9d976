#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "Brel2/Legacy/Connector.h"
#include "Brel2/Legacy/Types.h"
#include "desktop/servers/ServerLimits.h"

namespace desktop {

// The server's side of the platform's transport, on a free loopback port with a thread of its own. It checks the
// greeting and answers keep-alives; the rest is its subclass's. Public operations are safe on any thread.
//
// It keeps within ServerLimits, taking connections as Admission does: a new connection past the cap closes the first
// accepted that has not signed in (Peer::SignIn), and a connection closes once its client has sent no frame for the
// idle time or has left too many bytes of replies unread.
class FrameServer {
public:
    enum class Fault {
        None,
        HangUp,  // closes every new connection
        Stall,   // answers nothing, not even keep-alives
    };

    // Holds from now on.
    void SetFault(Fault fault);
    // Closes every connection without a word.
    void DropConnections();
    // Writes these bytes, unframed, to every connection.
    void SendBytes(std::string_view bytes);
    // Closes the port and every connection. Not from a handler.
    void Stop();

    [[nodiscard]] std::uint16_t Port() const { return m_port; }
    [[nodiscard]] std::size_t ConnectionCount() const;

protected:
    struct Peer {
        BrelLegacy::Connector connector;
        std::uint64_t id = 0;
        bool closing = false;
        Hearing heard{};  // of a frame

        // The client has said who it is and was let in: it is never closed to make room for another, while it is
        // among the few latest of that player's.
        void SignIn(std::string player) {
            heard.signedIn = true;
            heard.player = std::move(player);
        }
        void Send(std::uint8_t type, std::string_view content);
        void SendReady();
        // These close the connection behind what was sent.
        void Deny(std::uint32_t reason);
        void LogOut();
    };

    // Holds the server's state still. On release it wakes the thread, which writes what was sent meanwhile.
    class Lock {
    public:
        explicit Lock(const FrameServer& server);
        ~Lock();

    private:
        const FrameServer& m_server;
    };

    // A subclass calls Start last in its constructor and Stop first in its destructor.
    explicit FrameServer(BrelLegacy::TlsContext tls = {});
    virtual ~FrameServer();
    void Start();

    // On the server's thread, under the lock. A Kelmar::Exception closes the connection.
    virtual void OnGreeting(Peer&) {}
    virtual void OnCommand(Peer& peer, std::uint8_t type, std::string_view content) = 0;
    virtual void OnClosed(Peer&) {}

private:
    enum class Ending { None, Closed, Idle, Unread };

    void Run(const std::stop_token& stop);
    void WaitForWork() const;
    // In milliseconds, for poll: until the next connection falls idle or accepting resumes; -1 for no end.
    [[nodiscard]] int WaitLimit(SteadyTime now) const;
    void Accept();
    [[nodiscard]] std::vector<Hearing> Heard() const;
    void CloseToMakeRoom(std::size_t index);
    void Serve(Peer& peer);
    [[nodiscard]] Ending EndingOf(const Peer& peer, SteadyTime now) const;
    void HandleStatus(Peer& peer, const BrelLegacy::Frame& frame);
    void Wake() const;

    mutable std::recursive_mutex m_mutex;
    const ServerLimits m_limits = ServerLimits::Read();
    const RunningServer m_running;
    const BrelLegacy::TlsContext m_tls;
    BrelLegacy::Descriptor m_listener;
    BrelLegacy::Descriptor m_wakeUp;
    std::uint16_t m_port = 0;
    Fault m_fault = Fault::None;
    Admission m_admission{{}, m_limits};  // named once the port is known
    std::uint64_t m_lastId = 0;
    std::vector<std::unique_ptr<Peer>> m_peers;
    std::jthread m_thread;
};

}  // namespace desktop
