// HTTP as any client on loopback can speak it, for tests of what a server takes.
#pragma once

#include <cstdint>
#include <string>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

namespace test {

struct RawReply {
    int status = 0;
    std::string body;
    std::string setCookie;  // the header's value, if any
};

// One request over a socket of its own; the target is sent as it stands.
inline RawReply SendHttp(std::uint16_t port, const std::string& method, const std::string& target,
                         const std::string& body = {}, const std::string& cookie = {}) {
    namespace http = boost::beast::http;
    boost::asio::io_context context;
    boost::asio::ip::tcp::socket socket(context);
    socket.connect({boost::asio::ip::address_v4::loopback(), port});
    http::request<http::string_body> request(http::string_to_verb(method), target, 11, body);
    request.set(http::field::content_type, "application/x-www-form-urlencoded");
    if (!cookie.empty()) {
        request.set(http::field::cookie, cookie);
    }
    request.prepare_payload();
    http::write(socket, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    return {static_cast<int>(response.result_int()), response.body(), std::string(response[http::field::set_cookie])};
}

}  // namespace test
