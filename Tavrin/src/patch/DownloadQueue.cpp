#include "Tavrin/patch/DownloadQueue.h"

#include <algorithm>

#include "Tavrin/device/DeviceUtility.h"
#include "platform/engine/Random.h"

namespace Tavrin {
namespace {

constexpr int kMilestoneCount = 9;
constexpr int kPercentPerMilestone = 10;

}  // namespace

DownloadQueue::DownloadQueue(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (m_fileProgress.try_emplace(name).second) {
            m_waitingList.push_back(name);
        }
    }
    std::ranges::shuffle(m_waitingList, morva::randomEngine());
}

std::optional<std::string> DownloadQueue::TakeNext(std::size_t maxInFlight) {
    if (m_waitingList.empty() || m_downloadingList.size() >= maxInFlight) {
        return std::nullopt;
    }
    std::string name = std::move(m_waitingList.back());
    m_waitingList.pop_back();
    m_downloadingList.insert(name);
    return name;
}

void DownloadQueue::SetProgress(const std::string& name, std::int64_t received, std::int64_t total) {
    m_fileProgress.at(name) = total > 0 ? static_cast<double>(received) / static_cast<double>(total) : 0;
}

void DownloadQueue::MarkDone(const std::string& name) {
    m_downloadingList.erase(name);
    m_fileProgress.at(name) = 1;
    ++m_doneCount;
}

void DownloadQueue::Retry(const std::string& name) {
    GiveUp(name);
    m_waitingList.push_back(name);
}

void DownloadQueue::GiveUp(const std::string& name) {
    m_downloadingList.erase(name);
    m_fileProgress.at(name) = 0;
}

float DownloadQueue::GetPercentage() const {
    double received = m_doneCount;
    for (const std::string& name : m_downloadingList) {
        received += m_fileProgress.at(name);
    }
    return m_fileProgress.empty() ? 0 : static_cast<float>(received * kFullPercentage / GetTotalCount());
}

void DownloadQueue::SendMilestoneEvents(const std::string& codePrefix) {
    const int reached = std::min(static_cast<int>(GetPercentage()) / kPercentPerMilestone, kMilestoneCount);
    while (m_sentMilestones < reached) {
        SendGameEvent(codePrefix + std::to_string(++m_sentMilestones), "0");
    }
}

}  // namespace Tavrin
