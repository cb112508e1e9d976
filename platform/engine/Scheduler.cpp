/*
 * Keeps callbacks and timers in two lists that may change while they are walked: removal only
 * marks an entry, and the marked ones are unlinked when no update is running. A frame runs the
 * per-frame callbacks, then the timers, then sweeps, and runs the posted tasks last. Each entry
 * carries the number of the frame in which it was added, which tells one added by a running
 * callback from one that is due. The mutex guards the posted tasks alone, not the two lists.
 */
#include "platform/engine/Scheduler.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Director.h"
#include "platform/engine/MainThread.h"

namespace morva {

void Scheduler::scheduleUpdate(const void* owner, int priority, Callback callback) {
    unscheduleUpdate(owner);
    // Stops at the first higher priority, so equal ones keep their order: a new 5 among 0, 5, 10
    // goes just before the 10.
    const auto later = std::ranges::find_if(m_updates, [&](const Entry& entry) { return entry.priority > priority; });
    m_updates.insert(later,
                     {.owner = owner, .callback = std::move(callback), .priority = priority, .addedInFrame = m_frame});
}

void Scheduler::unscheduleUpdate(const void* owner) {
    for (Entry& entry : m_updates) {
        // Or-ed in, so that a mark made earlier in the same update outlives a call for another
        // owner.
        entry.removed |= entry.owner == owner;
    }
    sweep();
}

void Scheduler::schedule(const void* owner, std::string key, float intervalSeconds, Callback callback) {
    addTimer({.owner = owner, .callback = std::move(callback), .key = std::move(key), .interval = intervalSeconds});
}

void Scheduler::scheduleOnce(const void* owner, std::string key, float delaySeconds, Callback callback) {
    addTimer({.owner = owner,
              .callback = std::move(callback),
              .key = std::move(key),
              .interval = delaySeconds,
              .repeats = false});
}

void Scheduler::addTimer(Entry timer) {
    unschedule(timer.owner, timer.key);
    timer.addedInFrame = m_frame;
    m_timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const void* owner, std::string_view key) {
    for (Entry& timer : m_timers) {
        timer.removed |= timer.owner == owner && timer.key == key;
    }
    sweep();
}

bool Scheduler::isScheduled(const void* owner, std::string_view key) const {
    return std::ranges::any_of(
        m_timers, [&](const Entry& timer) { return !timer.removed && timer.owner == owner && timer.key == key; });
}

void Scheduler::unscheduleAll(const void* owner) {
    for (Entry& timer : m_timers) {
        timer.removed |= timer.owner == owner;
    }
    unscheduleUpdate(owner);
}

void Scheduler::setPaused(const void* owner, bool paused) {
    for (auto* entries : {&m_updates, &m_timers}) {
        for (Entry& entry : *entries) {
            if (entry.owner == owner) {
                entry.paused = paused;
            }
        }
    }
}

void Scheduler::performOnMainThread(Task task) {
    const std::lock_guard lock(m_postedMutex);
    m_posted.push_back(std::move(task));
}

std::vector<Scheduler::Task> Scheduler::takePostedTasks() {
    const std::lock_guard lock(m_postedMutex);
    return std::exchange(m_posted, {});
}

void Scheduler::runPostedTasks() {
    // The tasks are taken out under the lock but run after its release, so a task may post
    // another, which waits for the next call.
    for (const Task& task : takePostedTasks()) {
        task();
    }
}

void Scheduler::update(float seconds) {
    claimMainThread();
    // Moved on before the walks: entries added since the last frame carry an older number and are
    // due, while those that a callback adds carry this one and are passed over.
    ++m_frame;
    m_updating = true;
    for (const Entry& entry : m_updates) {
        if (isActive(entry)) {
            entry.callback(seconds);
        }
    }
    for (Entry& timer : m_timers) {
        if (!isActive(timer)) {
            continue;
        }
        timer.elapsed += seconds;
        if (timer.elapsed >= timer.interval) {
            // Marked before the call, so that a one-shot timer no longer counts as scheduled
            // inside its own callback and can set its key anew.
            timer.removed = !timer.repeats;
            // Time past the interval is handed over, not carried on: at 0.5 s with frames of 0.3
            // s, the callback gets 0.6 and counting restarts from 0.
            timer.callback(std::exchange(timer.elapsed, 0.0F));
        }
    }
    m_updating = false;
    sweep();
    runPostedTasks();
}

void Scheduler::clear() {
    m_updating = false;
    // The member is already an empty list when the old callbacks die, so one whose destruction
    // unschedules something walks no list that is being destroyed.
    std::exchange(m_updates, {});
    std::exchange(m_timers, {});
    takePostedTasks().clear();
}

bool Scheduler::isActive(const Entry& entry) const {
    return !entry.removed && !entry.paused && entry.addedInFrame != m_frame;
}

void Scheduler::sweep() {
    if (m_updating) {
        return;
    }
    // Destroyed only after both walks, because what a callback owns may unschedule as it dies.
    std::list<Entry> removed;
    for (auto* entries : {&m_updates, &m_timers}) {
        for (auto next = entries->begin(); next != entries->end();) {
            if (const auto entry = next++; entry->removed) {
                removed.splice(removed.end(), *entries, entry);
            }
        }
    }
}

void performOnMainThread(Scheduler::Task task) {
    Director::getInstance().getScheduler().performOnMainThread(std::move(task));
}

}  // namespace morva
