/*
 * Carries out the queued skill records on fish, seats and bonus games. SkillRecords::Apply takes
 * one list after another: a grant starts its game through the carrier's catch, or gives it up when
 * the carrier has gone, and a result line is then passed to the seat's game. Records name fish by
 * server id, which FindFish turns into a pool entry at the moment of use, since a fish may have
 * left the screen after the message was sent. Data that do not fit are reported through
 * UtilsAssert.
 */
#include "Classes/Network/skill/SkillRecords.h"

#include <algorithm>
#include <array>

#include "Classes/Action/utils.h"
#include "Classes/Game/Pictures.h"
#include "Classes/Game/fevergame.h"
#include "Classes/Game/fevergame/Scores.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/player.h"
#include "Classes/Game/tool.h"
#include "Classes/variant.h"

namespace GAME_VARIANT {
namespace {

using enum FeverGameType;
using Line = ONSKILLEXPLODE::Line;

// The operation that the fault reports name.
constexpr char kDrain[] = "checkDataBuffer";
constexpr int kDieStayTicks = 120;

// Stand-ins have a negative server id, by which no message may reach them.
FishClass* FindFish(int serverId) {
    const int index = serverId < 0 ? kNoFish : FishGetFishIDFromServerID(serverId);
    return index == kNoFish ? nullptr : &Fish[index];
}

// The seat pays for the shot even when the fish has gone; its lock then stays as it was.
void ApplyLockHit(const ONLOCKHITINFO& hit) {
    if (const FishClass* fish = FindFish(hit.fish)) {
        Player[hit.seat]->SetLockOn(fish->id, fish->kind);
    }
    Player[hit.seat]->SubCredit(hit.cost);
}

// ---- Grants ----

struct Carrier {
    FeverGameType game;
    enumFishKind kind;
};

// The other games are carried by any fish of their subtype, or by none.
constexpr auto kCarriers = std::to_array<Carrier>({
    {MultiBombCrab, enumFishKind::MultiBombCrab},
    {LaserCrab, enumFishKind::LaserCrab},
    {DrillCrab, enumFishKind::DrillCrab},
    {WheelCrab, enumFishKind::WheelCrab},
    {ThunderDragon, enumFishKind::ThunderDragon},
    {DragonTurtle, enumFishKind::TurtleDragon},
    {FlameDragon, enumFishKind::FlameDragon},
    {KingCrab, enumFishKind::KingCrab},
    {KingTaco, enumFishKind::KingTaco},
    {KingLantern, enumFishKind::KingLantern},
    {KingCroc, enumFishKind::KingCroc},
});

// A mismatch is reported and the catch still goes ahead with the fish that the server named.
void ExpectCarrier(bool isCarrier) {
    if (!isCarrier) {
        UtilsAssert(__FILE__, kDrain, __LINE__, "[Error]");
    }
}

// The catch starts the game: at once, or for a king when it has woken.
void CatchCarrier(FishClass& fish, const ONGETSKILL& grant) {
    // FlashFish and VortexFish have no row in the table, so they take the branch below and are
    // checked by subtype instead of kind.
    const auto* carrier = std::ranges::find(kCarriers, grant.type, &Carrier::game);
    if (carrier == kCarriers.end()) {
        ExpectCarrier(fish.subtype == (grant.type == FlashFish ? enumFishSubtype::Flash : enumFishSubtype::Vortex));
        // The vortex's odds in `extra` are not passed on here; ForgoGame is what uses them.
        fish.Geted(grant.seat, None, grant.bet, kOddsOfKind, false, 0, 0);
        return;
    }
    ExpectCarrier(fish.kind == carrier->kind);
    fish.Geted(grant.seat, None, grant.bet, 0, false, grant.extra, 0);
    if (CategoryOf(carrier->kind) == FishCategory::King) {
        fish.BeingTessaro(grant.seat, true);
    }
}

// Reached when the carrier is no longer on this screen, so the game will not start. Values
// assigned ahead of it have to go, or they would be left over. The vortex's win is known from the
// grant itself, so it is credited at once: bet 10 and odds 50 give 500.
void ForgoGame(const ONGETSKILL& grant) {
    if (FeverGameIsPreAssigned(grant.type)) {
        FeverGameResetPreAssignData(grant.seat, grant.type);
    }
    if (grant.type == VortexFish) {
        Player[grant.seat]->AddCredit(enumCreditFrom::Skill, ScoreProduct(grant.bet, grant.extra));
    }
}

void StartFlameStorm(const ONGETSKILL& grant) {
    if (FeverGameCheckBusy(kFeverGamePoolFull, FlameStorm)) {
        UtilsAssert(__FILE__, kDrain, __LINE__, "[Error]");
    }
    // Without a carrier the storm starts from the screen's centre, and `extra` gives its seconds.
    FeverGameActive(grant.seat, FlameStorm, picture::kScreenCentre, kNoFish, grant.bet, 0, grant.extra, 0);
}

void ApplyGrant(const ONGETSKILL& grant) {
    // This test has to come first: a storm's `fish` is kNoServerFish, so the lookup would find
    // nothing and the game would be forgone.
    if (grant.type == FlameStorm) {
        StartFlameStorm(grant);
    } else if (FishClass* carrier = FindFish(grant.fish)) {
        CatchCarrier(*carrier, grant);
    } else {
        ForgoGame(grant);
    }
}

// ---- Results ----

int ScoreOf(const ONSKILLEXPLODE& result) {
    // Totals and plain credits are stored with bet 1 and the amount as odds, so 750 comes back as
    // 1 times 750.
    return ScoreProduct(result.bet, result.odds);
}

void LinkToFlash(const ONSKILLEXPLODE& result) {
    if (const int fish = FindOrLaunchFish(result.fish, result.extra); fish >= 0) {
        FeverGameAssignFish(result.seat, FlashFish, fish, result.odds);
    } else if constexpr (variant::kDetailsFailedLaunch) {
        UtilsAssert(__FILE__, kDrain, __LINE__, "[Error]NetworkSystem_Skill::FishActiveOne()->return value: %d", fish);
    } else {
        UtilsAssert(__FILE__, kDrain, __LINE__, "[Error]");
    }
}

constexpr bool ThrowsBomb(FeverGameType type) {
    return type == MultiBombCrab || type == DragonTurtle || type == FlameDragon || type == KingLantern ||
           type == KingCroc;
}

void CatchForGame(const ONSKILLEXPLODE& result) {
    const bool namesFish = result.fish != kNoServerFish;
    // Reported for a named fish with a score of 0, as when its odds are missing. A line that names
    // no fish has no score to check.
    if (namesFish && ScoreOf(result) < 1) {
        UtilsAssert(__FILE__, kDrain, __LINE__, "[Error]");
    }
    if (FishClass* fish = FindFish(result.fish)) {
        // Games know fish by pool index, so `fish->id` is passed and not the server's id.
        FeverGameAssignFish(result.seat, result.type, fish->id, ScoreOf(result));
        fish->Geted(result.seat, result.type, result.bet, result.odds, false, 0, 0);
        // When the named fish has gone and the game throws no bomb, neither branch runs and the
        // line has no effect.
        fish->SetDieStayTime(kDieStayTicks);
    } else if (!namesFish || ThrowsBomb(result.type)) {
        // A bomb spins until it hears of its blast, even if all that it caught has left this screen.
        FeverGameAssignFish(result.seat, result.type, kNoFish, 0);
    }
}

void DropPickUps(const ONSKILLEXPLODE& result, enumToolType kind) {
    // If the fish has gone, the position stays at {0, 0}.
    ActionVector at{};
    if (const FishClass* fish = FindFish(result.fish)) {
        fish->GetPosition(&at.x, &at.y);
    }
    ToolActive_DropFlameStormTool(result.seat, kind, at, result.extra);
}

// A drill's totals are parts: 30, 20 and 100 make 150. A flash's totals are each the sum so far,
// so 100 followed by 250 means 250, and the storm's last message likewise brings the whole amount.
constexpr bool AddsUpTotals(FeverGameType type) {
    return type != FlashFish && type != FlameStorm;
}

void ApplyResult(const ONSKILLEXPLODE& result) {
    switch (result.line) {
        case Line::Catch:
            return result.type == FlashFish ? LinkToFlash(result) : CatchForGame(result);
        case Line::Total:
            return FeverGameAssignSystemScore(result.seat, result.type, ScoreOf(result), AddsUpTotals(result.type));
        case Line::Finish:
            return FeverGameToFisnish(result.seat, result.type);
        case Line::Army:
            // The march takes the place of the kind, and the first server id that of the value.
            return FeverGameAssignSpecificData(result.seat, result.type, result.extra, result.fish);
        case Line::AddTime:
            return DropPickUps(result, TOOL_FS_TIME);
        case Line::AddMultiply:
            return DropPickUps(result, TOOL_FS_MULTIPLY);
        case Line::PlainCredit:
            return Player[result.seat]->AddCredit(enumCreditFrom::Skill, ScoreOf(result));
    }
}

}  // namespace

int FindOrLaunchFish(int serverId, int serverType) {
    if (const FishClass* fish = FindFish(serverId)) {
        return fish->id;
    }
    const enumFishType type{FishGetClientTypeFromSeverType(serverType)};
    // Only a type that stands for a single fish can replace one; for others the answer is kNoFish.
    return IsSingleFishType(type) ? FishActiveOne(type) : kNoFish;
}

// Grants come before results, so a game granted in this drain has been started before its lines
// are assigned. Within each list the records keep the order in which they were queued.
void SkillRecords::Apply() const {
    std::ranges::for_each(lockHits, ApplyLockHit);
    // The call is discarded where the variant has no rockets, so that variant links without a
    // definition of ApplyRocketStrike.
    if constexpr (variant::kHasAuxRocket) {
        std::ranges::for_each(rockets, ApplyRocketStrike);
    }
    std::ranges::for_each(grants, ApplyGrant);
    std::ranges::for_each(results, ApplyResult);
}

}  // namespace GAME_VARIANT
