/*
 * Builds all bonus games up front, in one pool for each type, and lends them to seats instead of
 * creating them during play. An instance's state rests on two things: its owner, which is the
 * game's own PlayerID, and the busy flag kept here. Small tests over these pick the instance a
 * call is meant for. Active sets the flag, Process keeps it as long as the game wants to go on,
 * and Clear drops it early. Fish, scores, angles and shots reach the seat's game through Find,
 * directly or by way of Route and FindOrReport.
 */
#include "Classes/Game/fevergame/FeverGameClass.h"

#include <algorithm>
#include <utility>

#include "Classes/Game/fevergame.h"
#include "Classes/Game/fevergame/BossGames.h"
#include "Classes/Game/fevergame/DrillCrab.h"
#include "Classes/Game/fevergame/FlameStorm.h"
#include "Classes/Game/fevergame/FlashFish.h"
#include "Classes/Game/fevergame/LaserCrab.h"
#include "Classes/Game/fevergame/MultiBombCrab.h"
#include "Classes/Game/fevergame/MultiplyPrize.h"
#include "Classes/Game/fevergame/VortexFish.h"
#include "Classes/Game/fevergame/WheelCrab.h"

namespace GAME_VARIANT {
namespace {

using enum FeverGameType;

// Must not fall below 2, because CheckFeverGameState reads the first two places of a pool by
// index.
constexpr int kInstancesPerType = 2;
// One more than the other pools hold. Process ticks that extra instance in a statement of its own,
// so the two must change together.
constexpr int kVortexInstances = 3;

// The number doubles as the index into m_pools. None is -1, so the type has to be checked before
// it is used as an index.
constexpr int NumberOf(FeverGameType type) {
    return static_cast<int>(type);
}

std::unique_ptr<FeverGameBaseClass> MakeGame(FeverGameType type) {
    switch (type) {
        case FlashFish:
            return std::make_unique<FeverGameFlashFishClass>();
        case VortexFish:
            return std::make_unique<FeverGameVortexFishClass>();
        case MultiBombCrab:
            return std::make_unique<FeverGameMultiBombCrabClass>();
        case LaserCrab:
            return std::make_unique<FeverGameLaserCrabClass>();
        case DrillCrab:
            return std::make_unique<FeverGameDrillCrabClass>();
        case WheelCrab:
            return std::make_unique<FeverGameWheelCrabClass>();
        case FlameStorm:
            return std::make_unique<FeverGameFlameStormClass>();
        case ThunderDragon:
            return std::make_unique<FeverGameMultiplyPrizeClass>(kThunderDragonShow);
        default:
            // Outside a template, if constexpr still checks the branch that is not taken, so the
            // names in both branches must be declared in each variant.
            if constexpr (variant::kHasBossWeapons) {
                return FeverGameTakesMultipliers(type) ? MakeKingPrizeGame(type) : MakeBombBossGame(type);
            } else {
                return std::make_unique<FeverGameMultipleAttackClass>();
            }
    }
}

}  // namespace

// A pool lies at the index of its type's number, and each place gets its game here, so later code
// uses instance.game without a null test. The pools are not resized again, which keeps the
// pointers returned by Find valid.
FeverGameClass::FeverGameClass() {
    for (int number = 0; number < kFeverGameTypeCount; ++number) {
        const auto type = static_cast<FeverGameType>(number);
        m_pools[number].resize(type == VortexFish ? kVortexInstances : kInstancesPerType);
        for (Instance& instance : m_pools[number]) {
            instance.game = MakeGame(type);
        }
    }
}

void FeverGameClass::Init() {
    for (auto& pool : m_pools) {
        for (Instance& instance : pool) {
            instance.busy = false;
            instance.game->Init();
        }
    }
}

void FeverGameClass::Process(float dt) {
    // An idle game is not ticked, and one whose Process returns false gives up its busy flag in
    // the same tick. The owner is not touched here: the place counts as unused again only when the
    // game's PlayerID is back at kNoOwner.
    const auto tick = [dt](Instance& instance) { instance.busy = instance.busy && instance.game->Process(dt); };
    for (auto& pool : m_pools) {
        std::for_each_n(pool.begin(), kInstancesPerType, tick);
    }
    // The loop above stops after two instances, so the third vortex gets its tick here, after the
    // games of all types. This relies on the pool holding exactly one extra: with four, the third
    // would get no tick.
    tick(m_pools[NumberOf(VortexFish)].back());
}

// ---- Choosing an instance ----

bool FeverGameClass::IsOwned(const Instance& instance, int seat) {
    return instance.game->PlayerID == seat;
}

// Unused means not busy and owned by nobody. The seat is ignored; the parameter is there to fit
// Test.
bool FeverGameClass::IsUnused(const Instance& instance, int) {
    return IsReserved(instance, kNoOwner);
}

bool FeverGameClass::IsReserved(const Instance& instance, int seat) {
    return !instance.busy && IsOwned(instance, seat);
}

bool FeverGameClass::IsReservable(const Instance& instance, int seat) {
    return IsUnused(instance, seat) || IsReserved(instance, seat);
}

// Busy is not asked here: the game itself says through IsWaitServer whether it can take a fish
// now.
bool FeverGameClass::TakesFish(const Instance& instance, int seat) {
    return IsOwned(instance, seat) && instance.game->IsWaitServer();
}

// A seat can own two games of one type. FinishFlag passes over the one whose results are complete,
// so that new results go to the other.
bool FeverGameClass::TakesResults(const Instance& instance, int seat) {
    return instance.busy && IsOwned(instance, seat) && !instance.game->FinishFlag;
}

// Coins may still be due after FinishFlag is set, so this test asks the game whether it awaits
// any.
bool FeverGameClass::TakesCoins(const Instance& instance, int seat) {
    return instance.busy && IsOwned(instance, seat) && instance.game->AwaitsCoins();
}

FeverGameClass::Instance* FeverGameClass::Find(int seat, FeverGameType type, Test test) {
    if (!IsFeverGame(type) || !PlayerIsSeat(seat)) {
        return nullptr;
    }
    auto& pool = m_pools[NumberOf(type)];
    const auto found = std::ranges::find_if(pool, [&](const Instance& instance) { return test(instance, seat); });
    return found == pool.end() ? nullptr : &*found;
}

// The cast is unchecked: Game must be the class, or a base of the class, that MakeGame builds for
// this type.
template <typename Game>
Game* FeverGameClass::FindOrReport(int seat, FeverGameType type, Test test) {
    Instance* instance = Find(seat, type, test);
    if (!instance) {
        UtilsAssert(__FILE__, "AssignSpecificData", __LINE__, "[Error]");
        return nullptr;
    }
    return static_cast<Game*>(instance->game.get());
}

// Example: a seat has two running games of a type and the first has its FinishFlag set. With
// TakesResults the second is chosen. If both are finished, the search falls back to IsOwned and
// gives the first. An owned game that is not busy is reported but still returned.
FeverGameBaseClass* FeverGameClass::Route(const char* operation, int seat, FeverGameType type, Test preferred) {
    Instance* instance = Find(seat, type, preferred);
    if (!instance) {
        instance = Find(seat, type, IsOwned);
    }
    if (!instance) {
        UtilsAssert(__FILE__, operation, __LINE__, "[Error]FeverGameClass::%s() -> player: %d not active feverGame: %d",
                    operation, seat, NumberOf(type));
        return nullptr;
    }
    if (!instance->busy) {
        UtilsAssert(__FILE__, operation, __LINE__, "[Error]");
    }
    return instance->game.get();
}

// ---- Starting and ending ----

bool FeverGameClass::Active(FeverGameType type, const FeverGameEntry& entry) {
    // Types that are pre-assigned must already have an instance reserved for this seat, since the
    // data given beforehand lies in it. The others take a place without an owner. A failed start
    // is reported except for the vortex, where false is the sole sign.
    if (Instance* instance = Find(entry.seat, type, FeverGameIsPreAssigned(type) ? IsReserved : IsUnused)) {
        instance->game->Active(entry);
        instance->busy = true;
        return true;
    }
    if (type != VortexFish) {
        REPORT_FAULT("[Error]FeverGameClass::Active() -> pool of feverGame[%d] is empty", NumberOf(type));
    }
    return false;
}

// One pass over the pool, so that an instance that keeps its owner cannot hold the seat's logout up.
bool FeverGameClass::Clear(int seat, FeverGameType type) {
    if (!IsFeverGame(type) || !PlayerIsSeat(seat)) {
        return false;
    }
    bool found = false;
    for (Instance& instance : m_pools[NumberOf(type)]) {
        if (!IsOwned(instance, seat)) {
            continue;
        }
        // A running game is ended, while a reserved one just loses its advance data. The flag is
        // dropped before End, so the instance no longer counts as busy while End runs.
        if (std::exchange(instance.busy, false)) {
            instance.game->End();
        } else {
            instance.game->ResetPreAssignData(seat);
        }
        found = true;
    }
    return found;
}

void FeverGameClass::PlayerClear(int seat, FeverGameType type) {
    if (!Clear(seat, type) && type != VortexFish) {
        REPORT_FAULT("[Error]FeverGameClass::PlayerClear() -> player: %d, gametype: %d", seat, NumberOf(type));
    }
}

void FeverGameClass::PlayerClear(int seat) {
    for (int number = 0; number < kFeverGameTypeCount; ++number) {
        // The result is ignored, because a seat need not have a game of each type when it is
        // cleared as a whole.
        Clear(seat, static_cast<FeverGameType>(number));
    }
}

void FeverGameClass::ResetPreAssignData(int seat, FeverGameType type) {
    if (!IsFeverGame(type) || !FeverGameIsPreAssigned(type)) {
        REPORT_FAULT("[Error]");
    } else if (Instance* reserved = Find(seat, type, IsReserved)) {
        reserved->game->ResetPreAssignData(seat);
    } else if (Instance* running = Find(seat, type, IsOwned)) {
        // An owned instance that failed the IsReserved test must be busy, so this is a reset of a
        // running game: it is reported, then carried out. A seat with no game of the type is
        // passed over silently.
        REPORT_FAULT("[Error]");
        running->game->ResetPreAssignData(seat);
    }
}

bool FeverGameClass::CheckFeverGameState(int seat, FeverGameType type) {
    if (!IsFeverGame(type)) {
        return false;
    }
    // Looks at the first two places only. A real seat gets the flag of the second if it owns that
    // one, otherwise of the first. kFeverGameAnySeat asks whether either is busy,
    // kFeverGamePoolFull whether both are, and other values give false.
    const Instance& first = m_pools[NumberOf(type)][0];
    const Instance& second = m_pools[NumberOf(type)][1];
    if (PlayerIsSeat(seat)) {
        return IsOwned(second, seat) ? second.busy : IsOwned(first, seat) && first.busy;
    }
    if (seat == kFeverGameAnySeat) {
        return first.busy || second.busy;
    }
    return seat == kFeverGamePoolFull && first.busy && second.busy;
}

int FeverGameClass::StateNumber(int seat, FeverGameType type) {
    const Instance* instance = Find(seat, type, IsOwned);
    return instance ? instance->game->StateNumber() : 0;
}

// ---- Routing ----

void FeverGameClass::AssignFish(int seat, FeverGameType type, int fish, int score) {
    // A vortex collects its fish before it starts, so it may claim an unused instance here. The
    // other types take fish only in a game the seat already owns and that waits for them.
    if (Instance* instance = Find(seat, type, type == VortexFish ? IsReservable : TakesFish)) {
        instance->game->AssignFish(seat, fish, score);
    } else if (type == VortexFish) {
        REPORT_FAULT("[Error]FeverGameClass::AssignFish() -> player: %d not empty feverGame resource: %d", seat,
                     NumberOf(type));
    } else {
        REPORT_FAULT("[Error]FeverGameClass::AssignFish() -> player: %d not active feverGame: %d", seat,
                     NumberOf(type));
    }
}

// What a and b mean depends on the type: the bomb crab and the wheel take both, the multiplier
// games use b alone, and for the flame storm a selects the pick-up. A flame storm call with
// another a ends in the report at the bottom.
void FeverGameClass::AssignSpecificData(int seat, FeverGameType type, int a, int b) {
    if (type == MultiBombCrab) {
        if (auto* crab = FindOrReport<FeverGameMultiBombCrabClass>(seat, type, TakesFish)) {
            crab->AssignFishArray(a, b);
        }
    } else if (type == WheelCrab) {
        if (auto* wheel = FindOrReport<FeverGameWheelCrabClass>(seat, type, IsReservable)) {
            wheel->AssignWheelData(seat, a, b);
        }
    } else if (FeverGameTakesMultipliers(type)) {
        if (auto* prize = FindOrReport<FeverGameMultiplyPrizeClass>(seat, type, IsReservable)) {
            prize->AssignMultiplyVector(seat, b);
        }
    } else if (type == FlameStorm && (a == kFlameStormAddMultiply || a == kFlameStormAddTime)) {
        // Ownership is enough here, so a pick-up still counts when FinishFlag is already set.
        if (auto* storm = FindOrReport<FeverGameFlameStormClass>(seat, type, IsOwned)) {
            a == kFlameStormAddMultiply ? storm->AddMultiply() : storm->AddTime();
        }
    } else {
        REPORT_FAULT("[Error]");
    }
}

void FeverGameClass::AssignSystemScore(int seat, FeverGameType type, int score, bool add) {
    if (FeverGameBaseClass* game = Route(__func__, seat, type, TakesResults)) {
        game->AssignSystemScore(seat, score, add);
    }
}

void FeverGameClass::AddScore(int seat, FeverGameType type, int score) {
    if (FeverGameBaseClass* game = Route(__func__, seat, type, TakesCoins)) {
        game->AddScore(seat, score);
    }
}

void FeverGameClass::ToFisnish(int seat, FeverGameType type) {
    if (FeverGameBaseClass* game = Route(__func__, seat, type, TakesResults)) {
        game->ToFisnish(seat);
    }
}

void FeverGameClass::SetPipeAngle(int seat, FeverGameType type, float x, float y) {
    if (FeverGameBaseClass* game = Route(__func__, seat, type, TakesResults)) {
        game->SetPipeAngle(seat, x, y);
    }
}

void FeverGameClass::OtherFire(int seat, FeverGameType type) {
    if (FeverGameBaseClass* game = Route(__func__, seat, type, TakesResults)) {
        game->OtherFire(seat);
    }
}

ActionVector FeverGameClass::GetBoardPosi(int seat, FeverGameType type) {
    // Uses the same test as AddScore, so coins fly to the board of the game that will count them.
    // Without a game the position is a default ActionVector.
    const FeverGameBaseClass* game = Route(__func__, seat, type, TakesCoins);
    return game ? game->GetBoardPosi(seat) : ActionVector{};
}

}  // namespace GAME_VARIANT
