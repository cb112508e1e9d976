#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "platform/json/Json.h"
#include "sdk/Lifeline.h"
#include "sdk/OrbekWebview.h"

namespace orbeksdk31 {

// A page that is opened with the player's credentials and answers with what the player gets.
class EventPage {
public:
    // Runs on the Java side's thread. The value is null when the reply names nothing.
    using ResultCallback = std::function<void(const json::Value& result)>;

    // The credentials follow `url` directly, so it should end in something like "?key=".
    void load(const std::string& url, const std::string& id, const std::string& token, ResultCallback callback);
    // Ignores a message that is not JSON.
    void javascriptCallBack(const std::string& text);

    OrbekWebview webview;

protected:
    // Finds the result in the reply's "data".
    using ResultReader = json::Document (*)(const json::Value& data);

    explicit EventPage(ResultReader readResult) : m_readResult(readResult) {}

private:
    const ResultReader m_readResult;
    std::mutex m_mutex;
    ResultCallback m_callback;
    Lifeline m_lifeline;  // last, so that it is cut first
};

// Answers with the list of gifts.
class GiftSystem final : public EventPage {
public:
    GiftSystem();
};

// A page with a row of items that are collected in order. It answers with the latest one, less its "get" mark.
class CollectionPage : public EventPage {
public:
    // The last of the leading items that have "get"; 0 when there is none.
    [[nodiscard]] static std::size_t findGetItemIndex(const json::Value& items);

protected:
    CollectionPage();
};

class SevenDailySignIn final : public CollectionPage {};
class TimeLimitedEvent final : public CollectionPage {};

}  // namespace orbeksdk31
