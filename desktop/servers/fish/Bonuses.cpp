/*
 * Ties each bonus to the function that starts its round, the commands it uses, the fish that
 * carries it and the maps it belongs to, all in the rows of kBonuses. An offer either spawns a
 * carrier, whose prize callback runs Grant for the seat that catches it, or, for a row without a
 * carrier, runs Grant at once. Grant adds the round to the seat's list. From then on PassToRounds
 * feeds it the seat's commands, and AgeRounds advances it each second and drops it once it is
 * over.
 */
#include "desktop/servers/fish/Bonuses.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "desktop/servers/fish/BonusRounds.h"
#include "desktop/servers/fish/Rules.h"

namespace desktop {
namespace {

// Stands in a row for the carrier's type, and goes to the round as the carrier's id when no fish
// was caught.
constexpr int kNoCarrier = -1;
// The flash and the vortex share the fish type kLobster, so only the subtype tells their carriers
// apart.
constexpr int kVortexSubtype = 1;
constexpr int kFlashSubtype = 2;
// Far below what the games pay, so that a player soon sees each of them.
constexpr int kCarrierOdds = 8;

// Sets of maps, a bit for each from the first map on.
constexpr unsigned kCrabMap = 1;
constexpr unsigned kOctopusMap = 2;
constexpr unsigned kCrocMap = 4;
constexpr unsigned kAnglerMap = 8;
constexpr unsigned kEveryMap = kCrabMap | kOctopusMap | kCrocMap | kAnglerMap;

// Rows must stay in static storage: a carrier's prize callback keeps a reference to its row, and
// the terms of a round view the row's command names without owning them.
struct BonusRow {
    Bonus bonus;
    std::shared_ptr<BonusRound> (*start)(const BonusRound::Terms&);
    const char* grant;
    const char* result;
    int carrierType;
    unsigned maps = kEveryMap;
    int subtype = 0;
};

// In the order in which they are offered.
constexpr BonusRow kBonuses[] = {
    {Bonus::LaserCrab, StartLaser, "sk_electric", "sk_electric_hit", 22},
    {Bonus::FlashFish, StartFlash, "sk_flash", "sk_3", kLobster, kEveryMap, kFlashSubtype},
    {Bonus::KingCrab, StartMultiplier, "sk_25_kp", "sk_26_kp", 24, kCrabMap},
    {Bonus::KingTaco, StartMultiplier, "sk_25_kt", "sk_26_kt", 61, kOctopusMap},
    {Bonus::KingCroc, StartBossBomb, "sk_kl_bomb", "sk_kl_bomb_range", 20, kCrocMap},
    {Bonus::KingLantern, StartBossBomb, "sk_af_bomb", "sk_af_bomb_range", 35, kAnglerMap},
    {Bonus::BombCrab, StartBomb, "sk_bomb", "sk_bomb_range", 21},
    {Bonus::VortexFish, StartVortex, "sk_wind", "", kLobster, kEveryMap, kVortexSubtype},
    {Bonus::ThunderDragon, StartMultiplier, "sk_25", "sk_26", 78, kCrabMap | kOctopusMap},
    {Bonus::DragonTurtle, StartBossBomb, "sk_dt_bomb", "sk_dt_bomb_range", 32, kCrocMap | kAnglerMap},
    {Bonus::DrillCrab, StartDrill, "sk_drill", "sk_drill_bomb", 23},
    {Bonus::Rockets, StartRockets, "sk_88", "", kNoCarrier},
    {Bonus::WheelCrab, StartWheel, "sk_12", "", 77},
    {Bonus::FlameDragon, StartBossBomb, "sk_fd_bomb", "sk_fd_bomb_range", 19},
    {Bonus::FlameStorm, StartFlameStorm, "sk15", "sk18", kNoCarrier},
};

// What a client sends during a game, besides the fish that a result is asked for.
constexpr const char* kMoves[] = {"sk_electric_use", "sk_drill_shoot", "sk_drill_hit", "sk_13", "sk16", "sk17"};

// Clamping keeps the bet between the table's first and last bets, but does not round it to one of
// those listed between them.
void Grant(FishTable& table, FishGame game, const BonusRow& row, int seat, int bet, int carrier) {
    const int legalBet = std::clamp(bet, FishTable::kBets.front(), FishTable::kBets.back());
    table.PlayerAt(seat).rounds.push_back(row.start({table, game, seat, legalBet, carrier, row.grant, row.result}));
}

// Rounds are asked in the order of their grants and the first to accept ends the search, so one
// request never counts for two rounds of the same kind. A finished round can still be in the list
// until the next second, hence the check of IsOver.
void PassToRounds(const FishServer::Request& request) {
    for (const auto& round : request.table.PlayerAt(request.seat).rounds) {
        if (!round->IsOver() && round->Hear(request.command.name, request.command.data)) {
            return;
        }
    }
}

// Finished rounds go before the others age, so a round that ends while ageing stays listed until
// the next second. An abandoned one still ages from 90 to 91, and is erased a second later. Seats
// that the server plays are included.
void AgeRounds(FishTable& table) {
    for (const int seat : table.TakenSeats()) {
        auto& rounds = table.PlayerAt(seat).rounds;
        std::erase_if(rounds, [](const auto& round) { return round->IsOver(); });
        std::ranges::for_each(rounds, &BonusRound::Age);
    }
}

// The result of the search is dereferenced unchecked, so every Bonus needs a row in kBonuses.
const BonusRow& RowOf(Bonus bonus) {
    return *std::ranges::find(kBonuses, bonus, &BonusRow::bonus);
}

std::optional<int> OfferCarrier(FishTable& table, FishGame game, const BonusRow& row) {
    for (const auto& [id, fish] : table.AllFish()) {
        // The test for a prize passes over ordinary fish of the same type.
        if (fish.prize && fish.type == row.carrierType && fish.subtype == row.subtype) {
            return id;
        }
    }
    // To the right, on a line just below the screen's centre. A crab heads for the centre from there.
    return table.Spawn({
        .type = row.carrierType,
        .odds = kCarrierOdds,
        .x = 0,
        .y = 70,
        .angle = 90,
        .subtype = row.subtype,
        .prize = [game, &row](FishTable& at, int seat, int bet,
                              int carrier) { Grant(at, game, row, seat, bet, carrier); },
    });
}

}  // namespace

// The result keeps the order of kBonuses. `map` must not be below kFirstMap, for the shift would
// then be negative.
std::vector<Bonus> BonusesOn(FishGame game, int map) {
    std::vector<Bonus> bonuses;
    for (const BonusRow& row : kBonuses) {
        // Relies on the order of the enumerators: those up to ThunderDragon belong to both games.
        // ThunderDragon's own maps are 1 | 2 = 3, so on the third map 3 >> 2 gives 0 and it is
        // left out.
        const bool inGame = game == FishGame::Second || row.bonus <= Bonus::ThunderDragon;
        if (inGame && (row.maps >> (map - FishTable::kFirstMap) & 1U) != 0) {
            bonuses.push_back(row.bonus);
        }
    }
    return bonuses;
}

// `luckySeat` matters only without a carrier; otherwise whoever catches the fish wins the game, at
// the bet of that hit.
std::optional<int> OfferBonus(FishTable& table, FishGame game, Bonus bonus, int luckySeat) {
    const BonusRow& row = RowOf(bonus);
    if (row.carrierType == kNoCarrier) {
        Grant(table, game, row, luckySeat, table.PlayerAt(luckySeat).bet, kNoCarrier);
        return std::nullopt;
    }
    return OfferCarrier(table, game, row);
}

std::optional<int> OfferToPlayers(FishTable& table, FishGame game, Bonus bonus) {
    const BonusRow& row = RowOf(bonus);
    if (row.carrierType != kNoCarrier) {
        return OfferCarrier(table, game, row);
    }
    // An idle seat could otherwise set the highest bet and wait for the bonuses.
    const std::vector<int> playing = table.SeatsStakedSince(table.Time() - kPlayingSeconds);
    if (!playing.empty()) {
        // Both ends of Random are included, hence the size less one; the check above keeps the
        // range from being empty.
        const int seat = playing[table.Random(0, static_cast<int>(playing.size()) - 1)];
        const FishTable::Player& player = table.PlayerAt(seat);
        // A seat that staked 10 and then raised its bet to 100 is granted the game at 10; one that
        // staked 100 and then went down to 10 also gets it at 10.
        Grant(table, game, row, seat, std::min(player.bet, player.stakedBet), kNoCarrier);
    }
    return std::nullopt;
}

// On replaces an earlier rule, so the names must not clash with those of other rules. EverySecond
// locks the table, so this must not be called while holding it.
void AddBonusRules(FishServer& server) {
    for (const BonusRow& row : kBonuses) {
        if (*row.result != '\0') {
            server.On(row.result, PassToRounds);
        }
    }
    for (const char* command : kMoves) {
        server.On(command, PassToRounds);
    }
    server.EverySecond(AgeRounds);
}

}  // namespace desktop
