#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace morva {

struct HttpResponse;

// Filled by its sender, and not changed once it has been sent.
struct HttpRequest {
    enum class Type { Get = 0, Post = 1, Put = 2, Delete = 3 };

    Type type = Type::Get;
    std::string url;
    std::string tag;
    std::vector<std::string> headers;  // whole lines
    std::string body;
    std::function<void(const HttpResponse&)> onResponse;
    // Of the whole exchange; zero for the client's overall limit, "http.requestLimitMs" in settings.json.
    std::chrono::milliseconds timeLimit{};
    // A large body, such as an archive, which ends at the downloads' rate floor (RateFloor) instead of at a time.
    bool isBulk = false;

    // Of the response's body, kept up to date while it arrives. The total is 0 until it is known.
    std::atomic<double> totalBytes = 0;
    std::atomic<double> receivedBytes = 0;
};

struct HttpResponse {
    std::shared_ptr<const HttpRequest> request;
    bool succeeded = false;  // complete, and with a status of 2xx
    int status = 0;          // 0 when no server answered
    std::string headers;     // as received, each line ending in CR LF
    std::string body;
    std::string error;  // empty on success
};

// Sends http and https requests, each independently of the others, from any thread. Every request ends in exactly one
// call of its onResponse, on the main thread, where the client also lets go of it. A body is held in memory up to
// "http.maxBodyBytes" of settings.json; a longer one fails the request.
class HttpClient {
public:
    static HttpClient* getInstance();
    // Abandons what is in flight without calling back, and restores the time-outs. Main thread only.
    static void destroyInstance();

    void send(std::shared_ptr<HttpRequest> request);

    // These apply to later requests. The read time-out limits a stall, not the whole transfer.
    void setTimeoutForConnect(std::chrono::milliseconds timeout) { m_connectTimeout = timeout; }
    void setTimeoutForRead(std::chrono::milliseconds timeout) { m_readTimeout = timeout; }
    [[nodiscard]] std::chrono::milliseconds getTimeoutForConnect() const { return m_connectTimeout; }
    [[nodiscard]] std::chrono::milliseconds getTimeoutForRead() const { return m_readTimeout; }

private:
    static constexpr std::chrono::milliseconds kDefaultConnectTimeout = std::chrono::seconds(30);
    static constexpr std::chrono::milliseconds kDefaultReadTimeout = std::chrono::seconds(60);

    HttpClient();
    ~HttpClient();

    struct State;
    std::unique_ptr<State> m_state;
    std::atomic<std::chrono::milliseconds> m_connectTimeout = kDefaultConnectTimeout;
    std::atomic<std::chrono::milliseconds> m_readTimeout = kDefaultReadTimeout;
};

}  // namespace morva
