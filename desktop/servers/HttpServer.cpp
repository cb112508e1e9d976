#include "desktop/servers/HttpServer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include "desktop/servers/AcceptLoop.h"
#include "desktop/servers/LoopbackPort.h"
#include "desktop/servers/ServerLimits.h"
#include "platform/engine/Log.h"
#include "platform/engine/net/Url.h"

namespace desktop {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;
using boost::system::error_code;

constexpr int kInternalError = 500;
constexpr int kUnavailable = 503;
// How long a refused request may go on sending, unread, so that its client reads the answer before the close.
constexpr std::chrono::seconds kLinger{1};
constexpr std::size_t kDrainBytes = 4096;

const HttpServer::Response kOutOfMemory{.status = kInternalError, .body = "the server has no memory for this request"};

// What a server keeps of a request that it has answered: a long body is left out.
HttpServer::Request RecordOf(const HttpServer::Request& request, std::size_t mostBodyBytes) {
    return {request.method, request.target, request.headers, RecordedContent(request.body, mostBodyBytes),
            request.body.size()};
}

std::optional<std::string> FindField(const std::string& fields, const std::string& name) {
    std::istringstream stream(fields);
    for (std::string field; std::getline(stream, field, '&');) {
        if (field.starts_with(name + '=')) {
            return morva::percentDecode(field.substr(name.size() + 1));
        }
    }
    return std::nullopt;
}

std::string Serialize(const HttpServer::Response& response) {
    http::response<http::string_body> message(http::status::ok, 11, response.body);
    message.result(response.status);
    for (const auto& [name, value] : response.headers) {
        message.insert(name, value);
    }
    message.keep_alive(false);
    message.content_length(response.body.size());
    std::string bytes = (std::ostringstream() << message).str();
    if (response.fault == HttpServer::Fault::Truncate) {
        bytes.resize(bytes.size() - (response.body.size() + 1) / 2);
    }
    return bytes;
}

// A request's body as it comes: it grows with what came, never past its declared length, so that what a connection
// holds is what its client sent. An allocation that fails fails the request (errc::not_enough_memory), not the
// server.
struct ArrivingBody {
    using value_type = std::string;

    static std::uint64_t size(const value_type& body) { return body.size(); }

    class reader {
    public:
        template <bool isRequest, class Fields>
        reader(http::header<isRequest, Fields>& /*header*/, value_type& body) : m_body(body) {}

        void init(const boost::optional<std::uint64_t>& length, error_code& error) {
            m_declared = length;
            error = {};
        }

        template <class Buffers>
        std::size_t put(const Buffers& buffers, error_code& error) {
            const std::size_t extra = asio::buffer_size(buffers);
            const std::size_t size = m_body.size();
            if (extra > m_body.max_size() - size) {
                error = http::error::buffer_overflow;
                return 0;
            }
            try {
                if (size + extra > m_body.capacity()) {
                    std::uint64_t grown = std::max<std::uint64_t>(size + extra, std::uint64_t{2} * m_body.capacity());
                    if (m_declared) {
                        grown = std::min(grown, std::max<std::uint64_t>(*m_declared, size + extra));
                    }
                    m_body.reserve(static_cast<std::size_t>(grown));
                }
                m_body.resize(size + extra);
            } catch (const std::bad_alloc&) {
                error = make_error_code(boost::system::errc::not_enough_memory);
                return 0;
            }
            asio::buffer_copy(asio::buffer(m_body.data() + size, extra), buffers);
            error = {};
            return extra;
        }

        void finish(error_code& error) { error = {}; }

    private:
        value_type& m_body;
        boost::optional<std::uint64_t> m_declared;
    };
};

// A handler's failure is the request's, never the server's.
HttpServer::Response Answer(const HttpServer::Handler& handler, const HttpServer::Request& request) {
    try {
        return handler(request);
    } catch (const std::exception& failure) {
        morva::log("cannot answer %s %s: %s", request.method.c_str(), request.Path().c_str(), failure.what());
        return {.status = kInternalError, .body = "the server failed to answer this request"};
    }
}

// One request and its answer. It lives, and its socket stays open, while an operation of its own is pending.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, HttpServer::Handler handler, const ServerLimits& limits, HeldBytes& held)
        : m_socket(std::move(socket)),
          m_idleTimer(m_socket.get_executor()),
          m_handler(std::move(handler)),
          m_held(held),
          m_idle(limits.idle) {
        m_parser.body_limit(limits.requestBodyBytes);
    }

    // A request that has not come whole within the idle time closes its connection.
    void Start() {
        AwaitIdle("a request did not come whole");
        http::async_read_header(m_socket, m_buffer, m_parser,
                                [self = shared_from_this()](error_code error, std::size_t) { self->OnHeader(error); });
    }

    // Its memory, and its part of what the server holds, go once no operation of its own is pending.
    void Close() {
        error_code ignored;
        m_socket.close(ignored);
        m_idleTimer.cancel();
    }

    [[nodiscard]] const Hearing& Heard() const { return m_heard; }

private:
    // The connection closes once its time is up; the timer keeps it no longer than its operations do, so that one
    // whose operation failed on an exception ends then.
    void AwaitIdle(const char* what) {
        m_idleTimer.expires_after(m_idle);
        m_idleTimer.async_wait([weak = weak_from_this(), what, idle = m_idle](error_code error) {
            const auto self = weak.lock();
            if (!error && self) {
                morva::log("HTTP server: %s within %lld ms; its connection closes", what,
                           static_cast<long long>(idle.count()));
                self->Close();
            }
        });
    }

    // What a declared length needs is held as its bytes come; a length past the limit of a request has failed the
    // read of the header.
    void OnHeader(error_code error) {
        if (error) {
            return Close();
        }
        if (Hold(m_parser.get().body().capacity())) {
            ReadBody();
        }
    }

    void ReadBody() {
        if (m_parser.is_done()) {
            return OnRequest();
        }
        http::async_read_some(m_socket, m_buffer, m_parser, [self = shared_from_this()](error_code error, std::size_t) {
            if (error == boost::system::errc::not_enough_memory) {
                morva::log("cannot take an HTTP request of %zu bytes so far: no memory is left for it",
                           self->m_parser.get().body().size());
                return self->Refuse(kOutOfMemory);
            }
            if (error) {
                return self->Close();
            }
            if (self->Hold(self->m_parser.get().body().capacity())) {
                self->ReadBody();
            }
        });
    }

    // False, with the request refused, when the server's connections hold too much to take `bodyBytes`.
    bool Hold(std::size_t bodyBytes) {
        const std::size_t bytes = bodyBytes + m_buffer.capacity();
        if (bytes <= m_part.Bytes() || m_part.Resize(bytes)) {
            return true;
        }
        morva::log(
            "HTTP server: its connections hold %zu bytes of requests, and one of %zu more would pass the limit "
            "of servers.maxHeldBytes; it is refused",
            m_held.Held(), bytes);
        Refuse({.status = kUnavailable, .body = "the server holds too many requests just now"});
        return false;
    }

    void OnRequest() {
        m_idleTimer.cancel();
        m_heard.last = std::chrono::steady_clock::now();
        m_heard.signedIn = true;
        HttpServer::Response response;
        try {
            response = Answer(m_handler, TakeRequest());
            m_outgoing = Serialize(response);
        } catch (const std::bad_alloc&) {
            morva::log("cannot answer an HTTP request: no memory is left for it");
            response = kOutOfMemory;
            m_outgoing = Serialize(response);
        }
        std::string().swap(m_parser.get().body());
        m_buffer = {};
        (void)m_part.Resize(0);
        // Until its client has taken it, a reply is held as a request is.
        if (!m_part.Resize(m_outgoing.size())) {
            morva::log(
                "HTTP server: its connections hold %zu bytes, and a reply of %zu more would pass the limit of "
                "servers.maxHeldBytes; it is refused",
                m_held.Held(), m_outgoing.size());
            return Refuse({.status = kUnavailable, .body = "the server holds too many replies just now"});
        }
        Respond(response.fault);
    }

    // The body held no more: what still comes is read and dropped, for a while, so that the client reads the answer.
    void Refuse(const HttpServer::Response& response) {
        m_idleTimer.cancel();
        std::string().swap(m_parser.get().body());
        m_buffer = {};
        (void)m_part.Resize(0);
        m_outgoing = Serialize(response);
        asio::async_write(m_socket, asio::buffer(m_outgoing),
                          [self = shared_from_this()](error_code error, std::size_t) {
                              if (error) {
                                  return self->Close();
                              }
                              self->m_socket.shutdown(tcp::socket::shutdown_send, error);
                              self->m_idleTimer.expires_after(kLinger);
                              self->m_idleTimer.async_wait([self](error_code cancelled) {
                                  if (!cancelled) {
                                      self->Close();
                                  }
                              });
                              self->Drain();
                          });
    }

    void Drain() {
        m_socket.async_read_some(asio::buffer(m_drained), [self = shared_from_this()](error_code error, std::size_t) {
            if (error) {
                self->m_idleTimer.cancel();
            } else {
                self->Drain();
            }
        });
    }

    HttpServer::Request TakeRequest() {
        auto& message = m_parser.get();
        HttpServer::Request request{
            std::string(message.method_string()), std::string(message.target()), {}, std::move(message.body())};
        for (const auto& field : message) {
            request.headers[boost::to_lower_copy(std::string(field.name_string()))] = field.value();
        }
        return request;
    }

    void Respond(HttpServer::Fault fault) {
        const auto stayOpen = [self = shared_from_this()](auto...) {};
        if (fault == HttpServer::Fault::Stall) {
            m_socket.async_wait(tcp::socket::wait_read, stayOpen);
        } else if (fault != HttpServer::Fault::Drop) {
            // A reply that its client has not taken within the idle time closes its connection.
            AwaitIdle("a reply was not taken");
            asio::async_write(m_socket, asio::buffer(m_outgoing), [self = shared_from_this()](error_code, std::size_t) {
                self->m_idleTimer.cancel();
                std::string().swap(self->m_outgoing);
                (void)self->m_part.Resize(0);
            });
        }
    }

    tcp::socket m_socket;
    asio::steady_timer m_idleTimer;
    Hearing m_heard{.accepted = std::chrono::steady_clock::now()};  // of its request
    HttpServer::Handler m_handler;
    HeldBytes& m_held;
    std::chrono::milliseconds m_idle;
    HeldBytes::Part m_part{m_held};  // of the body and the buffer, then of the reply
    boost::beast::flat_buffer m_buffer;
    http::request_parser<ArrivingBody> m_parser;
    std::string m_outgoing;
    std::array<char, kDrainBytes> m_drained{};
};

// Destroying it closes the port and every connection.
class Listener {
public:
    Listener(HttpServer::Handler handler, const ServerLimits& limits)
        : m_handler(std::move(handler)), m_limits(limits) {
        m_accepting.Start();
        m_thread = std::jthread([this] { RunUntilStopped(m_context, "HTTP server"); });
    }

    ~Listener() { m_context.stop(); }

    [[nodiscard]] std::uint16_t Port() const { return m_port; }

private:
    // Connections end on their own, so the list is swept as it is used.
    std::vector<Hearing> Heard() {
        std::vector<Hearing> heard;
        std::erase_if(m_open, [&](const std::weak_ptr<Connection>& connection) {
            const auto alive = connection.lock();
            if (alive) {
                heard.push_back(alive->Heard());
            }
            return !alive;
        });
        return heard;
    }

    // Of the swept list.
    void Close(std::size_t index) {
        if (const auto connection = m_open[index].lock()) {
            connection->Close();
        }
        m_open.erase(m_open.begin() + static_cast<std::ptrdiff_t>(index));
    }

    void Serve(tcp::socket socket) {
        const auto connection = std::make_shared<Connection>(std::move(socket), m_handler, m_limits, m_held);
        connection->Start();
        m_open.push_back(connection);
    }

    // Its clients do not sign in: every one that has not sent its whole request may take the cap.
    static ServerLimits WithoutSignIn(ServerLimits limits) {
        limits.unsignedPercent = kWholePercent;
        return limits;
    }

    HttpServer::Handler m_handler;
    const ServerLimits m_limits;
    const RunningServer m_running;
    std::vector<std::weak_ptr<Connection>> m_open;
    HeldBytes m_held{m_limits.heldBytes, kWholePercent};
    asio::io_context m_context;
    tcp::acceptor m_acceptor = OpenLoopbackPort(m_context, "HTTP server");
    std::uint16_t m_port = m_acceptor.local_endpoint().port();
    AcceptLoop m_accepting{m_acceptor,
                           morva::formatText("HTTP server on port %u", unsigned{m_port}),
                           WithoutSignIn(m_limits),
                           {.heard = [this] { return Heard(); },
                            .close = [this](std::size_t index) { Close(index); },
                            .serve = [this](tcp::socket socket) { Serve(std::move(socket)); }}};
    std::jthread m_thread;
};

}  // namespace

struct HttpServer::State {
    Handler RecordAndRoute(const Request& request) {
        const std::lock_guard lock(mutex);
        requests.Add(RecordOf(request, limits.recordedContentBytes));

        const std::string path = request.Path();
        if (const auto once = queuedAnswers.lower_bound(path); once != queuedAnswers.end() && once->first == path) {
            return Always(queuedAnswers.extract(once).mapped());
        }
        for (auto route = routes.rbegin(); route != routes.rend(); ++route) {
            if (route->first == path || (route->first.ends_with('/') && path.starts_with(route->first))) {
                return route->second;
            }
        }
        return Always({.status = 404, .body = "not found"});
    }

    static Handler Always(Response response) {
        return [response = std::move(response)](const Request&) { return response; };
    }

    std::mutex mutex;
    std::map<std::string, Handler> routes;
    std::multimap<std::string, Response> queuedAnswers;
    const ServerLimits limits = ServerLimits::Read();
    RecentRecords<Request> requests{limits.records};
    std::optional<Listener> listener{
        std::in_place, [this](const Request& request) { return RecordAndRoute(request)(request); }, limits};
    const std::uint16_t port = listener->Port();
};

std::string HttpServer::Request::Path() const {
    return target.substr(0, target.find('?'));
}

std::string HttpServer::Request::Field(const std::string& name) const {
    const auto inQuery = FindField(target.substr(target.find('?') + 1), name);
    return inQuery ? *inQuery : FindField(body, name).value_or("");
}

HttpServer::HttpServer() : m_state(std::make_unique<State>()) {}

HttpServer::~HttpServer() {
    Stop();
}

void HttpServer::Route(const std::string& path, Handler handler) {
    const std::lock_guard lock(m_state->mutex);
    m_state->routes[path] = std::move(handler);
}

void HttpServer::Answer(const std::string& path, Response response) {
    Route(path, State::Always(std::move(response)));
}

void HttpServer::AnswerOnce(const std::string& path, Response response) {
    const std::lock_guard lock(m_state->mutex);
    m_state->queuedAnswers.emplace(path, std::move(response));
}

void HttpServer::Stop() {
    m_state->listener.reset();
}

std::uint16_t HttpServer::Port() const {
    return m_state->port;
}

std::string HttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(Port()) + path;
}

std::vector<HttpServer::Request> HttpServer::Requests() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->requests.All();
}

std::vector<HttpServer::Request> HttpServer::RequestsTo(const std::string& path) const {
    std::vector<Request> requests = Requests();
    std::erase_if(requests, [&](const Request& request) { return request.Path() != path; });
    return requests;
}

void HttpServer::ClearRequests() {
    const std::lock_guard lock(m_state->mutex);
    m_state->requests.Clear();
}

}  // namespace desktop
