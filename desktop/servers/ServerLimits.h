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
    std::size_t connections;           // open at once, of one server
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
