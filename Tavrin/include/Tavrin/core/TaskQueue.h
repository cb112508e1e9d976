#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "Tavrin/core/Component.h"

namespace Tavrin {

// Carries work from any thread to the main thread, where at most five tasks run per frame, oldest first.
class TaskQueue final : public IProcess, public IComp {
public:
    static constexpr int kId = CompId::TaskQueue;
    using Task = std::function<void()>;

    void PushTask(Task task);
    // Drops the waiting tasks without running them.
    void Clear();

    void Process(float seconds) override;
    void OnStart() override {}
    void OnEntry() override {}
    void OnStop() override {}

private:
    std::mutex m_mutex;
    std::deque<Task> m_tasks;
};

}  // namespace Tavrin
