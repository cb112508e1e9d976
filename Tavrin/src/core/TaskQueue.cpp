#include "Tavrin/core/TaskQueue.h"

#include <vector>

namespace Tavrin {
namespace {

constexpr std::size_t kTasksPerFrame = 5;

}  // namespace

void TaskQueue::PushTask(Task task) {
    const std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

bool TaskQueue::TryPushTask(Task task) {
    const std::lock_guard lock(m_mutex);
    if (m_tasks.size() >= m_mostTasks) {
        return false;
    }
    m_tasks.push_back(std::move(task));
    return true;
}

void TaskQueue::Clear() {
    const std::lock_guard lock(m_mutex);
    m_tasks.clear();
}

void TaskQueue::Process(float) {
    std::vector<Task> batch;
    for (const std::lock_guard lock(m_mutex); !m_tasks.empty() && batch.size() < kTasksPerFrame; m_tasks.pop_front()) {
        batch.push_back(std::move(m_tasks.front()));
    }
    // Outside the lock: a task may need a lock that a pushing thread holds.
    for (const Task& task : batch) {
        if (task) {
            task();
        }
    }
}

}  // namespace Tavrin
