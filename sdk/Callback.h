// The SDK's rules for callbacks: an empty one is never called, and none is called with a lock held.
#pragma once

#include <mutex>
#include <utility>

namespace orbeksdk31 {

template <typename Callback, typename... Arguments>
void CallIfSet(const Callback& callback, Arguments&&... arguments) {
    if (callback) {
        callback(std::forward<Arguments>(arguments)...);
    }
}

template <typename Mutex, typename Value>
[[nodiscard]] Value CopyUnder(Mutex& mutex, const Value& value) {
    const std::lock_guard lock(mutex);
    return value;
}

// Leaves the slot empty, so that what it held is used only once.
template <typename Mutex, typename Value>
[[nodiscard]] Value TakeUnder(Mutex& mutex, Value& slot) {
    const std::lock_guard lock(mutex);
    return std::exchange(slot, Value());
}

}  // namespace orbeksdk31
