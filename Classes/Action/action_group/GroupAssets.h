#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Action/ActionRecords.h"

struct TextureCounts {
    int images = 0;
    int dds = 0;
    int etc = 0;
    std::int64_t bytes = 0;  // an estimate
};

// What a group has put into the engine's caches and the process-wide counts, and must take out again.
struct GroupAssets {
    struct Sheet {
        std::string name;
        std::shared_ptr<morva::Texture> texture;
    };

    std::vector<Sheet> sheets;
    // This group's share of the totals. It is set when a load succeeds.
    TextureCounts counts;
};
