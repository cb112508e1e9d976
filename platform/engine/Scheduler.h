#pragma once

#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace morva {

// Runs what is due in a frame: the per-frame callbacks, then the timers, then the posted tasks.
// A callback may schedule and unschedule freely, itself included; what it adds first runs in the next frame.
// An owner is any address; it must be unscheduled before it dies. Main thread only, except performOnMainThread.
class Scheduler {
public:
    using Callback = std::function<void(float seconds)>;
    using Task = std::function<void()>;

    // One per owner; a second call replaces the first. Lower priorities run earlier, equal ones in order of arrival.
    void scheduleUpdate(const void* owner, int priority, Callback callback);
    void unscheduleUpdate(const void* owner);

    // Timers. Each gets the time since it last ran or was set. A key that the owner already uses is replaced.
    void schedule(const void* owner, std::string key, float intervalSeconds, Callback callback);
    void scheduleOnce(const void* owner, std::string key, float delaySeconds, Callback callback);
    void unschedule(const void* owner, std::string_view key);
    [[nodiscard]] bool isScheduled(const void* owner, std::string_view key) const;

    void unscheduleAll(const void* owner);
    // Holds or releases what the owner has scheduled so far.
    void setPaused(const void* owner, bool paused);

    // Any thread. Tasks run once per frame, in the order of posting.
    void performOnMainThread(Task task);
    // Runs the tasks posted so far, without a frame.
    void runPostedTasks();

    void update(float seconds);
    // Forgets every callback, timer and task.
    void clear();

private:
    struct Entry {
        const void* owner = nullptr;
        Callback callback;
        int priority = 0;
        std::string key;
        float interval = 0;
        float elapsed = 0;
        bool repeats = true;
        bool paused = false;
        bool removed = false;
        unsigned long addedInFrame = 0;
    };

    void addTimer(Entry timer);
    [[nodiscard]] bool isActive(const Entry& entry) const;
    void sweep();
    [[nodiscard]] std::vector<Task> takePostedTasks();

    std::list<Entry> m_updates;
    std::list<Entry> m_timers;
    unsigned long m_frame = 0;
    bool m_updating = false;

    std::mutex m_postedMutex;
    std::vector<Task> m_posted;
};

// Posts to the director's scheduler. Any thread.
void performOnMainThread(Scheduler::Task task);

}  // namespace morva
