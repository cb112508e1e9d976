/*
 * Runs queued functions one at a time on a single thread, until it takes a work with an empty
 * function.
 */
#include "Kelmar/Concurrent/WorkerThread.h"

#include "Kelmar/Trace.h"

namespace Kelmar {

void WorkerThread::Start(std::string name) {
    Stop();
    m_thread = std::make_unique<Thread>();
    m_thread->Start(std::move(name), [works = m_works] {
        // Clearing the work frees its captures before the wait for the next one.
        for (Work work; works->TryPop(work, true) && work.function; work = {}) {
            try {
                work.function();
            } catch (...) {
                Trace::Fail("Invoke", {}, {Sprintf("  work:   %s", work.name)});
            }
        }
    });
}

void WorkerThread::AddWork(std::function<void()> function, std::string name) {
    // An empty function is the stop sign, so it is accepted from Stop alone.
    if (function) {
        m_works->Push({std::move(function), std::move(name)});
    }
}

void WorkerThread::Stop() {
    if (m_thread) {
        m_works->Push({});
        m_thread->Join();
        m_thread.reset();
    }
}

}  // namespace Kelmar
