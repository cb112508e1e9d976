#include "platform/engine/net/WebSocket.h"

#include <atomic>
#include <deque>
#include <future>
#include <optional>
#include <string_view>

#include <boost/algorithm/string/join.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace morva {

namespace asio = boost::asio;
namespace beast = boost::beast;

// What the socket shares with its thread, which may outlive it.
class WebSocket::Session {
public:
    virtual ~Session() = default;

    // These run on the socket's thread.
    virtual void connect() = 0;
    virtual void send(std::string message) = 0;
    virtual void close() = 0;

    // Declared in the base, so it outlives the resolver, timer and stream of the derived class,
    // which refer to it.
    asio::io_context context;
    // Atomic because the socket's destructor may clear it on another thread while an event is
    // being reported.
    std::atomic<Delegate*> delegate = nullptr;
    std::atomic<State> state = State::Connecting;
};

namespace {

using State = WebSocket::State;
using Error = beast::error_code;
using SecureStream = beast::ssl_stream<beast::tcp_stream>;

// Spans the TCP connect, TLS and the upgrade together; the name lookup comes before it.
constexpr std::chrono::seconds kConnectLimit{30};
constexpr std::chrono::seconds kCloseLimit{1};
// A longer message closes the connection.
constexpr char kMessageLimitSetting[] = "websocket.maxMessageBytes";
constexpr std::int64_t kDefaultMessageLimit = std::int64_t{16} << 20;

struct Target {
    bool secure = false;
    std::string authority;
    std::string host;
    std::string port;
    std::string path;
    std::string protocols;
};

// After the scheme, "h:9000/c" splits into host "h", port "9000" and path "/c"; "h" alone gets
// path "/" and port 443 or 80. Blanks and control characters are refused, because authority and
// path become part of the upgrade request.
std::optional<Target> parseUrl(std::string_view url) {
    constexpr std::string_view kSeparator = "://";
    Target target{.secure = url.starts_with("wss://")};
    const bool hasControl = std::ranges::any_of(url, [](char character) { return character <= ' '; });
    if (hasControl || (!target.secure && !url.starts_with("ws://"))) {
        return std::nullopt;
    }
    url.remove_prefix(url.find(kSeparator) + kSeparator.size());
    const std::size_t slash = url.find('/');
    target.authority = url.substr(0, slash);
    target.path = slash == std::string_view::npos ? "/" : url.substr(slash);
    const std::size_t colon = target.authority.find(':');
    target.host = target.authority.substr(0, colon);
    const char* defaultPort = target.secure ? "443" : "80";
    target.port = colon == std::string::npos ? defaultPort : target.authority.substr(colon + 1);
    return target.host.empty() ? std::nullopt : std::optional(target);
}

// Handlers refer to the session plainly: its thread holds it until the last of them has run.
template <typename Transport>
class StreamSession final : public WebSocket::Session {
public:
    StreamSession(Target target, std::string caFile) : m_target(std::move(target)), m_caFile(std::move(caFile)) {}

    // Runs ahead of the context, so m_stream exists when the first posted send or close is
    // handled.
    void connect() override {
        if (const Error error = makeStream()) {
            return finish(error);
        }
        m_resolver.async_resolve(m_target.host, m_target.port, [this](Error error, const auto& endpoints) {
            if (goesOn(error)) {
                tcp().expires_after(kConnectLimit);
                tcp().async_connect(endpoints, [this](Error connectError, const auto&) { onConnected(connectError); });
            }
        });
    }

    void send(std::string message) override {
        // Judged when the posted call runs: a message whose turn comes before the upgrade is done
        // is dropped, not queued.
        if (state != State::Open) {
            return;
        }
        m_outbox.push_back(std::move(message));
        // With more than one in the queue a write is under way, and its handler will take this
        // one; the stream allows one write at a time.
        if (m_outbox.size() == 1) {
            writeNext();
        }
    }

    void close() override {
        if (state == State::Connecting) {
            finish({});
        } else if (state == State::Open) {
            state = State::Closing;
            // The limit covers both the messages still queued and the closing handshake; what is
            // unsent by then is lost.
            m_closeTimer.expires_after(kCloseLimit);
            m_closeTimer.async_wait([this](Error) { finish({}); });
            if (m_outbox.empty()) {
                writeNext();
            }
        }
    }

private:
    static constexpr bool kSecure = std::is_same_v<Transport, SecureStream>;

    beast::tcp_stream& tcp() { return beast::get_lowest_layer(*m_stream); }

    Error makeStream() {
        Error error;
        if constexpr (kSecure) {
            asio::ssl::context tls(asio::ssl::context::tls_client);
            if (m_caFile.empty()) {
                tls.set_default_verify_paths(error);
            } else {
                tls.load_verify_file(m_caFile, error);
            }
            tls.set_verify_mode(asio::ssl::verify_peer);
            // The OpenSSL session holds its own reference to the context, so the local `tls` may
            // go when this function returns.
            SecureStream& stream = m_stream.emplace(context, tls).next_layer();
            stream.set_verify_callback(asio::ssl::host_name_verification(m_target.host));
            SSL_set_tlsext_host_name(stream.native_handle(), m_target.host.c_str());
        } else {
            m_stream.emplace(context);
        }
        return error;
    }

    void onConnected(Error error) {
        if (!goesOn(error)) {
            return;
        }
        if constexpr (kSecure) {
            m_stream->next_layer().async_handshake(asio::ssl::stream_base::client, [this](Error tlsError) {
                if (goesOn(tlsError)) {
                    upgrade();
                }
            });
        } else {
            upgrade();
        }
    }

    void upgrade() {
        m_stream->read_message_max(static_cast<std::size_t>(
            Settings::number(kMessageLimitSetting, kDefaultMessageLimit, Settings::kMostHeldBytes)));
        m_stream->set_option(beast::websocket::stream_base::decorator([this](beast::websocket::request_type& request) {
            if (!m_target.protocols.empty()) {
                request.set(beast::http::field::sec_websocket_protocol, m_target.protocols);
            }
        }));
        m_stream->async_handshake(m_target.authority, m_target.path, [this](Error error) {
            if (goesOn(error)) {
                // Without this the connect deadline would also cut off the open connection.
                tcp().expires_never();
                state = State::Open;
                report(&WebSocket::Delegate::onOpen);
                readNext();
            }
        });
    }

    // Goes on while the state is Closing, so messages can still be reported after close. The
    // peer's own close arrives here as an error and leads to finish.
    void readNext() {
        m_stream->async_read(m_inbox, [this](Error error, std::size_t size) {
            if (goesOn(error)) {
                const WebSocket::Data data{beast::buffers_to_string(m_inbox.data()), m_stream->got_binary()};
                m_inbox.consume(size);
                report(&WebSocket::Delegate::onMessage, data);
                readNext();
            }
        });
    }

    void writeNext() {
        if (!m_outbox.empty()) {
            m_stream->async_write(asio::buffer(m_outbox.front()), [this](Error error, std::size_t) {
                if (goesOn(error)) {
                    m_outbox.pop_front();
                    writeNext();
                }
            });
        } else if (state == State::Closing) {
            m_stream->async_close(beast::websocket::close_code::normal, [this](Error) { finish({}); });
        }
    }

    // Can be false without an error: a handler may have been queued with success before finish
    // ran, and must not go on with the closed stream.
    bool goesOn(Error error) {
        if (error) {
            finish(error);
        }
        return state != State::Closed;
    }

    // The exchange lets the first caller through; later ones return at once, such as the handlers
    // that the cancels below end with an error. The state is Closed before any event is reported.
    // onError is for failures: a close from either side, or an error while Closing, gives onClose
    // alone.
    void finish(Error error) {
        const State previous = state.exchange(State::Closed);
        if (previous == State::Closed) {
            return;
        }
        m_resolver.cancel();
        m_closeTimer.cancel();
        tcp().close();
        if (error && error != beast::websocket::error::closed && previous != State::Closing) {
            log("WebSocket to %s failed: %s", m_target.authority.c_str(), error.message().c_str());
            using enum WebSocket::ErrorCode;
            report(&WebSocket::Delegate::onError, error == beast::error::timeout ? TimeOut : ConnectionFailure);
        }
        report(&WebSocket::Delegate::onClose);
    }

    template <typename Event, typename... Arguments>
    void report(Event event, const Arguments&... arguments) {
        // Read anew for each event: if onError destroys the socket, onClose finds null here.
        if (WebSocket::Delegate* listener = delegate) {
            (listener->*event)(arguments...);
        }
    }

    const Target m_target;
    const std::string m_caFile;
    asio::ip::tcp::resolver m_resolver{context};
    asio::steady_timer m_closeTimer{context};
    // Empty until connect, since a secure stream needs its TLS context first. The `false` leaves
    // out message compression.
    std::optional<beast::websocket::stream<Transport, false>> m_stream;
    beast::flat_buffer m_inbox;
    // A deque, because push_back leaves the string in place that a write is still reading.
    std::deque<std::string> m_outbox;  // the first is being written
};

}  // namespace

WebSocket::WebSocket() = default;

// The delegate is cleared first, so closing reports nothing more. When an event destroys the
// socket, this runs on the socket's own thread, which cannot join itself; it is detached, and its
// lambda keeps the session alive until run returns.
WebSocket::~WebSocket() {
    if (!m_session) {
        return;
    }
    m_session->delegate = nullptr;
    close();
    if (m_thread.get_id() == std::this_thread::get_id()) {
        m_thread.detach();
    } else {
        m_thread.join();
    }
}

bool WebSocket::init(Delegate& delegate, const std::string& url, const std::vector<std::string>* protocols,
                     const std::string& caFile) {
    std::optional<Target> target = parseUrl(url);
    // m_session is never reset, so a socket serves for one connection, even after that has closed.
    if (m_session || !target) {
        return false;
    }
    if (protocols) {
        target->protocols = boost::join(*protocols, ", ");
    }
    if (target->secure) {
        m_session = std::make_shared<StreamSession<SecureStream>>(*target, caFile);
    } else {
        m_session = std::make_shared<StreamSession<beast::tcp_stream>>(*target, caFile);
    }
    m_session->delegate = &delegate;
    // An event may destroy this socket, so the first must wait until the thread has been stored.
    std::promise<void> stored;
    m_thread = std::thread([session = m_session, ready = stored.get_future()] {
        ready.wait();
        session->connect();
        session->context.run();
    });
    stored.set_value();
    return true;
}

// A plain pointer is enough, since the handler sits in the session's own context. A shared_ptr in
// a handler posted after run has returned would keep the session alive for good.
void WebSocket::send(std::string message) {
    if (Session* session = m_session.get()) {
        asio::post(session->context,
                   [session, text = std::move(message)]() mutable { session->send(std::move(text)); });
    }
}

void WebSocket::close() {
    if (Session* session = m_session.get()) {
        asio::post(session->context, [session] { session->close(); });
    }
}

WebSocket::State WebSocket::getReadyState() const {
    return m_session ? m_session->state.load() : State::Closed;
}

}  // namespace morva
