/*
 * Keeps the game's weapons in fixed arrays, a pool per family, and hands out their slots.
 * WeaponFire puts a request through MayFire, takes the first free slot from WeaponUse and
 * activates the weapon there, after which WeaponProcess ticks it along with the rest of the pools.
 * Beside the pools stands a table of counts by seat and kind, changed through WeaponStatsAdd and
 * WeaponStatsSub, which MayFire reads to limit a seat's fire. WeaponInit numbers the slots, while
 * WeaponLoadResource and WeaponEnd load and release the action group.
 */
#include <algorithm>

#include "Classes/Game/player.h"
#include "Classes/Game/weapon.h"
#include "Classes/Game/weapon/WeaponInfo.h"
#include "Classes/loading.h"

namespace GAME_VARIANT {

std::array<WeaponClass, 72> Weapon;
std::array<LockWeaponClass, 32> WeaponLock;
std::array<BombWeaponClass, 5> WeaponBomb;
ActionGroupClass* WeaponActionGroup = nullptr;

namespace {

constexpr char kRomFile[] = "Weapon.rom";
constexpr int kMaxSpeedBulletsPerSeat = 15;

enum class Pool { None, Bullets, Locks, Rockets, Bombs };

// Rows are seats and columns are kinds, with one column more than there are kinds to make room for
// the seat's total.
std::array<std::array<int, kWeaponKindCount + 1>, kSeatCount> WeaponStats{};

Pool PoolOf(enumWeaponType kind) {
    using enum enumWeaponType;
    if (!IsWeaponKind(kind) || kind == Spare) {
        return Pool::None;
    }
    switch (kind) {
        case Speed:
        case Laser:
        case Drill:
        case Fireball:
        case Thunder:
            return Pool::Bullets;
        case Lock:
            return Pool::Locks;
        case AuxRocket:
            return Pool::Rockets;
        // A valid kind that is not named above lands in the bomb pool, so a new kind of bullet
        // needs its own case.
        default:
            return Pool::Bombs;
    }
}

// The arrays differ in type, so the visitor must accept each of them, as a generic lambda does.
template <typename Visit>
void ForEachPool(Visit visit) {
    visit(Weapon);
    visit(WeaponLock);
    if constexpr (variant::kHasAuxRocket) {
        visit(WeaponAuxRocket);
    }
    visit(WeaponBomb);
}

// Gives the lowest free index, or -1 when the pool is full. Nothing is reserved: the slot must be
// activated before the next search, or that search finds it again.
int FirstFree(const auto& pool) {
    const auto slot = std::ranges::find(pool, WeaponState::Free, &WeaponClass::state);
    return slot == pool.end() ? -1 : static_cast<int>(slot - pool.begin());
}

void EndOwnedBy(auto& pool, int seat) {
    for (WeaponClass& weapon : pool) {
        // The seat alone decides; the weapon's state is not looked at.
        if (weapon.seat == seat) {
            weapon.End();
        }
    }
}

void Count(int seat, enumWeaponType kind, int change) {
    if (IsWeaponKind(kind)) {
        WeaponStats[seat][static_cast<int>(kind)] += change;
    } else {
        REPORT_FAULT("[Error]");
    }
    WeaponStats[seat][static_cast<int>(kWeaponStatsTotal)] += change;
}

// Most breaches of a kind's rules are only reported.
bool MayFire(int seat, enumWeaponType kind, int lockFish) {
    using enum enumWeaponType;
    if (PoolOf(kind) == Pool::None) {
        REPORT_FAULT("[Error]");
        return false;
    }
    if (kind == Lock || kind == AuxRocket) {
        if (lockFish < 0 && kind == Lock && seat == MainPlayerID) {
            REPORT_FAULT("[Error]Weapon::WeaponFire() -> player: %d, lockFishID: %d", seat, lockFish);
        }
        // Fish 0 is a valid target and a negative id means none. Lock and AuxRocket leave here, so
        // the rules below concern the other kinds.
        return lockFish >= 0;
    }
    const bool oneAtATime = kind != Speed && kind != Laser && kind != Fireball;
    if (oneAtATime && WeaponStatsGetNum(seat, kind) > 0) {
        REPORT_FAULT("[Error]");
    }
    if (lockFish >= 0) {
        REPORT_FAULT("[Error]");
    }
    // Unlike the two checks above, this one refuses the shot: with 14 Speed bullets counted
    // another may go, with 15 it may not.
    return kind != Speed || WeaponStatsGetNum(seat, kind) < kMaxSpeedBulletsPerSeat;
}

}  // namespace

void WeaponAllocate() {
    WeaponActionGroup = nullptr;
}

void WeaponLoadResource() {
    LoadingAdd(&WeaponActionGroup, GetRomFilePath(kRomFile, false));
}

void WeaponInit() {
    ForEachPool([](auto& pool) {
        for (int id = 0; WeaponClass & weapon : pool) {
            // Numbering restarts at 0 in each pool, so an id is unique only within its pool. It
            // equals the index that WeaponFire returns.
            weapon.id = id++;
        }
    });
}

void WeaponProcess(float dt) {
    ForEachPool([dt](auto& pool) {
        for (auto& weapon : pool) {
            weapon.vProcess(dt);
        }
    });
}

void WeaponEnd() {
    ForEachPool([](auto& pool) { std::ranges::for_each(pool, &WeaponClass::End); });
    if (WeaponActionGroup != nullptr) {
        // Queued after the weapons have ended, and under the same path that WeaponLoadResource
        // used.
        ReleasingRomAdd(&WeaponActionGroup, GetRomFilePath(kRomFile, false));
    }
}

int WeaponUse(enumWeaponType kind) {
    switch (PoolOf(kind)) {
        case Pool::Bullets:
            return FirstFree(Weapon);
        case Pool::Locks:
            return FirstFree(WeaponLock);
        case Pool::Bombs:
            return FirstFree(WeaponBomb);
        case Pool::Rockets:
            if constexpr (variant::kHasAuxRocket) {
                return FirstFree(WeaponAuxRocket);
            }
            break;
        case Pool::None:
            break;
    }
    return -1;
}

int WeaponFire(int seat, bool own, enumWeaponType kind, ActionVector pos, float angle, int bet, int lockFish,
               int lockKind, int extra) {
    // A refused shot and a full pool both come out as -1.
    const int id = MayFire(seat, kind, lockFish) ? WeaponUse(kind) : -1;
    if (id < 0) {
        return id;
    }
    // The meaning of extra depends on the kind: the game for KingBomb, the flying time for Drill,
    // one more argument to Active for a rocket.
    const FeverGameType game = kind == enumWeaponType::KingBomb ? FeverGameType{extra} : InfoOf(kind).game;
    const Pool pool = PoolOf(kind);
    if (pool == Pool::Bullets) {
        Weapon[id].Active(kind, seat, own, game, pos, angle, bet);
        if (kind == enumWeaponType::Drill) {
            Weapon[id].SetMaxFlyTime(extra);
        }
    } else if (pool == Pool::Locks) {
        WeaponLock[id].Active(kind, seat, own, game, pos, lockFish, lockKind, bet);
    } else if (pool == Pool::Bombs) {
        WeaponBomb[id].Active(kind, seat, own, game, pos, angle, bet);
    } else if constexpr (variant::kHasAuxRocket) {
        // Pool::None cannot get this far, because MayFire has refused it.
        WeaponAuxRocket[id].Active(kind, seat, own, game, pos, lockFish, lockKind, bet, extra);
    }
    return id;
}

void WeaponPlayerCelar(int seat) {
    EndOwnedBy(WeaponBomb, seat);
    EndOwnedBy(WeaponLock, seat);
    if constexpr (variant::kHasAuxRocket) {
        EndOwnedBy(WeaponAuxRocket, seat);
    }
    EndOwnedBy(Weapon, seat);
}

void WeaponStatsAdd(int seat, enumWeaponType kind) {
    Count(seat, kind, 1);
}

void WeaponStatsSub(int seat, enumWeaponType kind) {
    Count(seat, kind, -1);
}

int WeaponStatsGetNum(int seat, enumWeaponStats stat) {
    return IsWeaponKind(stat) || stat == kWeaponStatsTotal ? WeaponStats[seat][static_cast<int>(stat)] : 0;
}

// True when the seat has none of this kind. The overload without a kind answers the opposite
// question: whether the seat has any weapon at all.
bool WeaponStatsCheckPlayer(int seat, enumWeaponStats stat) {
    return WeaponStatsGetNum(seat, stat) == 0;
}

bool WeaponStatsCheckPlayer(int seat) {
    return WeaponStatsGetNum(seat, kWeaponStatsTotal) > 0;
}

bool WeaponStatsCheckAllPlayer() {
    for (int seat = 0; seat < TOT_PLAYER; ++seat) {
        if (WeaponStatsCheckPlayer(seat)) {
            return true;
        }
    }
    return false;
}

}  // namespace GAME_VARIANT
