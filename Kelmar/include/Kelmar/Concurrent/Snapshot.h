#pragma once

#include <memory>
#include <vector>

namespace Kelmar {

// A copy of a container's contents that can be walked without a lock while writers go on.
template <typename T>
using Snapshot = std::shared_ptr<const std::vector<T>>;

// Lets readers share one snapshot until the next change. Guarded by its container's lock.
template <typename T>
class SnapshotBuilder {
public:
    template <typename Range>
    [[nodiscard]] Snapshot<T> BuildSnapshot(const Range& contents) {
        if (!m_items) {
            m_items = std::make_shared<std::vector<T>>(contents.begin(), contents.end());
        }
        return m_items;
    }

    void Clear() { m_items.reset(); }

private:
    Snapshot<T> m_items;
};

}  // namespace Kelmar
