#include "desktop/servers/LoopbackPort.h"

#include <string>
#include <system_error>

#include <boost/asio/socket_base.hpp>

namespace desktop {
namespace {

[[noreturn]] void Fail(std::string_view server, const char* step, const boost::system::error_code& error) {
    throw std::system_error(error.value(), std::generic_category(),
                            "cannot " + std::string(step) + " a loopback port for the " + std::string(server));
}

}  // namespace

boost::asio::ip::tcp::acceptor OpenLoopbackPort(boost::asio::io_context& context, std::string_view server) {
    using boost::asio::ip::tcp;
    const tcp::endpoint any{boost::asio::ip::address_v4::loopback(), 0};
    const auto fail = [server](const char* step, const boost::system::error_code& error) { Fail(server, step, error); };
    try {
        // The scheduler makes descriptors of its own as the first socket is made, and throws when it cannot.
        tcp::acceptor acceptor{context};
        boost::system::error_code error;
        if (acceptor.open(any.protocol(), error)) {
            fail("open", error);
        }
        if (acceptor.set_option(tcp::acceptor::reuse_address(true), error)) {
            fail("set up", error);
        }
        if (acceptor.bind(any, error)) {
            fail("bind", error);
        }
        if (acceptor.listen(boost::asio::socket_base::max_listen_connections, error)) {
            fail("listen on", error);
        }
        return acceptor;
    } catch (const boost::system::system_error& thrown) {
        Fail(server, "open", thrown.code());
    }
}

}  // namespace desktop
