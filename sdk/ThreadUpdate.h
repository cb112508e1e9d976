#pragma once

#include <mutex>
#include <thread>

#include "platform/engine/Clock.h"

namespace orbeksdk31 {

// Base of the services that act once a second of morva::Clock, on a thread of their own. The most derived class ends
// its constructor with startThread() and begins its destructor with release().
class ThreadUpdate {
public:
    ThreadUpdate(const ThreadUpdate&) = delete;
    ThreadUpdate& operator=(const ThreadUpdate&) = delete;
    virtual ~ThreadUpdate();

    // Called one second after the previous call returned, with the whole seconds that have passed.
    virtual void update(float seconds) = 0;

    // Does nothing while the thread runs.
    void startThread();
    // Waits for an update that is under way on another thread; no further one begins.
    void release();

protected:
    ThreadUpdate() = default;

private:
    void updateThread(const std::stop_token& stop, morva::Clock::SteadyTime periodStart);

    std::mutex m_threadMutex;
    std::jthread m_thread;
};

}  // namespace orbeksdk31
