/*
 * Keeps one shared set of skeleton data for each name, so that the nodes made from it need no
 * second load.
 */
#include "platform/engine/skeleton/SkeletonCache.h"

namespace morva {

SkeletonCache& SkeletonCache::getInstance() {
    static SkeletonCache cache;
    return cache;
}

bool SkeletonCache::read(const std::string& name, const std::string& skeletonFile, const std::string& atlasFile,
                         float scale) {
    // The files and the scale are not compared, so a different scale needs a different name.
    if (m_skeletons.contains(name)) {
        return true;
    }
    // A failed load leaves no entry, and a later call tries again.
    auto data = SkeletonData::load(skeletonFile, atlasFile, scale);
    return data && m_skeletons.emplace(name, std::move(data)).second;
}

std::shared_ptr<const SkeletonData> SkeletonCache::find(const std::string& name) const {
    const auto found = m_skeletons.find(name);
    return found == m_skeletons.end() ? nullptr : found->second;
}

}  // namespace morva
