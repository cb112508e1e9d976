// What a stand-in server lets its clients make it hold, and the decisions that keep it within that.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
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

    [[nodiscard]] static ServerLimits Read();
};

// Socket time-outs are in real time.
using SteadyTime = std::chrono::steady_clock::time_point;

// When a server heard from one connection.
struct Hearing {
    SteadyTime accepted;
    std::optional<SteadyTime> last;  // of a whole message; empty before the first

    [[nodiscard]] SteadyTime Latest() const { return last.value_or(accepted); }
};

// The connection that closes so that a new one fits, once `limit` are open: of those that have sent nothing yet, the
// first accepted; else the one heard from longest ago. A client that keeps its connection alive thus outlasts any
// number of silent ones. Empty while there is room. One entry for each open connection.
[[nodiscard]] std::optional<std::size_t> ConnectionToMakeRoom(std::span<const Hearing> connections, std::size_t limit);

// The first accepted of the connections that have sent nothing, which closes when no descriptor is free for a new
// one; empty when each has sent something, and the server then waits.
[[nodiscard]] std::optional<std::size_t> SilentConnectionToFreeADescriptor(std::span<const Hearing> connections);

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
