#pragma once

#include <algorithm>
#include <atomic>
#include <deque>

#include "Kelmar/Concurrent/Mutex.h"
#include "Kelmar/Concurrent/Snapshot.h"

namespace Kelmar {
namespace Detail {

// A double-ended queue with its own lock. Elements are copied in and out; no reference leaves the lock.
template <typename Sequence, typename Lock>
class ConcurrentSequence {
public:
    using Value = typename Sequence::value_type;

    void PushBack(Value value) {
        const std::lock_guard lock(m_mutex);
        m_elements.push_back(std::move(value));
        OnChanged();
    }

    // False, and the value is dropped, when the queue already holds `most`.
    bool TryPushBack(Value value, std::size_t most) {
        const std::lock_guard lock(m_mutex);
        if (m_elements.size() >= most) {
            return false;
        }
        m_elements.push_back(std::move(value));
        OnChanged();
        return true;
    }

    // These two take no lock while the queue is empty, because the main thread asks every frame.
    bool TryPopFront(Value& out) {
        return TryPop([&] {
            out = std::move(m_elements.front());
            m_elements.pop_front();
        });
    }

    bool TryPopBack(Value& out) {
        return TryPop([&] {
            out = std::move(m_elements.back());
            m_elements.pop_back();
        });
    }

    bool EraseFirst(const Value& value) {
        const std::lock_guard lock(m_mutex);
        const auto found = std::ranges::find(m_elements, value);
        if (found == m_elements.end()) {
            return false;
        }
        m_elements.erase(found);
        OnChanged();
        return true;
    }

    void Clear() {
        const std::lock_guard lock(m_mutex);
        m_elements.clear();
        OnChanged();
    }

    [[nodiscard]] Snapshot<Value> GetSnapshot() const {
        const std::lock_guard lock(m_mutex);
        return m_snapshot.BuildSnapshot(m_elements);
    }

private:
    bool TryPop(const auto& take) {
        if (m_isEmpty) {
            return false;
        }
        const std::lock_guard lock(m_mutex);
        if (m_elements.empty()) {
            return false;
        }
        take();
        OnChanged();
        return true;
    }

    void OnChanged() {
        m_isEmpty = m_elements.empty();
        m_snapshot.Clear();
    }

    Sequence m_elements;
    std::atomic<bool> m_isEmpty = true;
    mutable Lock m_mutex;
    mutable SnapshotBuilder<Value> m_snapshot;
};

}  // namespace Detail

template <typename T>
using ConcurrentDeque = Detail::ConcurrentSequence<std::deque<T>, Mutex>;

}  // namespace Kelmar
