/*
 * Keeps the queue of asset work apart from the record of what is in memory, so that Reset can drop
 * a job while the loaded groups and skeletons stay owned. Callers walk the group entries first and
 * then drain the skeleton queue.
 */
#include "Classes/loading/JobList.h"

#include <utility>

#include "platform/engine/skeleton/SkeletonCache.h"

namespace GAME_VARIANT {
namespace {

constexpr std::size_t kMaxEntries = 64;
constexpr std::size_t kMaxPathLength = 87;

}  // namespace

bool JobList::AddRom(CActionGroup** target, const std::string& path) {
    if (m_entries.size() == kMaxEntries || path.size() > kMaxPathLength) {
        return false;
    }
    m_entries.push_back({target, path});
    return true;
}

void JobList::AddSkeleton(SpineFileData file) {
    SpineLoadBuffer.push_back(std::move(file));
    // Stays set while the queue drains, so the step count does not shrink during a job. Three
    // groups and two skeletons make 4 steps throughout.
    m_hasSkeletonStep = true;
}

void JobList::Reset() {
    m_entries.clear();
    m_position = 0;
    SpineLoadBuffer.clear();
    m_hasSkeletonStep = false;
}

CActionGroup& JobList::GroupOf(CActionGroup** target) {
    if (*target == nullptr) {
        *target = (m_groups[target] = std::make_unique<CActionGroup>()).get();
    }
    return **target;
}

void JobList::ReleaseGroup(CActionGroup** target) {
    if (*target != nullptr) {
        // The module's pointer is emptied before the unload, and the erase below then destroys the
        // group, so the pointer never dangles.
        std::exchange(*target, nullptr)->vUnload();
    }
    m_groups.erase(target);
}

bool JobList::ReadSkeleton() {
    if (SpineLoadBuffer.empty()) {
        return false;
    }
    const SpineFileData& file = SpineLoadBuffer.front();
    morva::SkeletonCache::getInstance().read(file.name, file.skeleton, file.atlas);
    m_cachedSkeletons.insert(file.name);
    SpineLoadBuffer.pop_front();
    return true;
}

bool JobList::RemoveSkeleton() {
    if (SpineLoadBuffer.empty()) {
        return false;
    }
    morva::SkeletonCache::getInstance().remove(SpineLoadBuffer.front().name);
    m_cachedSkeletons.erase(SpineLoadBuffer.front().name);
    SpineLoadBuffer.pop_front();
    return true;
}

void JobList::ReleaseEverything() {
    Reset();
    // ReleaseGroup erases the element, which would invalidate a running iterator, so the loop
    // starts from the beginning each time.
    while (!m_groups.empty()) {
        ReleaseGroup(m_groups.begin()->first);
    }
    for (const std::string& name : std::exchange(m_cachedSkeletons, {})) {
        morva::SkeletonCache::getInstance().remove(name);
    }
}

}  // namespace GAME_VARIANT
