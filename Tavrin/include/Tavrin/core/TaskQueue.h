#pragma once

#include <deque>
#include <functional>
#include <limits>
#include <mutex>

#include "Tavrin/core/Component.h"

namespace Tavrin {

// Carries work from any thread to the main thread, where at most five tasks run per frame, oldest first.
class TaskQueue final : public IProcess, public IComp {
public:
    static constexpr int kId = CompId::TaskQueue;
    using Task = std::function<void()>;
    static constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

    // A queue that holds what a peer sends has a limit, which TryPushTask keeps to.
    explicit TaskQueue(std::size_t mostTasks = kUnbounded) : m_mostTasks(mostTasks) {}

    void PushTask(Task task);
    // False, and the task is dropped, when the queue already holds its most. Any thread.
    [[nodiscard]] bool TryPushTask(Task task);
    // Drops the waiting tasks without running them.
    void Clear();

    void Process(float seconds) override;
    void OnStart() override {}
    void OnEntry() override {}
    void OnStop() override {}

private:
    const std::size_t m_mostTasks;
    std::mutex m_mutex;
    std::deque<Task> m_tasks;
};

}  // namespace Tavrin
