#pragma once

#include <string>
#include <vector>

#include "Classes/Game/fevergame.h"
#include "Classes/Game/fish.h"
#include "tests/support/game/GameTest.h"

namespace GAME_VARIANT {

// How one bonus game is won.
struct BonusGameRow {
    const char* name;
    FeverGameType type;
    enumFishType carrier;             // Unknown for a game that has none
    EnumMap map = EnumMap::KingCrab;  // one on which the carrier's content is loaded
    enumFishSubtype subtype = enumFishSubtype::None;
};

// Every game that this variant plays.
[[nodiscard]] std::vector<BonusGameRow> BonusGameRows();
[[nodiscard]] BonusGameRow BonusGameRowOf(FeverGameType type);
void PrintTo(const BonusGameRow& row, std::ostream* out);

// An offline game in which a test plays the server's part, by calling the bonus games directly.
class BonusGameTest : public GameTest {
public:
    static constexpr int kBet = 10;
    static constexpr int kCarrierOdds = 20;
    static constexpr int kGrantedSeconds = 2;
    // Far longer than any game takes, even when all its time limits run out.
    static constexpr int kLongestGameTicks = 9000;

    // Starts the game on the map, with an empty sea and all four seats taken.
    void StartTable(EnumMap map = EnumMap::KingCrab);
    static void Sit(int seat);

    // A fish that swims near the middle of the screen.
    static FishClass& PlaceFish(enumFishType type, int serverId = -1);
    // Catches the row's carrier for the seat and plays until its game runs. Pre-assigned data must be there already.
    static void Win(int seat, const BonusGameRow& row);
    // Catches a fish for the seat's game, whose coins then fly to its board.
    static void CatchFor(int seat, FeverGameType type, int odds);

    static void AssignWheel(int seat, const std::vector<int>& stopSegments);
    static void AssignMultipliers(int seat, FeverGameType type, const std::vector<int>& multipliers);

    // Plays until the seat has no game of the type any more.
    [[nodiscard]] static bool PlayOut(int seat, FeverGameType type);
};

}  // namespace GAME_VARIANT
