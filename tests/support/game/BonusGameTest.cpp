/*
 * Drives bonus games at a table of seated players. A row says which catch starts a game and on
 * which map; StartTable prepares that map, Win starts the game for a seat, the Assign methods and
 * CatchFor feed it results, and PlayOut steps ticks until the seat's count of that game is back at
 * zero.
 */
#include "tests/support/game/BonusGameTest.h"

#include <algorithm>

#include "Classes/Game/player.h"

namespace GAME_VARIANT {

std::vector<BonusGameRow> BonusGameRows() {
    using enum FeverGameType;
    std::vector<BonusGameRow> rows{
        {"FlashFish", FlashFish, enumFishType::Lobster, EnumMap::KingCrab, enumFishSubtype::Flash},
        {"VortexFish", VortexFish, enumFishType::Lobster, EnumMap::KingCrab, enumFishSubtype::Vortex},
        {"MultiBombCrab", MultiBombCrab, enumFishType::BombCrab},
        {"LaserCrab", LaserCrab, enumFishType::LaserCrab},
        {"DrillCrab", DrillCrab, enumFishType::DrillCrab},
        {"WheelCrab", WheelCrab, enumFishType::WheelCrab},
        {"FlameStorm", FlameStorm, enumFishType::Unknown},
        {"ThunderDragon", ThunderDragon, enumFishType::ThunderDragon},
        {"FlameDragon", FlameDragon, enumFishType::FalmeDragon},
        {"KingCrab", KingCrab, enumFishType::KingCrab},
        {"DragonTurtle", DragonTurtle, enumFishType::TurtleDragon, EnumMap::KingCroc},
        {"KingCroc", KingCroc, enumFishType::KingCroc, EnumMap::KingCroc},
        {"KingTaco", KingTaco, enumFishType::KingTaco_0, EnumMap::KingOctop},
        {"KingLantern", KingLantern, enumFishType::KingLantern, EnumMap::KingAngler},
    };
    // The table names the games of all variants; those that IsFeverGame denies for this one are
    // dropped, so tests that loop over the rows skip them.
    std::erase_if(rows, [](const BonusGameRow& row) { return !IsFeverGame(row.type); });
    return rows;
}

// The row is returned as a copy, since the list lives only during this call. The type must be one
// that BonusGameRows keeps.
BonusGameRow BonusGameRowOf(FeverGameType type) {
    const std::vector<BonusGameRow> rows = BonusGameRows();
    return *std::ranges::find(rows, type, &BonusGameRow::type);
}

void PrintTo(const BonusGameRow& row, std::ostream* out) {
    *out << row.name;
}

// A fatal failure in a step returns from this method alone, so a caller has to check for it as
// well. The sea is emptied again after the change of map, before the seats are filled.
void BonusGameTest::StartTable(EnumMap map) {
    ASSERT_NO_FATAL_FAILURE(StartGameWithEmptySea());
    ASSERT_NO_FATAL_FAILURE(GoToMap(map));
    EmptySea();
    for (int seat = 0; seat < kSeatCount; ++seat) {
        Sit(seat);
    }
    // The map's title has to pass before action slots can be counted.
    constexpr int kTitleTicks = 400;
    StepTicks(kTitleTicks);
}

void BonusGameTest::Sit(int seat) {
    constexpr int kCredit = 1000;
    // A seat that is already logged in keeps its player and credit.
    if (!Player[seat]->isLogin) {
        Player[seat]->Login("Guest", 0, seat + 1, kCredit, kBet, enumPlayerGun::Speed, false);
    }
}

FishClass& BonusGameTest::PlaceFish(enumFishType type, int serverId) {
    FishClass& fish = Fish.at(FishUse());
    // The place follows from the id, so that fish placed in a row stand apart: id 5 gives x 400 +
    // 1 * 130 = 530 and y 220 + 2 * 90 = 400. Places repeat after 12 ids.
    const ActionVector place{static_cast<float>(400 + fish.id % 4 * 130), static_cast<float>(220 + fish.id % 3 * 90)};
    EXPECT_TRUE(fish.Active(type, place, 90, kNoFlockGroup));
    fish.SetServerID(serverId);
    // Some kings make an entrance, during which they cannot be caught.
    EXPECT_TRUE(StepTicksUntil([&] { return fish.state == FishState::Swimming; }));
    return fish;
}

void BonusGameTest::Win(int seat, const BonusGameRow& row) {
    // A game without a carrier is started directly, with no fish caught.
    if (row.carrier == enumFishType::Unknown) {
        FeverGameActive(seat, row.type, {568, 320}, kNoFish, kBet, 0, kGrantedSeconds, 0);
        return;
    }
    FishClass& carrier = PlaceFish(row.carrier);
    if (row.subtype != enumFishSubtype::None) {
        carrier.SetSubtype(row.subtype, true);
    }
    carrier.Geted(seat, FeverGameType::None, kBet, kCarrierOdds, false, kGrantedSeconds, 0);
    // For a king the catch alone is not waited on: BeingTessaro follows it, and ticks pass until
    // the seat is busy with the game.
    if (carrier.IsKing()) {
        carrier.BeingTessaro(seat, true);
        ASSERT_TRUE(StepTicksUntil([&] { return FeverGameCheckBusy(seat, row.type); }));
    }
}

void BonusGameTest::CatchFor(int seat, FeverGameType type, int odds) {
    FishClass& fish = PlaceFish(enumFishType::Nemo);
    // The amount assigned equals the bet times the odds that the catch then reports, so both
    // agree.
    FeverGameAssignFish(seat, type, fish.id, kBet * odds);
    fish.Geted(seat, type, kBet, odds, false, 0, 0);
}

void BonusGameTest::AssignWheel(int seat, const std::vector<int>& stopSegments) {
    // The kind is the index into this array, so the lists must stand in the order of the
    // kWheelData constants, with the stop segments last. Each value goes in a call of its own,
    // zeros included.
    const std::vector<int> data[] = {
        {0, 31, 0, 52, 0, 33, 0, 54}, {0, 71, 102, 0, 73, 164}, {0, 121, 222}, stopSegments};
    for (int kind = kWheelDataOuterValue; kind <= kWheelDataStopSegment; ++kind) {
        for (const int value : data[kind]) {
            FeverGameAssignSpecificData(seat, FeverGameType::WheelCrab, kind, value);
        }
    }
}

void BonusGameTest::AssignMultipliers(int seat, FeverGameType type, const std::vector<int>& multipliers) {
    for (const int multiplier : multipliers) {
        FeverGameAssignSpecificData(seat, type, 0, multiplier);
    }
}

// A count of zero also describes a game that has not begun, so the game has to be started first.
bool BonusGameTest::PlayOut(int seat, FeverGameType type) {
    return StepTicksUntil([=] { return Player[seat]->feverGameTypeCnt[static_cast<int>(type)] == 0; },
                          kLongestGameTicks);
}

}  // namespace GAME_VARIANT
