#pragma once

#include <deque>
#include <list>
#include <map>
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
// at a time, only once they are stored. One that the storage cannot take is kept in memory, with a line, and stored
// again after a wait that doubles up to a minute, or when the next one comes. A document that the server answers with
// anything but its acceptance is sent again after a wait that doubles each time, and after analytics.maxSendAttempts
// such answers it is set aside with a line, in a stored list beside its own that holds at most analytics.maxSetAside;
// the next start puts those back at the end of their list. Any thread.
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

    // `refusals`: the sends that it has had already, and the last answer to them.
    void store(const std::string& document, bool uncapped, int refusals = 0, const std::string& answer = {});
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

    // A document that the storage could not take yet.
    struct Unstored {
        std::string document;
        bool uncapped = false;
        int refusals = 0;
        std::string answer;
        bool isLogged = false;
    };

    // The documents to send, and those set aside, which go back at the next start.
    struct Lists {
        Lists(const std::string& name, Durability durability);

        StoredKeyList waiting;
        StoredKeyList setAside;
    };

    enum class Outcome {
        Done,     // the server accepted the document, or it is none that could be sent
        NotSent,  // the request never left: the document is not to blame
        Refused,  // any other answer, or none at all (the connection was refused, or it timed out)
    };

    [[nodiscard]] bool hasUncapped() const { return m_uncapped && !m_uncapped->waiting.keys().empty(); }
    [[nodiscard]] StoredKeyList& list(bool uncapped) { return lists(uncapped).waiting; }
    [[nodiscard]] Lists& lists(bool uncapped) { return uncapped ? *m_uncapped : m_capped; }
    void putBack(Lists& lists);
    // Makes room in the capped list for one more document, counting those that wait to be stored in it.
    void makeRoom();
    void dropOldest();
    bool storeWaiting();
    void awaitLogin();
    void issue(const LogCBHandler& request);
    void onLogCallback(const LogCBHandler& request, Outcome outcome, const std::string& cause = {});
    // Whether it is set aside.
    bool refused(bool uncapped, const std::string& key, const std::string& cause);
    void setAside(bool uncapped, const std::string& key, int refusals, const std::string& cause);

    std::optional<Lists> m_uncapped;  // drains first
    Lists m_capped;
    std::deque<Unstored> m_unstored;    // oldest first; each goes to its list in turn
    float m_storeWait = 0;              // seconds, doubled at each store that fails in a row
    float m_storeRetryIn = 0;           // until the next try
    std::list<std::string> m_inFlight;  // the direct documents
    SendState m_state = SendState::WaitingForNetwork;
    float m_elapsed;
    bool m_releasing = false;
    bool m_issuing = false;  // a reply that comes meanwhile comes from inside the command call
    const int m_mostAttempts;
    const float m_firstWaitSeconds;
    const std::size_t m_mostSetAside;
    std::map<std::string, int> m_refusals;  // by key, of the stored documents that were not accepted
    float m_retryIn = 0;                    // seconds until the first may go again
    Lifeline m_lifeline;
};

}  // namespace orbeksdk31
