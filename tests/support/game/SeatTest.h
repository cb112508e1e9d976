#pragma once

#include "Classes/Game/fish.h"
#include "Classes/Game/player.h"
#include "tests/support/game/GameTest.h"

namespace GAME_VARIANT {

// A running offline game with an empty sea, in which the main seat is ready to fire.
class SeatTest : public GameTest {
public:
    static constexpr int kStartCredit = 5000;
    // Odds that decide a capture roll beforehand.
    static constexpr int kAlwaysCaught = 1;
    static constexpr int kNeverCaught = 1'000'000'000;

    void StartAtSeat(int seat);
    // For the big fish, which are loaded only with their map.
    void StartOnMap(EnumMap map);
    [[nodiscard]] static PlayerClass& Me() { return *Player[MainPlayerID]; }
    // Logs another player in, with a bet of 10.
    static PlayerClass& SeatGuest(int seat);
    // A fish that stays where it is put.
    static FishClass& PlaceFish(enumFishType type, ActionVector at, int odds = kNeverCaught);

    // A press that lasts one tick, and a tick without it.
    static void TapAt(ActionVector at);
    static void TapPicture(int handle);
    // A press and release between two ticks, and the tick.
    static void QuickTapAt(ActionVector at);
    // The middle of a picture, in game coordinates.
    [[nodiscard]] static ActionVector MiddleOf(int handle);
    // How many ticks it takes until the condition holds; -1 when it never does.
    [[nodiscard]] static int TicksUntil(const std::function<bool()>& condition);

protected:
    void SetUp() override { StartAtSeat(1); }
    // Fails a test that has not taken its fault reports.
    void TearDown() override;
};

}  // namespace GAME_VARIANT
