#include "sdk/analytics/LogQueue.h"

#include <algorithm>
#include <utility>

#include "sdk/Callback.h"
#include "sdk/OrbekStorage.h"

namespace orbeksdk31 {

using enum SendState;

LogQueue::LogQueue(std::shared_ptr<OrbekClient> client, const Options& options)
    : m_client(std::move(client)),
      m_options(options),
      m_uncapped(options.uncappedListName ? std::make_optional<StoredKeyList>(options.uncappedListName) : std::nullopt),
      m_capped(options.cappedListName),
      m_elapsed(options.intervalSeconds) {}

LogQueue::~LogQueue() {
    m_lifeline.cut();
}

void LogQueue::update(float seconds) {
    const std::lock_guard lock(m_mutex);
    m_elapsed += seconds;
    switch (m_state) {
        case WaitingForNetwork:
            if (checkAllowLevel()) {
                m_state = WaitingForLogin;
            }
            return;
        case WaitingForLogin:
            return awaitLogin();
        case Ready:
            if (m_options.intervalSeconds > 0 && m_elapsed >= m_options.intervalSeconds) {
                m_elapsed = 0;
                send();
            }
            return;
        case NextDue:
            return send();
        case Sending:
            return;
    }
}

// There is a client, or the network gate would not have opened.
void LogQueue::awaitLogin() {
    if (m_client->getLoginState() == LoginState::LoggedIn) {
        m_state = Ready;
    } else {
        m_client->autoLogin(OrbekClient::AUTO_LOGIN_NONE, {});
    }
}

void LogQueue::setSendState() {
    const std::lock_guard lock(m_mutex);
    m_state = std::max(m_state, Ready);
}

void LogQueue::send() {
    const std::lock_guard lock(m_mutex);
    if ((m_state != Ready && m_state != NextDue) || m_releasing) {
        return;
    }
    const bool uncapped = hasUncapped();
    const auto& keys = list(uncapped).keys();
    if (keys.empty()) {
        m_state = Ready;
        return;
    }
    const LogCBHandler request{.uncapped = uncapped, .key = keys.front(), .document = OrbekStorage::load(keys.front())};
    // Without the database a sound record looks empty, and would be dropped.
    if (request.document.empty() && !OrbekStorage::hasDatabase()) {
        return;
    }
    m_state = Sending;
    issue(request);
}

void LogQueue::release() {
    std::unique_lock lock(m_mutex);
    m_releasing = true;
    lock.unlock();
    ThreadUpdate::release();
    lock.lock();
    for (const std::string& document : std::exchange(m_inFlight, {})) {
        store(document, false);
    }
}

SendState LogQueue::getSendState() const {
    return CopyUnder(m_mutex, m_state);
}

void LogQueue::store(const std::string& document, bool uncapped) {
    if (!m_options.useStorage) {
        return;
    }
    const std::lock_guard lock(m_mutex);
    if (!uncapped && m_options.capacity && m_capped.keys().size() >= *m_options.capacity) {
        m_capped.discardOldest();
    }
    list(uncapped).store(document);
}

void LogQueue::sendDirectly(const std::string& document, bool uncapped) {
    const std::lock_guard lock(m_mutex);
    m_inFlight.push_back(document);
    issue({.uncapped = uncapped, .direct = true, .document = document});
}

bool LogQueue::isIdle() const {
    const std::lock_guard lock(m_mutex);
    return m_state == Ready && !m_releasing && !hasUncapped() && m_capped.keys().empty();
}

bool LogQueue::admits(std::string (*networkType)(), std::span<const std::string_view> ranking) const {
    const std::string network = m_client && m_client->isNetworkAvailable() ? networkType() : "";
    const int level = m_options.networkLevel;
    if (level < 1 || level > std::ssize(ranking)) {
        return !network.empty();
    }
    return std::ranges::count(ranking.subspan(level - 1), network) > 0;
}

void LogQueue::issue(const LogCBHandler& request) {
    std::optional<json::Document> document = json::Parse(request.document);
    const std::optional<Command> command = document ? prepare(*document) : std::nullopt;
    if (!command) {
        return onLogCallback(request, true);
    }
    if (!m_client) {
        return onLogCallback(request, false);
    }
    const auto dataHandlerBackendLogResult = [this, request](int status, const auto&...) {
        onLogCallback(request, status == 0);
    };
    m_client->command(m_lifeline.guard(dataHandlerBackendLogResult), command->id, command->name, *document);
}

// `done`: the server has accepted the document, or never could.
void LogQueue::onLogCallback(const LogCBHandler& request, bool done) {
    const std::lock_guard lock(m_mutex);
    if (!request.direct) {
        if (done) {
            list(request.uncapped).discard(request.key);
        }
        m_state = done ? NextDue : Ready;
        return;
    }
    // It is not there when release() has stored it.
    if (const auto sent = std::ranges::find(m_inFlight, request.document); sent != m_inFlight.end()) {
        m_inFlight.erase(sent);
        if (!done) {
            store(request.document, request.uncapped);
        }
    }
}

}  // namespace orbeksdk31
