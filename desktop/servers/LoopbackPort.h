#pragma once

#include <string_view>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace desktop {

// An acceptor on a free port of the loopback address. Throws std::system_error that names the server and the step
// that failed, as a process out of descriptors meets it, whether the socket or the scheduler's own descriptors fail.
[[nodiscard]] boost::asio::ip::tcp::acceptor OpenLoopbackPort(boost::asio::io_context& context,
                                                              std::string_view server);

}  // namespace desktop
