/*
 * Runs submitted functions on a set of pooled threads, and keeps works that share a Schedule in
 * their order of submission. Submit appends a work to its schedules and parks it as blocked; once
 * it stands at the front of them all, it moves to the ready queue, where a worker picks it up.
 * Retiring a finished work can release the next one in line. One mutex guards the queues and the
 * schedules, but the functions run outside it. Startup and Shutdown are counted, and the last
 * Shutdown stops the threads and cancels what has not begun.
 */
#include "Kelmar/Concurrent/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <list>
#include <set>

#include "Kelmar/Concurrent/Thread.h"
#include "Kelmar/Singleton.h"
#include "Kelmar/Trace.h"

namespace Kelmar::ThreadPool {
namespace {

// Both the pause between two passes of a worker and the wait for one thread in a round of
// StopThreads.
constexpr std::uint32_t kPollMilliseconds = 1;
constexpr std::chrono::seconds kShutdownPatience{10};

// Counts the living works; the last Shutdown reports it, so that works still held somewhere show
// up.
std::atomic<unsigned> g_workItemCount = 0;

}  // namespace

struct WorkItem {
    WorkItem() { ++g_workItemCount; }
    ~WorkItem() { --g_workItemCount; }

    // Needs the pool's lock, for it reads the schedules. A work without barriers is clear at once.
    // front() is valid because a work stays in its schedules until Retire.
    [[nodiscard]] bool IsClear() const {
        return std::ranges::all_of(
            barriers, [this](const OrderBarrier& barrier) { return barrier.schedule->front().get() == this; });
    }

    void Invoke() {
        try {
            function();
        } catch (...) {
            // Swallowed here, so that RunNext still retires the work and those queued behind it
            // are not stuck.
            Trace::Fail("Invoke", {}, {Sprintf("  work:   %s", name), Sprintf("  caller: %s", caller)});
        }
        function = nullptr;  // what it holds may be a Schedulable, which must not end under the pool's lock
    }

    std::string name;
    std::string caller;
    std::function<void()> function;
    std::vector<OrderBarrier> barriers;
};

namespace {

using Work = std::shared_ptr<WorkItem>;

// Lets UnregisterScheduling recognise a work that destroys its own Schedulable while it runs.
thread_local const WorkItem* t_currentWork = nullptr;

class ThreadPoolManager : public Singleton<ThreadPoolManager, Order::kThreadPool> {
public:
    // After a final Shutdown this is a second stop, which finds no threads left to wait for.
    ~ThreadPoolManager() { StopThreads(); }

    void Startup(unsigned count) {
        const std::lock_guard lifecycle(m_lifecycleMutex);
        // Only the first user creates threads; the count passed by later ones is ignored.
        if (m_users++ > 0) {
            return;
        }
        // Keeps one worker or more off the signal. With 4 threads on 8 cores the limit is 3; with
        // 8 threads on 4 cores it is 3 too, and the other five poll.
        m_idleLimit = std::min(count - 1, std::thread::hardware_concurrency() - 1);
        m_shuttingDown = false;
        for (unsigned index = 0; index < count; ++index) {
            m_threads.emplace_back(*this, index);
        }
    }

    void Shutdown() {
        const std::lock_guard lifecycle(m_lifecycleMutex);
        if (m_users > 0 && --m_users == 0) {
            StopThreads();
            Trace::WriteInfo("WorkItem instance count: %u", g_workItemCount.load());
        }
    }

    void Submit(const Work& work) {
        const std::lock_guard lock(m_mutex);
        // All schedules are joined under one lock, so two works that share several stand in the
        // same order in each and cannot wait for one another.
        for (const OrderBarrier& barrier : work->barriers) {
            barrier.schedule->push_back(work);
        }
        // Must come before the release, which moves only what it finds among the blocked.
        m_blocked.insert(work);
        ReleaseIfClear(work);
    }

    // The owner's works are sound only when none is left, or just the one that is destroying it.
    bool UnregisterScheduling(const Schedule& schedule) {
        const std::lock_guard lock(m_mutex);
        if (schedule.empty() || (schedule.size() == 1 && schedule.front().get() == t_currentWork)) {
            return true;
        }
        Trace::Fail("UnregisterScheduling", schedule.size() > 1
                                                ? "More then 1 works are not complete, unregister failed"
                                                : " The last work is not complete, unregister failed");
        return false;
    }

private:
    // The thread is the last member, so it is destroyed, and thereby joined, before the members
    // that it uses.
    struct PooledThread final : Executable {
        PooledThread(ThreadPoolManager& owner, unsigned number) : pool(owner), index(number) {
            thread.Start(*this, kPollMilliseconds);
        }

        bool Run() override { return pool.RunPass(*this); }
        [[nodiscard]] std::string GetName() const override { return Sprintf("Pooled %u", index); }

        ThreadPoolManager& pool;
        unsigned index;
        Work current;  // guarded by the pool's lock
        Thread thread;
    };

    // Runs what is ready and sleeps on the signal. Workers beyond the idle limit end the pass instead, and so poll.
    bool RunPass(PooledThread& worker) {
        std::unique_lock lock(m_mutex);
        // Tested again after each work and each wake-up, and ahead of the queue: at shutdown,
        // works that are ready but not begun are left for TakeUnfinished.
        while (!m_shuttingDown) {
            if (!m_ready.empty()) {
                RunNext(worker, lock);
            } else if (m_waiting < m_idleLimit) {
                ++m_waiting;
                // The wait gives up the lock while it sleeps and holds it again on return, so
                // m_waiting changes only under the lock.
                m_wakeUp.wait(lock);
                --m_waiting;
            } else {
                // Back in the loop of Thread::Start, which sleeps for the poll interval and then
                // calls Run again.
                return true;
            }
        }
        return false;
    }

    void RunNext(PooledThread& worker, std::unique_lock<std::mutex>& lock) {
        // worker.current lets TraceStragglers name the work, while the local pointer keeps it
        // alive until it is retired.
        const Work work = worker.current = m_ready.front();
        m_ready.pop_front();
        lock.unlock();
        t_currentWork = work.get();
        work->Invoke();
        t_currentWork = nullptr;
        lock.lock();
        worker.current.reset();
        Retire(work);
    }

    // Needs the pool's lock. With a schedule of A and B, retiring A puts B in front, and B is
    // released if it leads its other schedules as well.
    void Retire(const Work& work) {
        for (const OrderBarrier& barrier : work->barriers) {
            std::erase(*barrier.schedule, work);
            if (!barrier.schedule->empty()) {
                ReleaseIfClear(barrier.schedule->front());
            }
        }
    }

    void ReleaseIfClear(const Work& work) {
        // The erase makes the release happen once: a work that is no longer blocked is not queued
        // again.
        if (work->IsClear() && m_blocked.erase(work) > 0) {
            m_ready.push_back(work);
            m_wakeUp.notify_one();
        }
    }

    void StopThreads() {
        {
            const std::lock_guard lock(m_mutex);
            m_shuttingDown = true;
            m_wakeUp.notify_all();
        }
        const auto deadline = std::chrono::steady_clock::now() + kShutdownPatience;
        while (!m_threads.empty() && std::chrono::steady_clock::now() < deadline) {
            // Each round waits up to a millisecond for each remaining thread and drops those that
            // have ended.
            m_threads.remove_if([](PooledThread& worker) { return worker.thread.TimedJoin(kPollMilliseconds); });
        }
        TraceStragglers();
        // Destroying a worker joins its thread, so a work that outlasts the patience is still
        // waited for here.
        m_threads.clear();
        TakeUnfinished().clear();
    }

    void TraceStragglers() {
        const std::lock_guard lock(m_mutex);
        for (const PooledThread& worker : m_threads) {
            if (worker.current) {
                Trace::Warn("Shutdown", Sprintf("  work:%s, caller:%s", worker.current->name, worker.current->caller));
            }
        }
    }

    // Answers the canceled works, so that they end outside the lock.
    std::vector<Work> TakeUnfinished() {
        const std::lock_guard lock(m_mutex);
        Trace::WriteVerbose("There are still %u blocked works in Thread Pool", m_blocked.size());
        std::vector<Work> canceled(m_ready.begin(), m_ready.end());
        for (const Work& work : m_blocked) {
            Trace::WriteVerbose("  name  : %s", work->name);
            Trace::WriteVerbose("  caller: %s", work->caller);
            canceled.push_back(work);
        }
        m_ready.clear();
        m_blocked.clear();
        // The blocked set is already empty, so retiring one work does not make its successor
        // ready. It only takes the canceled works out of their schedules.
        std::ranges::for_each(canceled, [this](const Work& work) { Retire(work); });
        return canceled;
    }

    std::mutex m_lifecycleMutex;  // guards the next two
    unsigned m_users = 0;
    std::list<PooledThread> m_threads;

    std::mutex m_mutex;  // guards the rest, and every Schedule
    std::condition_variable m_wakeUp;
    bool m_shuttingDown = false;
    // How many workers may sleep on the signal at the same time.
    unsigned m_idleLimit = 0;
    unsigned m_waiting = 0;
    std::deque<Work> m_ready;
    std::set<Work> m_blocked;
};

}  // namespace

Schedulable::~Schedulable() {
    if (auto* pool = ThreadPoolManager::Instance(); pool && !pool->UnregisterScheduling(*m_schedule)) {
        Trace::Warn("~Schedulable", "ThreadPool::UnregisterScheduling() failed");
    }
}

void Startup(unsigned count) {
    ThreadPoolManager::Instance()->Startup(count);
}

void Shutdown() {
    ThreadPoolManager::Instance()->Shutdown();
}

void SubmitWork(std::string name, std::string caller, std::function<void()> function,
                std::vector<OrderBarrier> barriers) {
    auto* pool = ThreadPoolManager::Instance();
    // Without a pool the function is dropped and never runs.
    if (!pool) {
        return Trace::Fail("SubmitWork");
    }
    const auto work = std::make_shared<WorkItem>();
    work->name = std::move(name);
    work->caller = std::move(caller);
    work->function = std::move(function);
    work->barriers = std::move(barriers);
    pool->Submit(work);
}

}  // namespace Kelmar::ThreadPool
