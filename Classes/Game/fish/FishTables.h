// The tables from which activation fills a fish.
#pragma once

#include <span>
#include <string>

#include "Classes/Game/fish/FishTypes.h"

namespace GAME_VARIANT {

inline constexpr int kNoSpineRow = -1;
// The die-stay of a caught fish whose payout waits for something else, such as its count-up.
inline constexpr int kDieStayPaused = 99999;

struct FishKindRow {
    const char* name;     // also the key of the kind's skeleton in the engine's cache
    const char* romFile;  // null when the kind has no action group
    int spineRow;         // in spineData
    float width;
    float height;
    float caughtSpin;
    int dieStayTicks;
    int odds;
    std::span<const int> countUpSteps;  // the odds at which the count-up pauses; empty to count in one go

    [[nodiscard]] constexpr bool HasSkeleton() const { return spineRow != kNoSpineRow; }
};

struct FishTypeRow {
    const char* name;
    enumFishKind kind;
    float scale;
    int priority;
    float speed;
    float turnForce;
    float separationFactor = 1;  // in body lengths
    float flockRangeFactor = 5;  // in body lengths
};

struct HitBone {
    const char* name;
    int radius;
};

struct SpineRow {
    const char* stem;  // below the variant's skeleton folder, without the extension
    const char* centreBone;
    int bodyRadius;  // about the centre bone, for a quick miss; -1 for none
    std::span<const HitBone> hitBones;

    [[nodiscard]] std::string SkeletonFile() const;
    [[nodiscard]] std::string AtlasFile() const;
};

extern const PerFishKind<FishKindRow> FishKind;
extern const PerFishType<FishTypeRow> FishType;
extern const std::array<SpineRow, 7> spineData;

}  // namespace GAME_VARIANT
