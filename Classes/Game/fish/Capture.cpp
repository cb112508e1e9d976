// The transitions by which weapons, bonus games and the scene take a fish out of the sea.

#include <optional>

#include "Classes/Game/fevergame.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/fish/Drawing.h"
#include "Classes/Game/fish/Geometry.h"
#include "Classes/Game/fish/King.h"
#include "Classes/Game/fish/LiveCount.h"
#include "Classes/Game/fish/Step.h"
#include "Classes/Game/player.h"
#include "Classes/Game/sound.h"

namespace GAME_VARIANT {
namespace {

// A bonus game can outlive its fish, as when the map changes. A free record must stay free: nothing would run it.
void Enter(FishClass& fish, FishState state) {
    if (fish.state != FishState::Free) {
        fish.state = state;
        fish.stateTick = kFirstStep;
    }
}

// A wrong seat is reported, but a free record is refused silently, because a bonus game may well
// ask for a fish that is already gone.
bool MayBeTaken(const FishClass& fish, int seat) {
    if (!PlayerIsSeat(seat)) {
        REPORT_FAULT("[Error]there is no seat %d", seat);
    }
    return PlayerIsSeat(seat) && fish.state != FishState::Free;
}

// Only reports a mismatch. The callers carry on and rely on Enter and MayBeTaken to leave a free
// record alone.
void CheckFish(const FishClass& fish, const char* operation, int fishId, FishState expected) {
    if (fishId != fish.id) {
        REPORT_FAULT("[ERROR] FishClass::%s() -> ID of Fish is wrong", operation);
    }
    if (fish.state != expected) {
        REPORT_FAULT("[ERROR] FishClass::%s() -> state of Fish is wrong", operation);
    }
}

void CheckClaim(const FishClass& fish, const char* operation, int fishId, int seat) {
    CheckFish(fish, operation, fishId, FishState::Claimed);
    if (seat != fish.seat) {
        REPORT_FAULT("[Error] FishClass::%s() -> Player data is wrong", operation);
    }
}

// The common part of catching and holding: the fish leaves the live statistics, a king gives up
// its reward, and seat, bet and game are recorded. Movement passes from the path to the craft.
void Take(FishClass& fish, FishState state, int seat, FeverGameType game, int bet) {
    fish.StatsSubtract();
    king::ReleaseReward(fish);
    fish.seat = seat;
    fish.bet = bet;
    fish.gameType = game;
    fish.dieStayTime = FishKind[fish.kind].dieStayTicks;
    fish.craftDriven = true;
    fish.pathDriven = false;
    fish.pattern = 0;
    Enter(fish, state);
}

void Hold(FishClass& fish, int seat, FeverGameType game, int bet, int odds) {
    if (!MayBeTaken(fish, seat)) {
        return;
    }
    Take(fish, FishState::Held, seat, game, bet);
    // Zero means that no odds were given, and the record keeps those it has.
    if (odds != 0) {
        fish.odds = odds;
    }
}

struct BonusStart {
    FeverGameType game;
    ActionVector position;
    int extra;
    float angle;
};

// The kind is looked at before the subtype, so a crab starts its own game even if it also carries
// a flash or vortex. An ordinary fish gives nullopt.
std::optional<BonusStart> CarriedGame(const FishClass& fish, int extra) {
    const ActionVector at = geometry::Flat(fish.body.position);
    const float heading = fish.body.orientation;
    switch (fish.kind) {
        case enumFishKind::MultiBombCrab:
            return BonusStart{FeverGameType::MultiBombCrab, at, 0, heading};
        case enumFishKind::LaserCrab:
            return BonusStart{FeverGameType::LaserCrab, at, 0, heading};
        case enumFishKind::DrillCrab:
            return BonusStart{FeverGameType::DrillCrab, at, extra, 0};
        case enumFishKind::WheelCrab:
            return BonusStart{FeverGameType::WheelCrab, at, 0, heading};
        default:
            break;
    }
    switch (fish.subtype) {
        case enumFishSubtype::Flash:
            return BonusStart{FeverGameType::FlashFish, at, extra, 1};
        case enumFishSubtype::Vortex:
            return BonusStart{FeverGameType::VortexFish, {}, extra, 1};
        default:
            return std::nullopt;
    }
}

}  // namespace

// Takes the fish for the seat, fixes its odds, and then either starts the bonus game it carries or
// leaves it caught.
void FishClass::Geted(int bySeat, FeverGameType byGame, int withBet, int withOdds, bool half, int extra, float) {
    if (state != FishState::Swimming) {
        REPORT_FAULT("[Error]");
    }
    if (withOdds < kOddsOfKind) {
        REPORT_FAULT("[Error]");
    }
    if (!MayBeTaken(*this, bySeat)) {
        return;
    }
    Take(*this, FishState::Caught, bySeat, byGame, withBet);
    const int fullOdds = withOdds == kOddsOfKind ? FishKind[kind].odds : withOdds;
    halfOdds = half;
    // Halving drops the remainder: full odds of 25 become 12. The bonus game below still receives
    // 25, except from a tool fish, which passes on the 12.
    odds = half ? fullOdds / 2 : fullOdds;

    if (const std::optional<BonusStart> bonus = CarriedGame(*this, extra)) {
        // Take has already reset the state tick, so only the state changes here. It is set before
        // the game starts, so that the ToEnd below has the last word.
        state = FishState::Held;
        craftDriven = false;
        // Only its bonus game ends a held fish, so one whose game does not start must not wait for it.
        if (!FeverGameActive(seat, bonus->game, bonus->position, id, bet, IsTool() ? odds : fullOdds, bonus->extra,
                             bonus->angle)) {
            ToEnd();
        }
    } else if (CategoryOf(kind) == FishCategory::RandomOdds && gameType == FeverGameType::None) {
        // A random-odds fish caught outside any bonus game goes to the seat's multi-kill with a
        // score of 0.
        Player[seat]->multiKill.AssignFish(id, bet, 0);
        GameSoundPlay(sound::WhaleCatch);
    }
}

// Reserves a swimming fish for a bonus game without going through Take: the bet, the odds, the
// statistics and the movement stay as they are. FGHoldedToHolded or FGHoldedToGetted completes the
// capture later.
void FishClass::FGHolded(int bySeat, FeverGameType byGame) {
    if (state != FishState::Swimming) {
        if constexpr (variant::kHasAuxRocket) {
            REPORT_FAULT("[Warring]FishState: %d, FeverGame: %d", static_cast<int>(state), static_cast<int>(byGame));
        } else {
            REPORT_FAULT("[Warring]FishState: %d, ExistTime: %f, MaxExistTime: %f", static_cast<int>(state), existTime,
                         maxExistTime);
        }
    }
    if (!MayBeTaken(*this, bySeat)) {
        return;
    }
    king::ReleaseReward(*this);
    seat = bySeat;
    gameType = byGame;
    state = FishState::Claimed;
}

void FishClass::FGHoldedToHolded(int fishId, int bySeat, FeverGameType byGame, int withBet, int withOdds, bool) {
    CheckClaim(*this, "FGHoldToHolded", fishId, bySeat);
    Hold(*this, bySeat, byGame, withBet, withOdds);
}

void FishClass::FGHoldedToGetted(int fishId, int bySeat, FeverGameType byGame, int withBet, int withOdds, bool half) {
    CheckClaim(*this, "FGHoldedToGetted", fishId, bySeat);
    // Geted expects a swimming fish and would report a claimed one. A free record stays free here,
    // and Geted then refuses it.
    Enter(*this, FishState::Swimming);
    Geted(bySeat, byGame, withBet, withOdds, half, 0, 0);
}

void FishClass::Holded(int bySeat, FeverGameType byGame, int withBet, int withOdds, bool) {
    if (state != FishState::Swimming) {
        REPORT_FAULT("[Warring]FishState: %d", static_cast<int>(state));
    }
    Hold(*this, bySeat, byGame, withBet, withOdds);
}

// Goes straight to Caught with the seat, bet and odds that were stored when the fish was held.
// Calling Geted instead would start its bonus game again.
void FishClass::HoldToGet(int fishId) {
    CheckFish(*this, "HoldToGet", fishId, FishState::Held);
    // A record that has been reused since may belong to no seat, and so has nobody to pay.
    if (PlayerIsSeat(seat)) {
        pattern = 0;
        Enter(*this, FishState::Caught);
    }
}

void FishClass::HoldToEnd(int fishId) {
    CheckFish(*this, "HoldToEnd", fishId, FishState::Held);
    Enter(*this, FishState::Ending);
}

void FishClass::BeingTessaro(int bySeat, bool on) {
    if (!IsKing() || bySeat != seat) {
        REPORT_FAULT("[Error]");
    }
    wakeUp = on;
}

// Only a swimming fish flees; one that is claimed, held or caught stays with whoever took it.
void FishClass::FastLeave() {
    if (state == FishState::Swimming) {
        StatsSubtract();
        Enter(*this, FishState::Fleeing);
    }
}

// Unlike Enter, this leaves the state tick as it stands.
void FishClass::ToEnd() {
    if (state != FishState::Free) {
        state = FishState::Ending;
    }
}

// Gives back what the fish holds: drawing, looping sound, reward, counts and path. The early
// return makes a second call harmless, as the counters would otherwise drop twice.
void FishClass::End() {
    if (state == FishState::Free) {
        return;
    }
    drawing::Remove(*this);
    GameSoundStopLoop(soundHandle);
    king::ReleaseReward(*this);
    UncountFish(*this);
    UncountCarrier(*this);
    // A fish still counted as behind the server must leave that count, or the count could not run
    // out and lower the network lock.
    if (delaySyncTime >= 0) {
        FishDelaySyncSub();
    }
    turningList = {};
    timingList = {};
    path.End();
    // From here the record can be used again. Fields such as the seat and odds keep their old
    // values until the next Init.
    state = FishState::Free;
    process = nullptr;
}

}  // namespace GAME_VARIANT
