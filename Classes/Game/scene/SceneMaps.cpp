#include "Classes/Game/scene/SceneMaps.h"

#include <algorithm>

#include "Classes/Action/action.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/fish/FishTables.h"
#include "Classes/loading.h"

namespace GAME_VARIANT {
namespace {

constexpr char kTransitionRom[] = "Scene_Trans.rom";

CActionGroup* SceneObjGroup_KingCrab = nullptr;
CActionGroup* SceneObjGroup_KingCroc = nullptr;
CActionGroup* SceneObjGroup_KingOctop = nullptr;
CActionGroup* SceneObjGroup_KingAngler = nullptr;

constexpr SceneInfo SceneInfo_KingCrab[] = {{"BackGround_00", 2}, {"BackGround_01", 5}};
constexpr SceneInfo SceneInfo_KingCroc[] = {
    {"BackGround_00", 2}, {"BackGround_01", 5}, {"BackGround_02", 8}, {"BackGround_03", 14}, {"BackGround_04", 11}};
constexpr SceneInfo SceneInfo_KingOctop[] = {{"BackGround_00", 2},  {"BackGround_01", 5},  {"BackGround_02", 8},
                                             {"BackGround_03", 11}, {"BackGround_04", 14}, {"BackGround_05", 17},
                                             {"BackGround_06", 20}};
constexpr SceneInfo SceneInfo_KingAngler[] = {{"BackGround_00", 2}, {"BackGround_01", 5}};

using enum enumFishKind;
constexpr enumFishKind kCrabMapKinds[] = {GiantNemo, KillerWhale, ThunderDragon, KingCrab};
constexpr enumFishKind kCrocMapKinds[] = {Shark, HumpbackWhale, TurtleDragon, KingCroc};
constexpr enumFishKind kOctopusMapKinds[] = {GiantPufferFish, KillerWhale, ThunderDragon, KingTaco};
constexpr enumFishKind kAnglerMapKinds[] = {GiantButterfly, HumpbackWhale, TurtleDragon, KingLantern};

// The two operations with which one of the loader's jobs is filled.
struct LoaderQueue {
    void (*addRom)(CActionGroup** target, const std::string& path);
    void (*addSpine)(const std::string& name, const std::string& skeleton, const std::string& atlas);

    void Rom(CActionGroup** target, const char* file) const {
        if (file != nullptr) {
            addRom(target, GetRomFilePath(file, false));
        }
    }

    void Skeleton(const FishKindRow& kind) const {
        if (kind.HasSkeleton()) {
            const SpineRow& row = spineData[kind.spineRow];
            addSpine(kind.name, row.SkeletonFile(), row.AtlasFile());
        }
    }

    void Map(const SceneMapRow& map) const {
        Rom(map.group, map.romFile);
        for (int kind = 0; kind < kFishKindCount; ++kind) {
            if (map.Holds(static_cast<enumFishKind>(kind))) {
                Rom(&FishActionGroup[kind], FishKind[kind].romFile);
                Skeleton(FishKind[kind]);
            }
        }
    }
};

constexpr LoaderQueue kLoadingScreen{LoadingAdd, LoadingSpineAdd};
constexpr LoaderQueue kRelease{ReleasingRomAdd, ReleasingSpineAdd};
constexpr LoaderQueue kAsyncLoad{Loading_AsyncLoadAddRom, Loading_AsyncLoadAddSpine};
constexpr LoaderQueue kAsyncUnload{Loading_AsyncUnloadAddRom, Loading_AsyncUnloadAddSpine};

}  // namespace

CActionGroup* SceneObjGroup_Trans = nullptr;

constinit const EnumArray<EnumMap, SceneMapRow, kMapCount> SceneMapTable = {{{
    {&SceneObjGroup_KingCrab, "Scene_KingCrab.rom", SceneInfo_KingCrab, 0, kCrabMapKinds},
    {&SceneObjGroup_KingCroc, "Scene_KingCroc.rom", SceneInfo_KingCroc, 1, kCrocMapKinds},
    {&SceneObjGroup_KingOctop, "Scene_KingOctop.rom", SceneInfo_KingOctop, 2, kOctopusMapKinds},
    {&SceneObjGroup_KingAngler, "Scene_KingAngler.rom", SceneInfo_KingAngler, 3, kAnglerMapKinds},
}}};

bool SceneMapRow::Holds(enumFishKind kind) const {
    const FishCategory category = CategoryOf(kind);
    return category == FishCategory::RegularOdds || category == FishCategory::Tool || kind == FlameDragon ||
           std::ranges::find(ownKinds, kind) != ownKinds.end();
}

void QueueSceneLoad(EnumMap map) {
    kLoadingScreen.Rom(&SceneObjGroup_Trans, kTransitionRom);
    if (IsMap(map)) {
        kLoadingScreen.Map(SceneMapTable[map]);
    }
}

void QueueSceneRelease() {
    if (SceneObjGroup_Trans != nullptr) {
        kRelease.Rom(&SceneObjGroup_Trans, kTransitionRom);
    }
    for (const SceneMapRow& map : SceneMapTable) {
        if (*map.group != nullptr) {
            kRelease.Rom(map.group, map.romFile);
        }
    }
}

void QueueMapUnload(EnumMap oldMap, EnumMap newMap) {
    if (!IsMap(oldMap) || !IsMap(newMap)) {
        return;
    }
    kAsyncUnload.Rom(SceneMapTable[oldMap].group, SceneMapTable[oldMap].romFile);
    for (int kind = 0; kind < kFishKindCount; ++kind) {
        if (SceneMapTable[newMap].Holds(static_cast<enumFishKind>(kind))) {
            continue;
        }
        if (!ActionCheckGroupInUsed(FishActionGroup[kind])) {
            kAsyncUnload.Rom(&FishActionGroup[kind], FishKind[kind].romFile);
        }
        // A fish that still uses the skeleton shares its ownership.
        kAsyncUnload.Skeleton(FishKind[kind]);
    }
}

void QueueMapLoad(EnumMap map) {
    if (IsMap(map)) {
        kAsyncLoad.Map(SceneMapTable[map]);
    }
}

}  // namespace GAME_VARIANT
