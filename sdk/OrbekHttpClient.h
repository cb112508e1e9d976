#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/net/HttpClient.h"

namespace orbeksdk31 {

// The SDK's way into the engine's HTTP client.
class OrbekHttpClient {
public:
    OrbekHttpClient() = delete;

    // A GET carries its body as the query; an empty body goes without headers. The time-outs, in seconds, also hold
    // for every later request of the program. Any thread; `completion` runs on the main thread.
    static void httpCall(const std::string& url, morva::HttpRequest::Type type, const std::string& body,
                         const std::string& tag, int connectTimeout, int readTimeout,
                         const std::vector<std::string>& headers,
                         std::function<void(const morva::HttpResponse&)> completion);
};

// A request in flight, as its sender's list of pending requests holds it.
class OrbekCBHandler {
public:
    virtual ~OrbekCBHandler() = default;
};

// Keeps the caller's callback with the sender, so that it dies with the sender and not with the request.
template <typename Callback>
class OrbekCBHandlerTemp final : public OrbekCBHandler {
public:
    explicit OrbekCBHandlerTemp(Callback callback) : m_callback(std::move(callback)) {}

    [[nodiscard]] Callback takeCallback() { return std::move(m_callback); }

private:
    Callback m_callback;
};

}  // namespace orbeksdk31
