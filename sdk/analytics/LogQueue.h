#pragma once

#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sdk/Lifeline.h"
#include "sdk/OrbekClient.h"
#include "sdk/StoredKeyList.h"
#include "sdk/ThreadUpdate.h"

namespace orbeksdk31 {

enum class SendState {
    WaitingForNetwork = 0,
    WaitingForLogin = 1,
    Ready = 3,
    Sending = 4,
    NextDue = 5,  // a record has just gone, so the next one does not wait for the interval
};

// What the two log queues share: JSON documents stay in the storage until the server has accepted them, and go out one
// at a time. A document that the server answers with anything but its acceptance is sent again after a wait that
// doubles each time, and after analytics.maxSendAttempts such answers in a row it is set aside with a line: its key
// leaves the list, its record stays. Any thread.
class LogQueue : public ThreadUpdate {
public:
    ~LogQueue() override;

    void update(float seconds) override;
    // A login has completed: from now on the queue sends, whatever the network.
    void setSendState();
    // Sends the oldest stored document, unless one is on its way or the queue may not send yet.
    void send();
    // Stops sending, and stores the documents that were sent directly and have not been answered.
    void release();

    [[nodiscard]] SendState getSendState() const;
    // The network gate, which is asked only until it first opens.
    [[nodiscard]] virtual bool checkAllowLevel() const = 0;

protected:
    struct Options {
        bool useStorage = false;
        float intervalSeconds = 0;  // 0 or less: no timed sends
        int networkLevel = 0;
        std::optional<std::size_t> capacity;  // of the capped list
        const char* cappedListName = nullptr;
        const char* uncappedListName = nullptr;  // null for a queue without that list, which holds money and is synced
    };

    struct Command {
        const char* id;
        const char* name;
    };

    LogQueue(std::shared_ptr<OrbekClient> client, const Options& options);

    // The command that carries the document, which may be mended on the way. A document without one is dropped.
    [[nodiscard]] virtual std::optional<Command> prepare(json::Value& document) const = 0;

    void store(const std::string& document, bool uncapped);
    // Touches the storage only if the command fails.
    void sendDirectly(const std::string& document, bool uncapped);
    // True when a document that is sent now overtakes none.
    [[nodiscard]] bool isIdle() const;
    // Level n admits the n-th of the `ranking` and all after it; any other level admits every network.
    [[nodiscard]] bool admits(std::string (*networkType)(), std::span<const std::string_view> ranking) const;

    const std::shared_ptr<OrbekClient> m_client;  // without one, every command fails
    const Options m_options;
    mutable std::recursive_mutex m_mutex;  // recursive, because a reply can come inside the command call

private:
    // A document on its way to the server.
    struct LogCBHandler {
        bool uncapped = false;
        bool direct = false;
        std::string key;  // empty for a direct one
        std::string document;
    };

    enum class Outcome {
        Done,     // the server accepted the document, or it is none that could be sent
        NotSent,  // the request never left: the document is not to blame
        Refused,  // any other answer, or none at all (the connection was refused, or it timed out)
    };

    [[nodiscard]] bool hasUncapped() const { return m_uncapped && !m_uncapped->keys().empty(); }
    [[nodiscard]] StoredKeyList& list(bool uncapped) { return uncapped ? *m_uncapped : m_capped; }
    void awaitLogin();
    void issue(const LogCBHandler& request);
    void onLogCallback(const LogCBHandler& request, Outcome outcome, const std::string& cause = {});
    void refused(const LogCBHandler& request, const std::string& cause);

    std::optional<StoredKeyList> m_uncapped;  // drains first
    StoredKeyList m_capped;
    std::list<std::string> m_inFlight;  // the direct documents
    SendState m_state = SendState::WaitingForNetwork;
    float m_elapsed;
    bool m_releasing = false;
    bool m_issuing = false;  // a reply that comes meanwhile comes from inside the command call
    const int m_mostAttempts;
    const float m_firstWaitSeconds;
    std::string m_refusedKey;  // the stored document that was sent last and not accepted
    int m_refusals = 0;        // of that one, in a row
    float m_retryIn = 0;       // seconds until it may go again
    Lifeline m_lifeline;
};

}  // namespace orbeksdk31
