/*
 * Holds the fixed array of fish and runs it through a game: FishInit prepares each record,
 * FishProcess calls the handler of each one that has any, and FishEnd ends them and queues their
 * resources for release. A fish's id is its index in the array. The FishDelaySync functions count
 * the fish of a server list under a mutex and lower the network lock once the last has caught up.
 */
#include <algorithm>
#include <mutex>

#include "Classes/AppGame.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/fish/King.h"
#include "Classes/Game/fish/LiveCount.h"
#include "Classes/loading.h"

namespace GAME_VARIANT {

std::array<FishClass, kFishPoolSize> Fish;
PerFishKind<CActionGroup*> FishActionGroup{};
CActionGroup* FishEffectActionGroup = nullptr;

namespace {

constexpr char kEffectRom[] = "FishEffect.rom";

bool g_launching = true;

// The fish of the server's first list that have yet to catch up. The socket's thread adds, the game thread takes off.
struct DelaySync {
    std::mutex mutex;
    bool counting = false;
    int pending = 0;
} g_delaySync;

// Searches from the front and gives the first match, or kNoFish.
template <typename Matches>
int FindFish(Matches matches) {
    const auto found = std::ranges::find_if(Fish, matches);
    return found == Fish.end() ? kNoFish : static_cast<int>(found - Fish.begin());
}

void ReleaseKind(int kind) {
    const FishKindRow& row = FishKind[kind];
    // A kind that was not loaded has a null group and is passed over.
    if (FishActionGroup[kind] != nullptr) {
        ReleasingRomAdd(&FishActionGroup[kind], GetRomFilePath(row.romFile, false));
    }
    if (row.HasSkeleton()) {
        const SpineRow& spine = spineData[row.spineRow];
        ReleasingSpineAdd(row.name, spine.SkeletonFile(), spine.AtlasFile());
    }
}

}  // namespace

void FishAllocate() {
    KingFishMoveInfoPoolReset();
}

void FishLoadResource() {
    LoadingAdd(&FishEffectActionGroup, GetRomFilePath(kEffectRom, false));
}

void FishInit() {
    for (int id = 0; id < kFishPoolSize; ++id) {
        Fish[id].Init(id);
    }
    ResetCarrierCounts();
    DragonTurtleMoving = false;
    g_launching = true;
}

void FishProcess(float dt) {
    CountDownCarrierDelays();
    for (FishClass& fish : Fish) {
        if (fish.process != nullptr) {
            (fish.*fish.process)(dt);
        }
    }
}

void FishEnd() {
    // The next game must not find its network lock lowered by this one's count.
    FishDelaySyncFinish();
    // Ends the fish before the resources they are drawn with are queued for release.
    FishKillAll();
    for (int kind = 0; kind < kFishKindCount; ++kind) {
        ReleaseKind(kind);
    }
    if (FishEffectActionGroup != nullptr) {
        ReleasingRomAdd(&FishEffectActionGroup, GetRomFilePath(kEffectRom, false));
    }
}

// Only finds a record and does not claim it. A second call gives the same id until the first fish
// has left the Free state.
int FishUse() {
    return FindFish([](const FishClass& fish) { return fish.state == FishState::Free; });
}

int FishGetFishIDFromServerID(int serverId) {
    return FindFish(
        [=](const FishClass& fish) { return fish.state == FishState::Swimming && fish.serverID == serverId; });
}

void FishKillAll() {
    std::ranges::for_each(Fish, &FishClass::End);
}

// Clears only fish that this seat has claimed, holds or has caught; those still swimming stay.
void FishPlayerClear(int seat) {
    for (FishClass& fish : Fish) {
        const bool taken =
            fish.state == FishState::Claimed || fish.state == FishState::Held || fish.state == FishState::Caught;
        if (taken && fish.seat == seat) {
            fish.End();
        }
    }
}

void FishAllFastLeave() {
    std::ranges::for_each(Fish, &FishClass::FastLeave);
}

void FishSetLaunch(bool on) {
    g_launching = on;
}

bool FishCheckLaunch() {
    return g_launching;
}

void FishDelaySyncReset() {
    const std::lock_guard lock(g_delaySync.mutex);
    g_delaySync.counting = true;
    g_delaySync.pending = 0;
}

void FishDelaySyncAdd() {
    const std::lock_guard lock(g_delaySync.mutex);
    if (g_delaySync.counting) {
        ++g_delaySync.pending;
    }
}

void FishDelaySyncSub() {
    {
        const std::lock_guard lock(g_delaySync.mutex);
        // With two pending, the first call leaves 1 and returns, and the second goes on to the
        // lock. With none pending the count falls to -1, which also goes on.
        if (!g_delaySync.counting || --g_delaySync.pending > 0) {
            return;
        }
        // Cleared under the mutex, so the lock is lowered only once per FishDelaySyncReset, even
        // if further calls follow.
        g_delaySync.counting = false;
    }
    // Called after the mutex is released, so the network code never runs while it is held.
    AppGameSubNetworkLock(AwaitedReply::Fish);
}

// Stops the count without lowering the lock.
void FishDelaySyncFinish() {
    const std::lock_guard lock(g_delaySync.mutex);
    g_delaySync.counting = false;
}

}  // namespace GAME_VARIANT
