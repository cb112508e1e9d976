/*
 * Runs update() on a thread that sleeps one period between calls and that release() can stop from
 * any thread, including from within update() itself.
 */
#include "sdk/ThreadUpdate.h"

#include <utility>

namespace orbeksdk31 {
namespace {

constexpr std::chrono::seconds kPeriod{1};

}  // namespace

ThreadUpdate::~ThreadUpdate() {
    release();
}

void ThreadUpdate::startThread() {
    const std::lock_guard lock(m_threadMutex);
    if (!m_thread.joinable()) {
        m_thread = std::jthread(
            [this, start = morva::Clock::steady()](const std::stop_token& stop) { updateThread(stop, start); });
    }
}

void ThreadUpdate::release() {
    std::unique_lock lock(m_threadMutex);
    // Moved out under the lock but joined by the jthread's destructor after it is freed, so an
    // update under way can still call startThread() or release().
    std::jthread thread = std::move(m_thread);
    lock.unlock();
    thread.request_stop();
    if (thread.get_id() == std::this_thread::get_id()) {
        // A thread cannot join itself.
        thread.detach();
    }
}

// Once stopped, the loop touches no member: an update may have destroyed its own object.
void ThreadUpdate::updateThread(const std::stop_token& stop, morva::Clock::SteadyTime periodStart) {
    while (morva::Clock::sleepUntil(periodStart + kPeriod, stop)) {
        const auto elapsed = std::chrono::floor<std::chrono::seconds>(morva::Clock::steady() - periodStart);
        update(static_cast<float>(elapsed.count()));
        periodStart = morva::Clock::steady();
    }
}

}  // namespace orbeksdk31
