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
constexpr float kFirstStoreWaitSeconds = 1;
constexpr float kLongestStoreWaitSeconds = 60;
constexpr int kDefaultSetAside = 100;
constexpr int kMostSetAside = 100000;
constexpr char kSetAsideSuffix[] = ".SetAside";

// The server's word for a document, in the "cmd_data" of its reply.
bool IsAcceptance(const json::Value& result) {
    return result.IsObject() && json::Member(result, "status").IsInt() && json::IntOr(result, "status", -1) == 0;
}

}  // namespace

LogQueue::Lists::Lists(const std::string& name, Durability durability)
    : waiting(name, durability), setAside(name + kSetAsideSuffix, durability) {}

LogQueue::LogQueue(std::shared_ptr<OrbekClient> client, const Options& options)
    : m_client(std::move(client)),
      m_options(options),
      m_uncapped(options.uncappedListName ? std::make_optional<Lists>(options.uncappedListName, Durability::Synced)
                                          : std::nullopt),
      m_capped(options.cappedListName, Durability::Flushed),
      m_elapsed(options.intervalSeconds),
      m_mostAttempts(static_cast<int>(morva::Settings::number(kSendAttemptsSetting, kDefaultAttempts, kMostAttempts))),
      m_firstWaitSeconds(static_cast<float>(
          morva::Settings::number(kRetrySecondsSetting, kDefaultFirstWaitSeconds, kLongestWaitSeconds))),
      m_mostSetAside(
          static_cast<std::size_t>(morva::Settings::number(kSetAsideSetting, kDefaultSetAside, kMostSetAside))) {
    if (m_uncapped) {
        putBack(*m_uncapped);
    }
    putBack(m_capped);
    if (m_options.capacity) {
        while (m_capped.waiting.keys().size() > *m_options.capacity) {
            dropOldest();
        }
    }
}

// Listed again before they leave the other list: a start cut short in between leaves a key twice, and the second
// finds its record gone, once the first has been sent.
void LogQueue::putBack(Lists& lists) {
    const std::vector<std::string> keys(lists.setAside.keys().begin(), lists.setAside.keys().end());
    if (!keys.empty()) {
        lists.waiting.adopt(keys);
        lists.setAside.clear();
    }
}

LogQueue::~LogQueue() {
    m_lifeline.cut();
}

void LogQueue::update(float seconds) {
    const std::lock_guard lock(m_mutex);
    m_elapsed += seconds;
    m_storeRetryIn -= seconds;
    if (!m_unstored.empty() && m_storeRetryIn <= 0 && storeWaiting()) {
        send();
    }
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
    if (!m_unstored.empty()) {
        morva::log("cannot store %zu logs as the queue is released: the storage does not take them, and they are lost",
                   m_unstored.size());
    }
}

SendState LogQueue::getSendState() const {
    return CopyUnder(m_mutex, m_state);
}

void LogQueue::store(const std::string& document, bool uncapped, int refusals, const std::string& answer) {
    if (!m_options.useStorage) {
        return;
    }
    const std::lock_guard lock(m_mutex);
    if (!uncapped) {
        makeRoom();
    }
    m_unstored.push_back({.document = document, .uncapped = uncapped, .refusals = refusals, .answer = answer});
    storeWaiting();
}

void LogQueue::makeRoom() {
    const auto unstored = std::ranges::count(m_unstored, false, &Unstored::uncapped);
    if (m_options.capacity &&
        m_capped.waiting.keys().size() + static_cast<std::size_t>(unstored) >= *m_options.capacity) {
        dropOldest();
    }
}

void LogQueue::dropOldest() {
    const std::string& name = m_capped.waiting.name();
    if (m_capped.waiting.keys().empty()) {
        m_unstored.erase(std::ranges::find(m_unstored, false, &Unstored::uncapped));
        morva::log("the log list %s is full: the oldest log, which the storage has not taken yet, is dropped",
                   name.c_str());
        return;
    }
    const std::string key = m_capped.waiting.discardOldest();
    m_refusals.erase(key);
    morva::log("the log list %s is full: its oldest log, %s, is dropped", name.c_str(), key.c_str());
}

// In the order in which they came, so that none overtakes another. Whether one was stored.
bool LogQueue::storeWaiting() {
    bool stored = false;
    while (!m_unstored.empty()) {
        Unstored& next = m_unstored.front();
        std::string cause;
        const std::string key = list(next.uncapped).store(next.document, {}, &cause);
        if (key.empty()) {
            if (!std::exchange(next.isLogged, true)) {
                morva::log(
                    "cannot store a log in %s: %s; it is kept in memory, unsent, and stored again after a wait "
                    "that doubles up to a minute",
                    list(next.uncapped).name().c_str(), cause.c_str());
            }
            m_storeWait = std::clamp(m_storeWait * 2, kFirstStoreWaitSeconds, kLongestStoreWaitSeconds);
            m_storeRetryIn = m_storeWait;
            return stored;
        }
        m_storeWait = 0;
        stored = true;
        const Unstored taken = std::move(next);
        m_unstored.pop_front();
        if (taken.refusals > 0) {
            m_refusals[key] = taken.refusals;
            if (taken.refusals >= m_mostAttempts) {
                setAside(taken.uncapped, key, taken.refusals, taken.answer);
            }
        }
    }
    return stored;
}

void LogQueue::sendDirectly(const std::string& document, bool uncapped) {
    const std::lock_guard lock(m_mutex);
    m_inFlight.push_back(document);
    issue({.uncapped = uncapped, .direct = true, .document = document});
}

bool LogQueue::isIdle() const {
    const std::lock_guard lock(m_mutex);
    return m_state == Ready && !m_releasing && m_unstored.empty() && !hasUncapped() && m_capped.waiting.keys().empty();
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
                m_refusals.erase(request.key);
                m_state = NextDue;
                return;
            case Outcome::NotSent:
                m_state = Ready;
                return;
            case Outcome::Refused:
                m_state = refused(request.uncapped, request.key, cause) ? NextDue : Ready;
                return;
        }
    }
    // It is not there when release() has stored it. A refusal counts as one of its sends.
    if (const auto sent = std::ranges::find(m_inFlight, request.document); sent != m_inFlight.end()) {
        m_inFlight.erase(sent);
        if (outcome != Outcome::Done) {
            store(request.document, request.uncapped, outcome == Outcome::Refused ? 1 : 0, cause);
        }
    }
}

// A document that the server keeps refusing, or that never reaches it, would hold up every one behind it.
bool LogQueue::refused(bool uncapped, const std::string& key, const std::string& cause) {
    const int refusals = ++m_refusals[key];
    if (refusals < m_mostAttempts) {
        m_retryIn =
            std::min(m_firstWaitSeconds * static_cast<float>(1U << std::min(refusals - 1, 31)), kLongestWaitSeconds);
        return false;
    }
    setAside(uncapped, key, refusals, cause);
    return true;
}

void LogQueue::setAside(bool uncapped, const std::string& key, int refusals, const std::string& cause) {
    Lists& lists = this->lists(uncapped);
    m_refusals.erase(key);
    morva::log(
        "cannot send the log %s: it was sent %d times and not accepted, the last time with %s; it is set aside in %s "
        "until the next start",
        key.c_str(), refusals, morva::CutShort(morva::OneLine(cause)).c_str(), lists.setAside.name().c_str());
    // Money events are kept whatever their number, as their list keeps them.
    if (!uncapped && lists.setAside.keys().size() >= m_mostSetAside) {
        const std::string dropped = lists.setAside.discardOldest();
        morva::log("the list %s holds its most, %zu logs: its oldest, %s, is dropped", lists.setAside.name().c_str(),
                   m_mostSetAside, dropped.c_str());
    }
    lists.setAside.adopt({key});
    lists.waiting.removeKey(key);
}

}  // namespace orbeksdk31
