#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace desktop {

// An HTTP server on a free loopback port, with its own thread: a table of routes, and a record of the latest requests
// made. The stand-in services add their routes to one. Safe on any thread.
//
// It keeps within ServerLimits, taking connections as Admission does: a new connection past the cap closes the first
// accepted of those whose request has not come whole, a request that has not come whole within the idle time closes its
// connection, a record keeps no long body. A request's body runs to servers.maxRequestBodyBytes, and one that would
// take what all connections hold past servers.maxHeldBytes, or that the process has no memory for, is refused (503,
// 500).
class HttpServer {
public:
    struct Request {
        std::string method;
        std::string target;                          // path and query, as sent
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;           // in a record, empty when it was longer than ServerLimits::recordedContentBytes
        std::size_t bodyBytes = 0;  // in a record, how long the body was

        [[nodiscard]] std::string Path() const;
        // The decoded value of a field of the query or, failing that, of a form body. Empty when there is none.
        [[nodiscard]] std::string Field(const std::string& name) const;
    };

    enum class Fault {
        None,
        Stall,     // never answers
        Drop,      // closes without answering
        Truncate,  // closes half-way through the body
    };

    struct Response {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        Fault fault = Fault::None;
    };

    // Runs on the server's thread, one at a time, and may call the server.
    using Handler = std::function<Response(const Request&)>;

    HttpServer();
    ~HttpServer();

    // A path ending in "/" also takes everything below it; the longest match wins, and without one the answer is 404.
    // These replace an earlier route.
    void Route(const std::string& path, Handler handler);
    void Answer(const std::string& path, Response response);
    // Queues an answer that the next request for exactly this path gets instead of its route's.
    void AnswerOnce(const std::string& path, Response response);

    // Closes the port and every connection, and waits for a running handler.
    void Stop();

    [[nodiscard]] std::uint16_t Port() const;
    // "http://127.0.0.1:<port>" followed by the path.
    [[nodiscard]] std::string Url(const std::string& path = {}) const;

    // The latest requests, oldest first.
    [[nodiscard]] std::vector<Request> Requests() const;
    [[nodiscard]] std::vector<Request> RequestsTo(const std::string& path) const;
    void ClearRequests();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace desktop
