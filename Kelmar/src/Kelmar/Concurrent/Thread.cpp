/*
 * Runs functions on named threads that can be woken, asked to stop and waited for with a time
 * limit. Start first aborts and joins the previous run, then makes a fresh Control block that it
 * shares with the new thread. Raise sets a flag in that block and signals, and both Sleep and
 * TimedJoin wait on this signal. Stopping is cooperative: an aborted thread ends when its function
 * returns, not before.
 */
#include "Kelmar/Concurrent/Thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>

#include <pthread.h>

#include "Kelmar/Trace.h"

namespace Kelmar {
namespace {

constexpr std::size_t kMaxNameLength = 15;  // the kernel's limit

// An exception that left the thread's function would terminate the process.
void RunGuarded(const std::function<void()>& function) {
    try {
        function();
    } catch (...) {
        Trace::Warn("Run", "Thread throws an exception and is ignored");
    }
}

}  // namespace

// Shared with the running thread, which may outlive the Thread object.
struct Thread::Control {
    // The lock keeps a waiter from missing the change between testing its condition and falling
    // asleep.
    void Raise(std::atomic<bool>& flag) {
        const std::lock_guard lock(mutex);
        flag = true;
        changed.notify_all();
    }

    bool WaitFor(std::uint32_t milliseconds, const std::function<bool()>& condition) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(milliseconds), condition);
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> interrupted = false;
    std::atomic<bool> aborted = false;
    std::atomic<bool> ended = false;
};

// Null on a thread not started here, where Sleep falls back to a plain sleep.
thread_local Thread::Control* Thread::s_current = nullptr;

Thread::~Thread() {
    Abort();
    Join();
}

void Thread::Start(Executable& executable, std::uint32_t intervalMilliseconds) {
    Start(executable.GetName(), [&executable, intervalMilliseconds] {
        // If Run throws, goesOn stays true, so the executable is tried again after the interval.
        for (bool goesOn = true; goesOn && !s_current->aborted;) {
            RunGuarded([&] { goesOn = executable.Run(); });
            if (goesOn) {
                Sleep(intervalMilliseconds);
            }
        }
    });
}

void Thread::Start(std::string name, std::function<void()> function) {
    Abort();
    Join();
    m_control = std::make_shared<Control>();
    // The new thread begins only once this object is complete, for it may ask IsCurrent.
    const std::lock_guard starting(m_control->mutex);
    m_thread = std::thread([control = m_control, name = std::move(name), function = std::move(function)]() mutable {
        // Blocks until Start has assigned m_thread and released the mutex.
        std::unique_lock{control->mutex}.unlock();
        s_current = control.get();
        ::pthread_setname_np(::pthread_self(), name.substr(0, kMaxNameLength).c_str());
        RunGuarded(function);
        // Frees the captures before the thread is reported as ended.
        function = nullptr;
        control->Raise(control->ended);
    });
}

bool Thread::IsAlive() const {
    return m_control && !m_control->ended;
}

bool Thread::TimedJoin(std::uint32_t milliseconds) {
    // A thread that was never started counts as ended.
    return !m_control || m_control->WaitFor(milliseconds, [this] { return m_control->ended.load(); });
}

void Thread::Interrupt() {
    if (m_control) {
        m_control->Raise(m_control->interrupted);
    }
}

void Thread::Abort() {
    if (m_control) {
        m_control->Raise(m_control->aborted);
    }
}

void Thread::Sleep(std::uint32_t milliseconds) {
    if (s_current) {
        // An interrupt is used up by one sleep, even if raised before it; an abort stays set and
        // cuts short all later ones.
        s_current->WaitFor(milliseconds, [] { return s_current->interrupted.exchange(false) || s_current->aborted; });
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

void Thread::Join() {
    if (m_thread.joinable()) {
        // A thread cannot join itself, so it is detached and lives on with its own share of the
        // Control.
        IsCurrent() ? m_thread.detach() : m_thread.join();
    }
}

void ThreadGroup::AddOnceThread(std::string name, std::function<void()> function) {
    const std::lock_guard lock(m_mutex);
    m_threads.remove_if([](const Thread& thread) { return !thread.IsAlive(); });
    m_threads.emplace_back().Start(std::move(name), std::move(function));
}

}  // namespace Kelmar
