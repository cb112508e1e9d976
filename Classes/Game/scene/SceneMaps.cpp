/*
 * Ties each map to its picture group, ROM file, layers and music, and to the fish kinds that swim
 * there, and fills the loader's jobs from these tables. LoaderQueue::Map goes through one map's
 * needs for both the loading screen and the asynchronous load. Release and unload choose file by
 * file instead, since they must pass over what is not loaded or still needed.
 */
#include "Classes/Game/scene/SceneMaps.h"

#include <algorithm>

#include "Classes/Action/action.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/fish/FishTables.h"
#include "Classes/loading.h"

namespace GAME_VARIANT {
namespace {

constexpr char kTransitionRom[] = "Scene_Trans.rom";

// SceneMapTable holds the addresses of these pointers, and the loader gets them as targets.
// QueueSceneRelease takes null to mean that there is nothing to release.
CActionGroup* SceneObjGroup_KingCrab = nullptr;
CActionGroup* SceneObjGroup_KingCroc = nullptr;
CActionGroup* SceneObjGroup_KingOctop = nullptr;
CActionGroup* SceneObjGroup_KingAngler = nullptr;

constexpr SceneInfo SceneInfo_KingCrab[] = {{"BackGround_00", 2}, {"BackGround_01", 5}};
// The order sets the index in m_layers, apart from the priority: BackGround_04 comes last here,
// but its 11 lies below the 14 of BackGround_03.
constexpr SceneInfo SceneInfo_KingCroc[] = {
    {"BackGround_00", 2}, {"BackGround_01", 5}, {"BackGround_02", 8}, {"BackGround_03", 14}, {"BackGround_04", 11}};
constexpr SceneInfo SceneInfo_KingOctop[] = {{"BackGround_00", 2},  {"BackGround_01", 5},  {"BackGround_02", 8},
                                             {"BackGround_03", 11}, {"BackGround_04", 14}, {"BackGround_05", 17},
                                             {"BackGround_06", 20}};
constexpr SceneInfo SceneInfo_KingAngler[] = {{"BackGround_00", 2}, {"BackGround_01", 5}};

using enum enumFishKind;

// The regular kinds, the crabs and the flame dragon swim everywhere.
constexpr PerFishKind<bool> CommonKindsAnd(std::initializer_list<enumFishKind> ownKinds) {
    // Starts with no kind at all, so one that is neither common nor listed is not loaded with the
    // map and is up for unloading when that map comes.
    PerFishKind<bool> holds{};
    for (int kind = 0; kind < kFishKindCount; ++kind) {
        const FishCategory category = CategoryOf(enumFishKind{kind});
        holds[kind] = category == FishCategory::RegularOdds || category == FishCategory::Tool;
    }
    holds[FlameDragon] = true;
    for (const enumFishKind kind : ownKinds) {
        holds[kind] = true;
    }
    return holds;
}

// A fish with a skeleton draws nothing from its group while it swims, but its path and its picture as a catch lie
// there.
bool IsGroupNeeded(enumFishKind kind) {
    return ActionCheckGroupInUsed(FishActionGroup[kind]) || std::ranges::any_of(Fish, [=](const FishClass& fish) {
               return fish.state != FishState::Free && fish.kind == kind;
           });
}

// The two operations with which one of the loader's jobs is filled.
struct LoaderQueue {
    void (*addRom)(CActionGroup** target, const std::string& path);
    void (*addSpine)(const std::string& name, const std::string& skeleton, const std::string& atlas);

    void Rom(CActionGroup** target, const char* file) const {
        // A null file name means that there is nothing to queue, so callers can pass table entries
        // unchecked.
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

    void Map(EnumMap map) const {
        Rom(SceneMapTable[map].group, SceneMapTable[map].romFile);
        for (int kind = 0; kind < kFishKindCount; ++kind) {
            if (ScneFishExistData[map][kind]) {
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

// The rows follow the order of EnumMap. They hold pointers to the group variables, not the groups,
// so the table stays constant while groups are loaded and released.
constinit const EnumArray<EnumMap, SceneMapRow, kMapCount> SceneMapTable = {{{
    {&SceneObjGroup_KingCrab, "Scene_KingCrab.rom", SceneInfo_KingCrab, 0},
    {&SceneObjGroup_KingCroc, "Scene_KingCroc.rom", SceneInfo_KingCroc, 1},
    {&SceneObjGroup_KingOctop, "Scene_KingOctop.rom", SceneInfo_KingOctop, 2},
    {&SceneObjGroup_KingAngler, "Scene_KingAngler.rom", SceneInfo_KingAngler, 3},
}}};

// A kind that two maps share stays loaded between them: going from the crab's to the octopus's
// leaves KillerWhale and ThunderDragon alone.
constinit const EnumArray<EnumMap, PerFishKind<bool>, kMapCount> ScneFishExistData = {{{
    CommonKindsAnd({GiantNemo, KillerWhale, ThunderDragon, KingCrab}),
    CommonKindsAnd({Shark, HumpbackWhale, TurtleDragon, KingCroc}),
    CommonKindsAnd({GiantPufferFish, KillerWhale, ThunderDragon, KingTaco}),
    CommonKindsAnd({GiantButterfly, HumpbackWhale, TurtleDragon, KingLantern}),
}}};

void QueueSceneLoad(EnumMap map) {
    kLoadingScreen.Rom(&SceneObjGroup_Trans, kTransitionRom);
    // The transition is queued even without a map; the check keeps None from indexing the tables.
    if (IsMap(map)) {
        kLoadingScreen.Map(map);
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
    // Goes through all kinds, not just the old map's, so a group held back at an earlier change by
    // a fish still swimming gets another chance.
    for (int kind = 0; kind < kFishKindCount; ++kind) {
        if (ScneFishExistData[newMap][kind]) {
            continue;
        }
        if (!IsGroupNeeded(enumFishKind{kind})) {
            kAsyncUnload.Rom(&FishActionGroup[kind], FishKind[kind].romFile);
        }
        // A fish that still uses the skeleton shares its ownership.
        kAsyncUnload.Skeleton(FishKind[kind]);
    }
}

void QueueMapLoad(EnumMap map) {
    if (IsMap(map)) {
        // Queues all that the map needs, including kinds that the old map had too.
        kAsyncLoad.Map(map);
    }
}

}  // namespace GAME_VARIANT
