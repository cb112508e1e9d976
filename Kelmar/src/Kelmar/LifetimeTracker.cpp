/*
 * Destroys registered objects at process exit by their order, lowest first. The list is sorted
 * from high to low, and each exit handler destroys the tracker at its back.
 */
#include "Kelmar/LifetimeTracker.h"

#include <algorithm>
#include <cstdlib>

namespace Kelmar::Detail {

LifetimeTrackerArray& LifetimeTrackerArray::Instance() {
    static LifetimeTrackerArray array;
    return array;
}

void LifetimeTrackerArray::Add(std::unique_ptr<LifetimeTracker> tracker) {
    {
        const std::lock_guard lock(m_mutex);
        // Among equal orders the new tracker goes last, so the latest added is destroyed first.
        const auto firstLower =
            std::ranges::upper_bound(m_trackers, tracker->GetOrder(), std::greater(), &LifetimeTracker::GetOrder);
        m_trackers.insert(firstLower, std::move(tracker));
    }
    // One handler for each tracker, so TakeLast finds one each time. The array exists before this
    // call and therefore outlives the handler.
    std::atexit(&AtExit);
}

std::unique_ptr<LifetimeTracker> LifetimeTrackerArray::TakeLast() {
    const std::lock_guard lock(m_mutex);
    auto last = std::move(m_trackers.back());
    m_trackers.pop_back();
    return last;
}

void AtExit() {
    // Outside the lock, so that the destructor may use, or even create, other singletons.
    LifetimeTrackerArray::Instance().TakeLast().reset();
}

}  // namespace Kelmar::Detail
