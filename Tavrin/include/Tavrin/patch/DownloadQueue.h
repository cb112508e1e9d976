#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Tavrin {

inline constexpr float kFullPercentage = 100;

// The files that one run has to fetch, and how far it has come. Each waits, is in flight, is done or was given up.
class DownloadQueue {
public:
    DownloadQueue() = default;
    // They are taken in random order, so that clients spread over the files. A repeated name counts once.
    explicit DownloadQueue(const std::vector<std::string>& names);

    // Empty when nothing waits, or when that many are in flight.
    [[nodiscard]] std::optional<std::string> TakeNext(std::size_t maxInFlight);
    void SetProgress(const std::string& name, std::int64_t received, std::int64_t total);
    void MarkDone(const std::string& name);
    // It is the next to be taken.
    void Retry(const std::string& name);
    // The run can no longer become complete.
    void GiveUp(const std::string& name);

    [[nodiscard]] int GetTotalCount() const { return static_cast<int>(m_fileProgress.size()); }
    [[nodiscard]] int GetDoneCount() const { return m_doneCount; }
    [[nodiscard]] bool IsComplete() const { return GetDoneCount() == GetTotalCount(); }
    // Every file weighs the same. 0 when there is none.
    [[nodiscard]] float GetPercentage() const;

    // For each tenth below the whole that has been reached since the last call, sends the prefix and its digit.
    void SendMilestoneEvents(const std::string& codePrefix);

private:
    std::vector<std::string> m_waitingList;  // taken from the back
    std::set<std::string> m_downloadingList;
    std::map<std::string, double> m_fileProgress;  // from 0 to 1
    int m_doneCount = 0;
    int m_sentMilestones = 0;
};

}  // namespace Tavrin
