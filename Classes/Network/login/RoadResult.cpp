/*
 * Calls the callback only after unlocking, so it may start another road, whose Await takes the
 * same mutex, without a deadlock.
 */
#include "Classes/Network/login/RoadResult.h"

#include <utility>

namespace GAME_VARIANT {

void RoadResult::Await(RoadCallback callback) {
    const std::scoped_lock lock(m_mutex);
    m_callback = std::move(callback);
}

void RoadResult::Report(const char* result) {
    std::unique_lock lock(m_mutex);
    const RoadCallback callback = m_callback;
    lock.unlock();
    if (callback) {
        callback(result);
    }
}

void RoadResult::Finish(const char* result) {
    std::unique_lock lock(m_mutex);
    // Takes the callback out under the lock, so of two calls that race only one gets it.
    const RoadCallback callback = std::exchange(m_callback, nullptr);
    lock.unlock();
    if (callback) {
        callback(result);
    }
}

}  // namespace GAME_VARIANT
