#pragma once

#include <map>
#include <ranges>

#include "Kelmar/Concurrent/Mutex.h"
#include "Kelmar/Concurrent/Snapshot.h"

namespace Kelmar {
namespace Detail {

// A map with its own lock. Values are copied in and out; no reference leaves the lock.
template <typename Map, typename Lock>
class ConcurrentBasicMap {
public:
    using Key = typename Map::key_type;
    using Value = typename Map::mapped_type;

    // Both answer whether the key is new.
    bool Insert(const Key& key, const Value& value) {
        return Change([&] { return m_entries.try_emplace(key, value).second; });
    }

    bool InsertOrUpdate(const Key& key, const Value& value) {
        return Change([&] { return m_entries.insert_or_assign(key, value).second; });
    }

    std::size_t Erase(const Key& key) {
        return Change([&] { return m_entries.erase(key); });
    }

    void Clear() {
        Change([&] { m_entries.clear(); });
    }

    bool Find(const Key& key, Value& out) const {
        const std::lock_guard lock(m_mutex);
        const auto found = m_entries.find(key);
        if (found == m_entries.end()) {
            return false;
        }
        out = found->second;
        return true;
    }

    [[nodiscard]] bool Contains(const Key& key) const {
        const std::lock_guard lock(m_mutex);
        return m_entries.contains(key);
    }

    [[nodiscard]] std::size_t Size() const {
        const std::lock_guard lock(m_mutex);
        return m_entries.size();
    }

    // In the map's order.
    [[nodiscard]] Snapshot<Value> GetValuesSnapshot() const {
        const std::lock_guard lock(m_mutex);
        return m_values.BuildSnapshot(std::views::values(m_entries));
    }

private:
    auto Change(const auto& change) {
        const std::lock_guard lock(m_mutex);
        m_values.Clear();
        return change();
    }

    Map m_entries;
    mutable Lock m_mutex;
    mutable SnapshotBuilder<Value> m_values;
};

}  // namespace Detail

template <typename Key, typename Value>
using ConcurrentMap = Detail::ConcurrentBasicMap<std::map<Key, Value>, Mutex>;

}  // namespace Kelmar
