/*
 * Drives the table from one per-second callback, whose captured counter is the only state kept
 * here between ticks. Each tick first drops plain fish that have outlived their time. The counter
 * then decides whether to spawn fish and offer bonuses, start a map change, wait, or finish the
 * change and begin again.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "desktop/servers/fish/Bonuses.h"
#include "desktop/servers/fish/FishServer.h"
#include "desktop/servers/fish/Rules.h"

namespace desktop {
namespace {

struct Species {
    int type;
    int odds;
};

// The fish that every map shows, the commonest first.
constexpr std::array<Species, 13> kSpecies{
    {{0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 7}, {6, 8}, {7, 9}, {8, 10}, {9, 12}, {10, 15}, {11, 18}, {12, 20}}};

// Fish pass through this part of the screen, in the table's percent.
constexpr int kLeft = -70;
constexpr int kRight = 120;
constexpr int kBottom = 0;
constexpr int kTop = 150;
constexpr int kLastDegree = 359;

constexpr int kFishPerSecond = 2;
// For fish that no client reported as gone.
constexpr int kLifeSeconds = 60;
constexpr int kBonusSeconds = 12;
constexpr int kMapSeconds = 150;
constexpr int kChangeSeconds = 6;

void SpawnFish(FishTable& table) {
    constexpr int kLast = kSpecies.size() - 1;
    const int first = table.Random(0, kLast);
    // The lower of two rolls favours the front of the list: index 0 comes up in 25 of 169 cases,
    // index 12 in 1.
    const Species& species = kSpecies[std::min(first, table.Random(0, kLast))];
    table.Spawn({
        .type = species.type,
        .odds = species.odds,
        .x = table.Random(kLeft, kRight),
        .y = table.Random(kBottom, kTop),
        .angle = table.Random(0, kLastDegree),
    });
}

// Carriers are kept, since some kings stay until they are caught.
void ForgetOldFish(FishTable& table) {
    // PlainFish() returns its own list, so removing fish from the table's map does not disturb
    // this loop.
    for (const int id : table.PlainFish()) {
        if (table.Time() - table.AllFish().at(id).spawnTime > kLifeSeconds) {
            table.Remove(id);
        }
    }
}

void OfferInTurn(FishTable& table, FishGame game, int turn) {
    const std::vector<Bonus> bonuses = BonusesOn(game, table.Map());
    // The turn wraps round: with 5 bonuses, turn 7 gives index 2. The list must not be empty, as
    // its size is the divisor.
    OfferToPlayers(table, game, bonuses[turn % bonuses.size()]);
}

}  // namespace

void AddScript(FishServer& server) {
    server.EverySecond([game = server.Game(), second = 0](FishTable& table) mutable {
        ForgetOldFish(table);
        ++second;
        if (second < kMapSeconds) {
            // The cap counts carriers too and is tested before each spawn, so with 59 fish
            // swimming only one is added.
            for (int i = 0; i < kFishPerSecond && table.AllFish().size() < FishTable::kMostFishSwimming; ++i) {
                SpawnFish(table);
            }
            if (second % kBonusSeconds == 0) {
                // Seconds 12 to 144 give turns 0 to 11.
                OfferInTurn(table, game, second / kBonusSeconds - 1);
            }
        } else if (second == kMapSeconds) {
            table.StartMapChange();
        } else if (second == kMapSeconds + kChangeSeconds) {
            table.FinishMapChange();
            // The next tick counts as 1, so a cycle takes 156 ticks and the bonuses restart at
            // turn 0.
            second = 0;
        }
    });
}

}  // namespace desktop
