#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Kelmar {

// What a Thread runs, pass after pass.
class Executable {
public:
    virtual ~Executable() = default;

    // One pass; false ends the thread. An exception is traced, and the thread carries on.
    virtual bool Run() = 0;
    [[nodiscard]] virtual std::string GetName() const = 0;
};

// A named thread that runs an Executable with a pause between its passes. It is never ended by force.
class Thread {
public:
    Thread() = default;
    // Aborts and joins it.
    ~Thread();

    // The executable must outlive its last pass. A thread that is still running is ended first.
    void Start(Executable& executable, std::uint32_t intervalMilliseconds);
    // Runs the function once.
    void Start(std::string name, std::function<void()> function);

    [[nodiscard]] bool IsAlive() const;
    [[nodiscard]] bool IsCurrent() const { return m_thread.get_id() == std::this_thread::get_id(); }
    // Waits for its end, unless this is the thread itself.
    void Join();
    // Whether it has ended within the time.
    bool TimedJoin(std::uint32_t milliseconds);
    // Cuts short the pause or Sleep that it is in, or else its next one.
    void Interrupt();
    // Makes the running pass its last, and cuts short every Sleep from now on.
    void Abort();

    // Pauses the calling thread.
    static void Sleep(std::uint32_t milliseconds);

private:
    struct Control;

    static thread_local Control* s_current;

    std::shared_ptr<Control> m_control;
    std::thread m_thread;
};

// Threads that each run one function. Destroying the group waits for them. Safe on any thread.
class ThreadGroup {
public:
    void AddOnceThread(std::string name, std::function<void()> function);

private:
    std::mutex m_mutex;
    std::list<Thread> m_threads;
};

}  // namespace Kelmar
