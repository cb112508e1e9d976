// What a stand-in server lets its clients make it hold, and the decisions that keep it within that.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

// From settings.json, read when a server starts; docs/network-limits.md lists them.
struct ServerLimits {
    std::size_t connections;           // open at once, of one server, as set; ConnectionCap bounds it further
    std::chrono::milliseconds idle;    // without a message from the client
    std::size_t unreadBytes;           // of replies that the client has not taken yet
    std::size_t records;               // of what the server received, for a look by tests and tools
    std::size_t recordedContentBytes;  // of one record; a longer content is recorded without it
    std::size_t orders;                // of the store's, kept for their receipts
    std::size_t ordersPerPlayer;       // of those, of one player
    std::size_t payments;              // store tokens that the store has verified, each bound to its order
    std::size_t unsignedPercent;       // of the cap, that connections which have not signed in may take together
    std::size_t requestBodyBytes;      // of one HTTP request
    std::size_t unsignedFrameBytes;    // of a table frame from a connection that has not signed in
    std::size_t heldBytes;  // of requests and frames that have not come whole, of all the connections of one server
    std::size_t signedInPerPlayer;  // connections of one account or player that count as signed in
    std::size_t bulletIdBytes;  // of the id that a fish table's client gives a bullet, which the table keeps and tells

    [[nodiscard]] static ServerLimits Read();
};

// Socket time-outs are in real time.
using SteadyTime = std::chrono::steady_clock::time_point;

// When a server heard from one connection, and whether it let its client in.
struct Hearing {
    SteadyTime accepted;
    std::optional<SteadyTime> last;  // of a whole message; empty before the first
    // The client has said who it is and was let in: a registered or permitted platform user, a table's accepted
    // "auth". An HTTP client has no sign-in: one whose request came whole counts, as its answer is under way.
    bool signedIn = false;
    std::string player;  // who signed in; empty for a client that names none, as over HTTP

    [[nodiscard]] SteadyTime Latest() const { return last.value_or(accepted); }
};

// What a new connection takes so that it fits.
struct Room {
    enum class Step {
        Enough,  // there is room
        Close,   // the open connection at `index` closes
        Refuse,  // every open connection that could close has signed in: the new one closes
    };
    Step step = Step::Enough;
    std::size_t index = 0;
};

// Room for a new connection, which has not signed in, among the open ones (one entry each), of which at most `cap` stay
// open and at most `unsignedCap` have not signed in. A connection that has not signed in goes first, the first accepted
// of them, whatever it sent: a client that never signs in and keeps its connection alive outlasts no newer one. A
// signed-in connection never closes for a new one.
[[nodiscard]] Room ConnectionToMakeRoom(std::span<const Hearing> connections, std::size_t cap, std::size_t unsignedCap);

// The connections as ConnectionToMakeRoom weighs them: of the signed-in connections of one player, only the
// `perPlayer` accepted last count as signed in, the others as not, so that one account's sign-ins, cheap as a guest's
// are, cannot take the cap; a player who connects again counts, and its older connection closes first. A signed-in
// connection that names no player is no player's, and counts as signed in.
[[nodiscard]] std::vector<Hearing> WithSignInsOfEachPlayerBounded(std::span<const Hearing> connections,
                                                                  std::size_t perPlayer);

inline constexpr std::size_t kWholePercent = 100;

// Of the cap, the part that the connections which have not signed in share: `percent` of it, at least 1.
[[nodiscard]] std::size_t UnsignedConnectionCap(std::size_t cap, std::size_t percent);

// The first accepted of the connections that have sent nothing, which closes when no descriptor is free for a new
// one; empty when each has sent something, and the server then waits.
[[nodiscard]] std::optional<std::size_t> SilentConnectionToFreeADescriptor(std::span<const Hearing> connections);

// Why an accept failed.
enum class AcceptFailure {
    None,
    DescriptorLimit,   // of the process or the system
    OutOfDescriptors,  // or of the kernel's memory for a socket
    Other,             // nothing waits, or the client left first
};
[[nodiscard]] AcceptFailure AcceptFailureOf(int error);

// What a server does after an accept.
enum class AcceptStep {
    Serve,            // the new connection
    FreeADescriptor,  // close a silent connection, then accept again at once
    Pause,            // accept again after kAcceptPause
    Listen,           // accept again once a client waits
};
inline constexpr std::chrono::milliseconds kAcceptPause{100};

// One close for each connection taken: when the descriptor that a close freed is gone again (`hasFreedOne`), or no
// client waits, or no connection is silent, the server pauses. An accept fails at the descriptor limit whether or not
// a client waits, since it takes the descriptor first.
[[nodiscard]] AcceptStep StepAfterAccept(AcceptFailure failure, bool hasFreedOne, bool aClientWaits,
                                         bool aSilentOneIsOpen);

// Whether a client waits to be accepted on the listening socket. An accept fails at the descriptor limit whether or not
// one does, since it takes the descriptor first.
[[nodiscard]] bool HasAConnectionWaiting(int listeningSocket);

// One for each stand-in server that runs in this process, for as long as it accepts connections.
class RunningServer {
public:
    RunningServer();
    ~RunningServer();
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;
};

// The descriptors that the process keeps for what is not a server's connection: files, the store, logs, its own
// clients; and each running server's listening socket and event queue.
inline constexpr std::size_t kReservedDescriptors = 64;
inline constexpr std::size_t kDescriptorsOfAServer = 4;

// The connections that one server holds open at once: the setting, and no more than its share of the descriptors that
// the process may open, so that the caps of all the running servers together fit; at least 1.
[[nodiscard]] std::size_t ConnectionCap(std::size_t configured, std::uint64_t descriptorLimit, std::size_t servers);
// With the process's soft limit of descriptors and its running servers, as they are now.
[[nodiscard]] std::size_t ConnectionCap(std::size_t configured);

// A flood closes connections to make room in bursts: the first close of a burst is logged on its own line, and the
// number of those that followed within kBurst in one line once it is over. Not thread-safe.
class ClosesToMakeRoom {
public:
    static constexpr std::chrono::seconds kBurst{1};

    // `server` starts the line of the count, as "table server" does.
    explicit ClosesToMakeRoom(std::string server) : m_server(std::move(server)) {}

    // Logs `line` when the close starts a burst.
    void Closed(SteadyTime now, const std::string& line);
    // Logs the count once the burst is over.
    void Finish(SteadyTime now);
    // When the burst under way is over; empty when none is.
    [[nodiscard]] std::optional<SteadyTime> Due() const;

private:
    std::string m_server;
    std::optional<SteadyTime> m_burstStart;
    std::size_t m_more = 0;
};

// How a server takes its new connections, with the decisions above: at its caps it makes room, and at the descriptor
// limit it closes a silent connection for a waiting client or pauses; bursts of closes are logged in two lines. The
// server does the accepting and closing, and wakes it at Due(). Not thread-safe: on the server's thread.
class Admission {
public:
    // Closes that one of the open connections, which then leaves them.
    using Close = std::function<void(std::size_t index)>;

    // `server` starts its lines, as "table server on port 4000" does.
    Admission(std::string server, const ServerLimits& limits);

    // After an accept that failed with `error` (errno), with the connections open now.
    [[nodiscard]] AcceptStep Failed(int error, int listeningSocket, std::span<const Hearing> open, SteadyTime now,
                                    const Close& close);
    // Before a new connection is served: makes room for it. False when it is refused, and its caller closes it.
    [[nodiscard]] bool Admit(std::span<const Hearing> open, SteadyTime now, const Close& close);

    [[nodiscard]] bool IsPaused(SteadyTime now) const { return m_pausedUntil && now < *m_pausedUntil; }
    // When Tick has work: the end of a pause or of a burst of closes. Empty when it has none.
    [[nodiscard]] std::optional<SteadyTime> Due() const;
    // Ends the pause and the burst whose time is up.
    void Tick(SteadyTime now);

private:
    void CloseToMakeRoom(std::size_t index, SteadyTime now, const std::string& line, const Close& close);

    std::string m_server;
    std::size_t m_connections;
    std::size_t m_unsignedPercent;
    std::size_t m_signedInPerPlayer;
    bool m_hasFreedOne = false;
    std::optional<SteadyTime> m_pausedUntil;
    ClosesToMakeRoom m_closes;
    // The pauses of an accept that failed, logged as the closes are: the first, then their count once a kBurst has
    // passed with none.
    std::optional<SteadyTime> m_pausesStart;
    SteadyTime m_lastPause{};
    std::size_t m_morePauses = 0;
};

// What the connections of one server hold at once, within a limit, and of that those that have not signed in within
// their share, so that they cannot take the rest. Not thread-safe: on the server's thread.
class HeldBytes {
public:
    HeldBytes(std::size_t limit, std::size_t unsignedPercent)
        : m_limit(limit), m_unsignedLimit(limit / kWholePercent * std::min(unsignedPercent, kWholePercent)) {}
    [[nodiscard]] std::size_t Held() const { return m_held; }

    // One connection's part, given back when it ends.
    class Part {
    public:
        explicit Part(HeldBytes& all) : m_all(&all) {}
        Part(const Part&) = delete;
        Part& operator=(const Part&) = delete;
        // Once given back, it touches the totals no more, and may end on another thread.
        ~Part() {
            if (m_bytes > 0) {
                (void)Resize(0);
            }
        }

        // False, with the part as it was, when `bytes` would take a total past its limit.
        [[nodiscard]] bool Resize(std::size_t bytes);
        [[nodiscard]] std::size_t Bytes() const { return m_bytes; }
        // From now on the part counts only against the limit of all.
        void SignIn();

    private:
        HeldBytes* m_all;
        std::size_t m_bytes = 0;
        bool m_isSignedIn = false;
    };

private:
    std::size_t m_limit;
    std::size_t m_unsignedLimit;
    std::size_t m_held = 0;
    std::size_t m_unsignedHeld = 0;  // a part of m_held
};

[[nodiscard]] inline bool IsIdle(const Hearing& hearing, SteadyTime now, std::chrono::milliseconds idle) {
    return now - hearing.Latest() >= idle;
}

// What a record keeps of a content that came: all of it, or nothing when it is longer than `limit`.
[[nodiscard]] inline std::string RecordedContent(std::string_view content, std::size_t limit) {
    return content.size() <= limit ? std::string(content) : std::string();
}

// The latest of what a server received, at most `limit` of them, oldest first. Not thread-safe.
template <typename Record>
class RecentRecords {
public:
    explicit RecentRecords(std::size_t limit) : m_limit(limit) {}

    // Gives the number by which Find finds it.
    std::uint64_t Add(Record record) {
        if (m_records.size() >= m_limit && !m_records.empty()) {
            m_records.pop_front();
            ++m_dropped;
        }
        m_records.push_back(std::move(record));
        return m_dropped + m_records.size() - 1;
    }

    // Null once it has been dropped.
    [[nodiscard]] Record* Find(std::uint64_t number) {
        return number >= m_dropped && number - m_dropped < m_records.size() ? &m_records[number - m_dropped] : nullptr;
    }

    [[nodiscard]] std::vector<Record> All() const { return {m_records.begin(), m_records.end()}; }
    [[nodiscard]] const std::deque<Record>& View() const { return m_records; }

    void Clear() {
        m_dropped += m_records.size();
        m_records.clear();
    }

private:
    std::size_t m_limit;
    std::deque<Record> m_records;
    std::uint64_t m_dropped = 0;
};

}  // namespace desktop
