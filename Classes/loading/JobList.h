#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Classes/Action/action_group.h"

namespace GAME_VARIANT {

struct SpineFileData {
    std::string name;
    std::string skeleton;
    std::string atlas;
};

// The groups and skeletons that wait to be loaded or released, and the owner of all that has been loaded.
class JobList {
public:
    struct Entry {
        CActionGroup** target;
        std::string path;
    };

    // False when the list is full or the path too long.
    [[nodiscard]] bool AddRom(CActionGroup** target, const std::string& path);
    void AddSkeleton(SpineFileData file);
    void Reset();

    // The entry to work on; null when all are done.
    [[nodiscard]] const Entry* Current() const {
        return m_position < m_entries.size() ? &m_entries[m_position] : nullptr;
    }
    void Advance() { ++m_position; }
    void Rewind() { m_position = 0; }
    // All the skeletons together count as one step, the last.
    [[nodiscard]] std::size_t StepCount() const { return m_entries.size() + (m_hasSkeletonStep ? 1 : 0); }
    [[nodiscard]] std::size_t StepsDone() const { return m_position; }

    // The target's group, which is created empty when there is none.
    CActionGroup& GroupOf(CActionGroup** target);
    void ReleaseGroup(CActionGroup** target);
    // These take the next skeleton off the queue; false when it is empty.
    bool ReadSkeleton();
    bool RemoveSkeleton();
    void ReleaseEverything();

private:
    std::vector<Entry> m_entries;
    std::size_t m_position = 0;
    std::deque<SpineFileData> SpineLoadBuffer;
    bool m_hasSkeletonStep = false;

    std::map<CActionGroup**, std::unique_ptr<CActionGroup>> m_groups;
    std::set<std::string> m_cachedSkeletons;
};

}  // namespace GAME_VARIANT
