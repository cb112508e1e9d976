#include "desktop/servers/HttpServer.h"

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

#include "desktop/servers/ServerLimits.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/net/Url.h"

namespace desktop {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;
using boost::system::error_code;

constexpr std::int64_t kDefaultMaxBodyBytes = 64 << 20;
constexpr int kInternalError = 500;
// While no descriptor is free, an accept fails at once.
constexpr std::chrono::milliseconds kAcceptPause{100};

bool IsAtTheDescriptorLimit(const error_code& error) {
    return error == asio::error::no_descriptors || error == boost::system::errc::too_many_files_open_in_system;
}

bool IsOutOfDescriptors(const error_code& error) {
    return IsAtTheDescriptorLimit(error) || error == asio::error::no_buffer_space || error == asio::error::no_memory;
}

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
    Connection(tcp::socket socket, HttpServer::Handler handler)
        : m_socket(std::move(socket)), m_idleTimer(m_socket.get_executor()), m_handler(std::move(handler)) {
        m_parser.body_limit(morva::Settings::number("servers.maxRequestBodyBytes", kDefaultMaxBodyBytes));
    }

    // A request that has not come whole within the idle time closes its connection.
    void Start(std::chrono::milliseconds idle) {
        m_idleTimer.expires_after(idle);
        m_idleTimer.async_wait([self = shared_from_this(), idle](error_code error) {
            if (!error) {
                morva::log("HTTP server: a request did not come whole within %lld ms; its connection closes",
                           static_cast<long long>(idle.count()));
                self->Close();
            }
        });
        http::async_read(m_socket, m_buffer, m_parser, [self = shared_from_this()](error_code error, std::size_t) {
            self->m_idleTimer.cancel();
            self->m_heard.last = std::chrono::steady_clock::now();
            if (!error) {
                self->Respond(Answer(self->m_handler, self->TakeRequest()));
            }
        });
    }

    void Close() {
        error_code ignored;
        m_socket.close(ignored);
    }

    [[nodiscard]] const Hearing& Heard() const { return m_heard; }

private:
    HttpServer::Request TakeRequest() {
        auto& message = m_parser.get();
        HttpServer::Request request{
            std::string(message.method_string()), std::string(message.target()), {}, std::move(message.body())};
        for (const auto& field : message) {
            request.headers[boost::to_lower_copy(std::string(field.name_string()))] = field.value();
        }
        return request;
    }

    void Respond(const HttpServer::Response& response) {
        const auto stayOpen = [self = shared_from_this()](auto...) {};
        if (response.fault == HttpServer::Fault::Stall) {
            m_socket.async_wait(tcp::socket::wait_read, stayOpen);
        } else if (response.fault != HttpServer::Fault::Drop) {
            m_outgoing = Serialize(response);
            asio::async_write(m_socket, asio::buffer(m_outgoing), stayOpen);
        }
    }

    tcp::socket m_socket;
    asio::steady_timer m_idleTimer;
    Hearing m_heard{.accepted = std::chrono::steady_clock::now()};  // of its request
    HttpServer::Handler m_handler;
    boost::beast::flat_buffer m_buffer;
    http::request_parser<http::string_body> m_parser;
    std::string m_outgoing;
};

// Destroying it closes the port and every connection. Past the limit of connections, a new one closes the quietest.
class Listener {
public:
    Listener(HttpServer::Handler handler, const ServerLimits& limits)
        : m_handler(std::move(handler)), m_limits(limits) {
        Accept();
        m_thread = std::jthread([this] { m_context.run(); });
    }

    ~Listener() { m_context.stop(); }

    [[nodiscard]] std::uint16_t Port() const { return m_port; }

private:
    void Accept() {
        m_acceptor.async_accept([this](error_code error, tcp::socket socket) {
            // One close for each connection taken: when the descriptor that a close freed is gone again, it waits.
            if (IsAtTheDescriptorLimit(error) && !m_hasFreedOne && HasAConnectionWaiting(m_acceptor.native_handle()) &&
                FreeADescriptor()) {
                m_hasFreedOne = true;
                Accept();
                return;
            }
            if (IsOutOfDescriptors(error)) {
                morva::log("cannot accept an HTTP connection: %s; it tries again in %lld ms", error.message().c_str(),
                           static_cast<long long>(kAcceptPause.count()));
                m_acceptPause.expires_after(kAcceptPause);
                m_acceptPause.async_wait([this](error_code paused) {
                    if (!paused) {
                        m_hasFreedOne = false;  // another silent one may free a descriptor that this one can take
                        Accept();
                    }
                });
                return;
            }
            if (!error) {
                m_hasFreedOne = false;
                MakeRoom();
                const auto connection = std::make_shared<Connection>(std::move(socket), m_handler);
                connection->Start(m_limits.idle);
                m_open.push_back(connection);
            }
            Accept();
        });
    }

    // Connections end on their own, so the list is swept as it is used.
    std::vector<std::shared_ptr<Connection>> SweptOpen() {
        std::vector<std::shared_ptr<Connection>> open;
        for (const std::weak_ptr<Connection>& connection : m_open) {
            if (auto alive = connection.lock()) {
                open.push_back(std::move(alive));
            }
        }
        m_open.assign(open.begin(), open.end());
        return open;
    }

    std::vector<Hearing> Heard() {
        std::vector<Hearing> heard;
        for (const auto& connection : SweptOpen()) {
            heard.push_back(connection->Heard());
        }
        return heard;
    }

    // One that is being answered goes last.
    void MakeRoom() {
        const std::vector<Hearing> heard = Heard();
        if (const auto quietest = ConnectionToMakeRoom(heard, ConnectionCap(m_limits.connections))) {
            Close(*quietest, morva::formatText("HTTP server: %zu connections are open, the limit; the quietest closes",
                                               heard.size()));
        }
    }

    // False when every connection has sent its request.
    bool FreeADescriptor() {
        const auto silent = SilentConnectionToFreeADescriptor(Heard());
        if (silent) {
            Close(*silent,
                  "HTTP server: no descriptor is free for a new connection; one that has sent no whole message closes");
        }
        return silent.has_value();
    }

    // Of the swept list.
    void Close(std::size_t index, const std::string& line) {
        m_closes.Closed(std::chrono::steady_clock::now(), line);
        if (const std::optional<SteadyTime> burstOver = m_closes.Due()) {
            m_burstTimer.expires_at(*burstOver);
            m_burstTimer.async_wait([this](error_code cancelled) {
                if (!cancelled) {
                    m_closes.Finish(std::chrono::steady_clock::now());
                }
            });
        }
        if (const auto connection = m_open[index].lock()) {
            connection->Close();
        }
        m_open.erase(m_open.begin() + static_cast<std::ptrdiff_t>(index));
    }

    HttpServer::Handler m_handler;
    const ServerLimits m_limits;
    const RunningServer m_running;
    std::vector<std::weak_ptr<Connection>> m_open;
    bool m_hasFreedOne = false;
    ClosesToMakeRoom m_closes{"HTTP server"};
    asio::io_context m_context;
    tcp::acceptor m_acceptor{m_context, {asio::ip::address_v4::loopback(), 0}};
    std::uint16_t m_port = m_acceptor.local_endpoint().port();
    asio::steady_timer m_acceptPause{m_context};
    asio::steady_timer m_burstTimer{m_context};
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
