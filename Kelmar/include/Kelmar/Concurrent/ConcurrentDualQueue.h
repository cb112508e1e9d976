#pragma once

#include <condition_variable>
#include <mutex>
#include <queue>

namespace Kelmar {

// First in, first out, between any producers and any consumers.
template <typename T>
class ConcurrentDualQueue {
public:
    void Push(T value) {
        const std::lock_guard lock(m_mutex);
        m_values.push(std::move(value));
        m_filled.notify_one();
    }

    // With `wait`, it blocks until there is a value.
    bool TryPop(T& out, bool wait) {
        std::unique_lock lock(m_mutex);
        m_filled.wait(lock, [&] { return !wait || !m_values.empty(); });
        if (m_values.empty()) {
            return false;
        }
        out = std::move(m_values.front());
        m_values.pop();
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_filled;
    std::queue<T> m_values;
};

}  // namespace Kelmar
