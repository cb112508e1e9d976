#include "sdk/analytics/LogQueue.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/ShownName.h"
#include "sdk/Callback.h"
#include "sdk/OrbekStorage.h"
#include "sdk/SdkSettings.h"

namespace orbeksdk31 {

using enum SendState;

namespace {

constexpr int kDefaultAttempts = 5;
constexpr int kMostAttempts = 100;
constexpr float kDefaultFirstWaitSeconds = 2;
constexpr float kLongestWaitSeconds = 60 * 60;

// The server's word for a document, in the "cmd_data" of its reply.
bool IsAcceptance(const json::Value& result) {
    return result.IsObject() && json::Member(result, "status").IsInt() && json::IntOr(result, "status", -1) == 0;
}

}  // namespace

LogQueue::LogQueue(std::shared_ptr<OrbekClient> client, const Options& options)
    : m_client(std::move(client)),
      m_options(options),
      m_uncapped(options.uncappedListName
                     ? std::make_optional<StoredKeyList>(options.uncappedListName, Durability::Synced)
                     : std::nullopt),
      m_capped(options.cappedListName),
      m_elapsed(options.intervalSeconds),
      m_mostAttempts(static_cast<int>(morva::Settings::number(kSendAttemptsSetting, kDefaultAttempts, kMostAttempts))),
      m_firstWaitSeconds(static_cast<float>(
          morva::Settings::number(kRetrySecondsSetting, kDefaultFirstWaitSeconds, kLongestWaitSeconds))) {}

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
            if (m_retryIn > 0) {
                m_retryIn -= seconds;
                if (m_retryIn <= 0) {
                    send();
                }
            } else if (m_options.intervalSeconds > 0 && m_elapsed >= m_options.intervalSeconds) {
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
    if ((m_state != Ready && m_state != NextDue) || m_releasing || m_retryIn > 0) {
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

// Called with the mutex held, which a reply from another thread waits for: one that comes while m_issuing is set
// comes from inside the call, which sent nothing.
void LogQueue::issue(const LogCBHandler& request) {
    std::optional<json::Document> document = json::Parse(request.document);
    const std::optional<Command> command = document ? prepare(*document) : std::nullopt;
    if (!command) {
        return onLogCallback(request, Outcome::Done);
    }
    if (!m_client) {
        return onLogCallback(request, Outcome::NotSent);
    }
    const auto dataHandlerBackendLogResult = [this, request](int status, const std::string& /*kind*/,
                                                             const json::Value& reply, const std::string& /*extra*/,
                                                             const std::string& message) {
        const std::lock_guard lock(m_mutex);
        const json::Value& result = json::Member(reply, "cmd_data");
        if (status == 0) {
            return onLogCallback(request, IsAcceptance(result) ? Outcome::Done : Outcome::Refused,
                                 json::Has(reply, "cmd_data") ? json::Write(result) : "a reply without cmd_data");
        }
        onLogCallback(request, m_issuing ? Outcome::NotSent : Outcome::Refused,
                      IsNetworkFailure(message) ? "no answer" : message);
    };
    m_issuing = true;
    m_client->command(m_lifeline.guard(dataHandlerBackendLogResult), command->id, command->name, *document);
    m_issuing = false;
}

void LogQueue::onLogCallback(const LogCBHandler& request, Outcome outcome, const std::string& cause) {
    const std::lock_guard lock(m_mutex);
    if (!request.direct) {
        switch (outcome) {
            case Outcome::Done:
                list(request.uncapped).discard(request.key);
                m_refusals = 0;
                m_state = NextDue;
                return;
            case Outcome::NotSent:
                m_state = Ready;
                return;
            case Outcome::Refused:
                return refused(request, cause);
        }
    }
    // It is not there when release() has stored it.
    if (const auto sent = std::ranges::find(m_inFlight, request.document); sent != m_inFlight.end()) {
        m_inFlight.erase(sent);
        if (outcome != Outcome::Done) {
            store(request.document, request.uncapped);
        }
    }
}

// A document that the server keeps refusing, or that never reaches it, would hold up every one behind it.
void LogQueue::refused(const LogCBHandler& request, const std::string& cause) {
    if (request.key != m_refusedKey) {
        m_refusedKey = request.key;
        m_refusals = 0;
    }
    if (++m_refusals < m_mostAttempts) {
        m_retryIn =
            std::min(m_firstWaitSeconds * static_cast<float>(1U << std::min(m_refusals - 1, 31)), kLongestWaitSeconds);
        m_state = Ready;
        return;
    }
    morva::log(
        "cannot send the log %s: it was sent %d times and not accepted, the last time with %s; it is set aside, and "
        "its record stays under that key",
        request.key.c_str(), m_refusals, morva::CutShort(morva::OneLine(cause)).c_str());
    list(request.uncapped).removeKey(request.key);
    m_refusals = 0;
    m_state = NextDue;
}

}  // namespace orbeksdk31
