// The accepting of the stand-in servers built on Asio.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "desktop/servers/ServerLimits.h"

namespace desktop {

// Takes the connections of one server within its limits, as Admission decides, until the acceptor closes. On the
// server's thread, which runs the acceptor's context.
class AcceptLoop {
public:
    // What the loop asks of its server.
    struct Connections {
        std::function<std::vector<Hearing>()> heard;  // of the open connections, in their order
        Admission::Close close;
        std::function<void(boost::asio::ip::tcp::socket)> serve;  // a new connection, which is open from then on
    };

    AcceptLoop(boost::asio::ip::tcp::acceptor& acceptor, std::string server, const ServerLimits& limits,
               Connections connections);

    void Start() { Accept(); }

private:
    void Accept();
    void Accepted(const boost::system::error_code& error, boost::asio::ip::tcp::socket socket);
    // Wakes the loop when the pause or the burst of closes is over.
    void AwaitDue();

    boost::asio::ip::tcp::acceptor& m_acceptor;
    Admission m_admission;
    Connections m_connections;
    bool m_isPaused = false;
    boost::asio::steady_timer m_timer;
};

// Runs the context until it stops. An exception that leaves a handler, as an allocation that fails in a connection's
// read, ends that connection, whose handler it was, and not the thread: `server` names it in the line.
void RunUntilStopped(boost::asio::io_context& context, const std::string& server);

}  // namespace desktop
