#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Kelmar/Concurrent/ConcurrentDualQueue.h"
#include "Kelmar/Concurrent/Thread.h"

namespace Kelmar {

// A named thread that runs works one at a time, in the order in which they were added. A work may destroy it.
class WorkerThread {
public:
    ~WorkerThread() { Stop(); }

    void Start(std::string name);
    // Any thread, also before Start. An exception from the work is traced under its name.
    void AddWork(std::function<void()> function, std::string name);
    // Ends the thread after the works added so far, and waits for that unless this is the thread itself.
    void Stop();

    [[nodiscard]] bool IsCurrent() const { return m_thread && m_thread->IsCurrent(); }

private:
    struct Work {
        std::function<void()> function;  // empty as the sign to stop
        std::string name;
    };

    std::shared_ptr<ConcurrentDualQueue<Work>> m_works = std::make_shared<ConcurrentDualQueue<Work>>();
    std::unique_ptr<Thread> m_thread;
};

}  // namespace Kelmar
