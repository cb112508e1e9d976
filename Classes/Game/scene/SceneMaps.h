// What each map consists of, and the asset groups that hold its artwork.
#pragma once

#include <span>

#include "Classes/Action/ActionTypes.h"
#include "Classes/Game/fish/FishTypes.h"
#include "Classes/Game/scene/SceneTypes.h"

namespace GAME_VARIANT {

// A layer of a background. It lies at its action's own position.
struct SceneInfo {
    const char* action;
    int priority;
};

struct SceneMapRow {
    CActionGroup** group;
    const char* romFile;
    std::span<const SceneInfo> parts;
    int musicTrack;
};

extern const EnumArray<EnumMap, SceneMapRow, kMapCount> SceneMapTable;
// The kinds that may swim on each map, and are loaded with it.
extern const EnumArray<EnumMap, PerFishKind<bool>, kMapCount> ScneFishExistData;
// The artwork of the map-change screen.
extern CActionGroup* SceneObjGroup_Trans;

constexpr bool IsMap(EnumMap map) {
    return map >= EnumMap::KingCrab && map <= EnumMap::KingAngler;
}

constexpr EnumMap MapAfter(EnumMap map) {
    return static_cast<EnumMap>((static_cast<int>(map) + 1) % kMapCount);
}

// Queue the artwork and the fish of a map for the loading screen, and all loaded artwork for release.
void QueueSceneLoad(EnumMap map);
void QueueSceneRelease();

// Fill the asynchronous loader's lists for a map change.
void QueueMapUnload(EnumMap oldMap, EnumMap newMap);
void QueueMapLoad(EnumMap map);

}  // namespace GAME_VARIANT
