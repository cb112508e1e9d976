#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/net/HttpClient.h"

namespace Tavrin {

inline constexpr int kHttpOk = 200;

// One request of the HTTP queue.
struct HttpReqElement {
    using Type = morva::HttpRequest::Type;
    using Variables = std::map<std::string, std::string>;
    using Callback = std::function<void(const morva::HttpResponse&)>;
    using ProgressCallback = std::function<void(const std::string& url, int percent)>;

    static constexpr int kDefaultAttempts = 3;
    static constexpr unsigned kDefaultPriority = 1;
    static constexpr unsigned kDefaultBlockTimeout = 10000;

    std::string m_url;
    // Runs once, after the first success or the last failure; never for a stopped request or a URL that is not HTTP.
    Callback m_callback;
    int m_loadAmount = kDefaultAttempts;     // attempts left
    unsigned m_priority = kDefaultPriority;  // the smallest goes first
    // Milliseconds that each attempt may take as a whole; 0 for the HTTP client's overall limit.
    unsigned m_netBlockTimeout = kDefaultBlockTimeout;
    Type m_type = Type::Get;
    std::vector<std::string> m_headers;  // whole lines
    Variables m_variables;               // the form of a POST, sent as it stands: the caller encodes it
    bool m_isRawBody = false;            // a POST sends m_postBody instead of the form
    std::string m_postBody;
    ProgressCallback m_progressCB;  // once a frame while in flight
    // An archive, which may be large and slow: bounded by the downloads' rate floor instead of m_netBlockTimeout.
    bool m_isBulk = false;

    // Kept by the queue.
    std::string m_tag;
    bool m_isFinish = false;
    bool m_isStop = false;
    std::shared_ptr<morva::HttpRequest> m_request;
};

}  // namespace Tavrin
