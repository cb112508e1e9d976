/*
 * Turns requests into transfers on one background loop and brings each response back to the main
 * thread. The sender registers a response under a new id; the network thread fills that entry
 * through the transfer's callbacks, without the lock; a posted step then takes the entry out by
 * its id and calls the requester. The mutex guards the map, the id counter and the loop's
 * lifetime, not an entry's content.
 */
#include "platform/engine/net/HttpClient.h"

#include <array>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/engine/Director.h"
#include "platform/engine/Settings.h"
#include "platform/engine/net/TransferLoop.h"

namespace morva {
namespace {

constexpr char kMaxBodySetting[] = "http.maxBodyBytes";
constexpr char kTimeLimitSetting[] = "http.requestLimitMs";
constexpr std::int64_t kDefaultMaxBodyBytes = std::int64_t{256} << 20;
constexpr std::int64_t kDefaultTimeLimitMilliseconds = 60'000;

// The table follows the enum's values, Get = 0 to Delete = 3; a value outside it makes at() throw.
Transfer describe(const HttpRequest& request) {
    static constexpr std::array kMethods{"GET", "POST", "PUT", "DELETE"};
    Transfer transfer{
        .method = kMethods.at(static_cast<std::size_t>(request.type)), .url = request.url, .headers = request.headers};
    if (request.type == HttpRequest::Type::Post || request.type == HttpRequest::Type::Put) {
        transfer.body = request.body;
    }
    return transfer;
}

}  // namespace

// The network thread borrows what `pending` owns, so a request, and whatever its callback holds, dies on the main
// thread.
struct HttpClient::State {
    // The callback runs after the unlock, because it may send the next request, which locks the
    // same mutex. An id that abandonAll has dropped gives an empty node, and nothing is called.
    void deliver(std::uint64_t id) {
        std::unique_lock lock(mutex);
        const auto entry = pending.extract(id);
        lock.unlock();
        if (entry && entry.mapped().request->onResponse) {
            entry.mapped().request->onResponse(entry.mapped());
        }
    }

    void abandonAll() {
        std::unique_lock lock(mutex);
        // Moving a map leaves its elements in place, so the network thread's references hold until
        // the reset has joined it. The requests die after the unlock.
        const auto abandoned = std::move(pending);
        pending.clear();
        loop.reset();
        lock.unlock();
    }

    std::mutex mutex;
    // Not reset by abandonAll, so a delivery posted before it cannot hit a later request.
    std::uint64_t lastId = 0;
    std::map<std::uint64_t, HttpResponse> pending;
    std::unique_ptr<TransferLoop> loop;  // started by the first request
};

HttpClient::HttpClient() : m_state(std::make_unique<State>()) {
    // The network thread posts to the director, so it has to end first.
    std::ignore = Director::getInstance();
    std::atexit([] {
        const std::lock_guard lock(getInstance()->m_state->mutex);
        getInstance()->m_state->loop.reset();
    });
}

HttpClient::~HttpClient() = default;

HttpClient* HttpClient::getInstance() {
    static HttpClient* const instance = new HttpClient;
    return instance;
}

void HttpClient::destroyInstance() {
    HttpClient* client = getInstance();
    client->m_state->abandonAll();
    client->m_connectTimeout = kDefaultConnectTimeout;
    client->m_readTimeout = kDefaultReadTimeout;
}

void HttpClient::send(std::shared_ptr<HttpRequest> request) {
    Transfer transfer = describe(*request);
    transfer.connectTimeout = m_connectTimeout;
    transfer.stallTimeout = m_readTimeout;
    transfer.maxBodyBytes = Settings::number(kMaxBodySetting, kDefaultMaxBodyBytes, Settings::kMostHeldBytes);
    if (request->isBulk) {
        transfer.rateFloor = RateFloor::forDownloads();
    } else {
        transfer.timeLimit =
            request->timeLimit.count() > 0
                ? request->timeLimit
                : std::chrono::milliseconds(Settings::number(kTimeLimitSetting, kDefaultTimeLimitMilliseconds,
                                                             Settings::kLongestMilliseconds));
    }
    transfer.onProgress = [&counters = *request](std::int64_t received, std::int64_t total) {
        counters.totalBytes = static_cast<double>(total);
        counters.receivedBytes = static_cast<double>(received);
    };

    // Held to the end, so that abandonAll cannot drop the entry or the loop before the transfer is
    // handed over.
    const std::lock_guard lock(m_state->mutex);
    const std::uint64_t id = ++m_state->lastId;
    // A reference into a std::map survives changes to other entries, so the callbacks may keep
    // this one.
    HttpResponse& response = m_state->pending[id];
    response.request = std::move(request);
    transfer.onData = [&response](std::string_view piece) {
        response.body += piece;
        return true;
    };
    transfer.onDone = [&response, id, state = m_state.get()](Transfer::Result result) {
        response.succeeded = result.error.empty();
        response.status = result.status;
        response.headers = std::move(result.headers);
        response.error = std::move(result.error);
        // Posted last, since the main thread may destroy the response from here on.
        performOnMainThread([state, id] { state->deliver(id); });
    };

    if (!m_state->loop) {
        m_state->loop = std::make_unique<TransferLoop>();
    }
    m_state->loop->add(std::move(transfer));
}

}  // namespace morva
