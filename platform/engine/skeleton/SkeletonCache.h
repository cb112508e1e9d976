#pragma once

#include "platform/engine/skeleton/SkeletonData.h"

namespace morva {

// Skeleton data by name. What is removed lives on for the nodes made from it. Main thread only.
class SkeletonCache {
public:
    [[nodiscard]] static SkeletonCache& getInstance();

    // A name that is already there is not read again. False when the files cannot be read.
    bool read(const std::string& name, const std::string& skeletonFile, const std::string& atlasFile, float scale = 1);
    // Null when there is none.
    [[nodiscard]] std::shared_ptr<const SkeletonData> find(const std::string& name) const;
    // An absent name is ignored.
    void remove(const std::string& name) { m_skeletons.erase(name); }
    void clear() { m_skeletons.clear(); }
    [[nodiscard]] std::size_t size() const { return m_skeletons.size(); }

private:
    std::map<std::string, std::shared_ptr<const SkeletonData>> m_skeletons;
};

}  // namespace morva
