#include "platform/engine/Clock.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

#include <pthread.h>

namespace morva {
namespace {

// One reading: the machine's clock, or the moment at which it was stopped, plus an offset.
template <typename Source>
class Dial {
public:
    using Time = typename Source::time_point;

    [[nodiscard]] Time read() const { return (m_stoppedAt ? *m_stoppedAt : Source::now()) + m_offset; }
    [[nodiscard]] bool isStopped() const { return m_stoppedAt.has_value(); }
    void shift(std::chrono::nanoseconds amount) { m_offset += amount; }

    void stop() {
        if (!m_stoppedAt) {
            m_stoppedAt = Source::now();
        }
    }

    void resume() {
        m_offset = read() - Source::now();
        m_stoppedAt.reset();
    }

private:
    std::optional<Time> m_stoppedAt;
    std::chrono::nanoseconds m_offset{};
};

constinit std::mutex g_mutex;
constinit Dial<std::chrono::steady_clock> g_steady;
constinit Dial<std::chrono::system_clock> g_wall;

// A thread inside sleepUntil(). The list lives on their stacks, so nothing of it is destroyed at exit.
struct Sleeper {
    Clock::SteadyTime wakeTime;
    Sleeper* next = nullptr;
    std::condition_variable wake;
};

constinit Sleeper* g_sleepers = nullptr;

constinit std::atomic<int> g_peerWaits = 0;

void wakeSleepers() {
    for (Sleeper* sleeper = g_sleepers; sleeper; sleeper = sleeper->next) {
        // One whose time has not come must only reckon anew while the clock runs.
        if (!g_steady.isStopped() || sleeper->wakeTime <= g_steady.read()) {
            sleeper->wake.notify_one();
        }
    }
}

void removeSleeper(const Sleeper& sleeper) {
    Sleeper** link = &g_sleepers;
    while (*link != &sleeper) {
        link = &(*link)->next;
    }
    *link = sleeper.next;
}

// Every thread reads the clock, so another thread may hold its mutex at the moment a process forks: the child takes
// it whole, and leaves out the sleepers, whose threads it does not have.
[[maybe_unused]] const int g_forkHandlers = [] {
    return ::pthread_atfork([] { g_mutex.lock(); }, [] { g_mutex.unlock(); },
                            [] {
                                g_sleepers = nullptr;
                                g_mutex.unlock();
                            });
}();

}  // namespace

Clock::SteadyTime Clock::steady() {
    const std::lock_guard lock(g_mutex);
    return g_steady.read();
}

Clock::WallTime Clock::wall() {
    const std::lock_guard lock(g_mutex);
    return g_wall.read();
}

bool Clock::sleepUntil(SteadyTime time, const std::stop_token& stop) {
    Sleeper sleeper{time};
    const std::stop_callback onStop(stop, [&sleeper] {
        const std::lock_guard lock(g_mutex);
        sleeper.wake.notify_one();
    });
    std::unique_lock lock(g_mutex);
    sleeper.next = std::exchange(g_sleepers, &sleeper);
    while (!stop.stop_requested() && g_steady.read() < time) {
        if (g_steady.isStopped()) {
            sleeper.wake.wait(lock);
        } else {
            sleeper.wake.wait_for(lock, time - g_steady.read());
        }
    }
    removeSleeper(sleeper);
    return !stop.stop_requested();
}

void Clock::freeze() {
    const std::lock_guard lock(g_mutex);
    g_steady.stop();
    g_wall.stop();
}

void Clock::thaw() {
    const std::lock_guard lock(g_mutex);
    g_steady.resume();
    g_wall.resume();
    wakeSleepers();
}

void Clock::advance(std::chrono::nanoseconds amount) {
    const std::lock_guard lock(g_mutex);
    g_steady.shift(amount);
    g_wall.shift(amount);
    wakeSleepers();
}

void Clock::setWall(WallTime time) {
    const std::lock_guard lock(g_mutex);
    g_wall.shift(time - g_wall.read());
}

void PeerWait::set(bool awaiting) {
    if (m_held.exchange(awaiting) != awaiting) {
        g_peerWaits += awaiting ? 1 : -1;
    }
}

bool PeerWait::isAnyHeld() {
    return g_peerWaits > 0;
}

}  // namespace morva
