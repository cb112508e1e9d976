/*
 * Drives a seat as a player would, with touches on the sea, the bet buttons and the fort, and
 * reads the result from its bet, credit, gun and live bullets. Touches take effect over game
 * ticks, so many tests step the game between an action and its check. Guests at other seats show
 * what differs for players who are not the main one: their logins, their lock gun and what a
 * logout clears. The ladder of bets and its index are globals that the seats' buttons work on.
 */
#include "Classes/Game/Pictures.h"
#include "Classes/Game/player/OpenPoint.h"
#include "Classes/Game/scene.h"
#include "Classes/Game/tool.h"
#include "Classes/Game/weapon.h"
#include "platform/engine/Label.h"
#include "tests/support/game/SeatTest.h"

namespace GAME_VARIANT {
namespace {

using morva::TouchPhase;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::SizeIs;

constexpr ActionVector kOpenSea{500, 250};

class SeatControlTest : public SeatTest {
public:
    // Counts Speed bullets alone; shots of the Lock gun are not included.
    static int LiveBullets(int seat = MainPlayerID) { return WeaponStatsGetNum(seat, enumWeaponType::Speed); }
    static void PressAdd() { TapPicture(Me().hBetButton[2]); }
    static void PressSubtract() { TapPicture(Me().hBetButton[3]); }
};

// Uses the plain game fixture, as the seat has to be seen just as the start of the game leaves it.
TEST_F(GameTest, TheOfflinePlayerSitsDownWithTheVariantsCredit) {
    StartGameWithEmptySea();
    const PlayerClass& me = *Player[MainPlayerID];
    EXPECT_EQ(me.nameLabel->getString(), "offlineTest");
    EXPECT_EQ(me.credit, variant::kHasAuxRocket ? 100 : 10000);
    EXPECT_EQ(me.bet, 1);
    EXPECT_EQ(Player[0]->GetPlayerState(), PlayerState::Empty);
}

TEST_F(GameTest, TheServersSeatAndLadderAreChecked) {
    const std::vector<int> builtIn{1, 10, 50, 100, 250, 500, 750, 1000};
    // The limits are indexes into the ladder. They are brought into its range, and the maximum is
    // raised to the minimum: 7 and 0 on three bets become 2 and 2. A ladder of fewer than three
    // bets is replaced by the built-in one with its full range, 0 to 7.
    const struct {
        std::vector<int> bets;
        int min, max;
        std::vector<int> ladder;
        int keptMin, keptMax;
    } cases[] = {
        {{5, 20, 80}, 1, 2, {5, 20, 80}, 1, 2},
        {{5, 20, 80}, -4, 99, {5, 20, 80}, 0, 2},
        {{5, 20, 80}, 7, 0, {5, 20, 80}, 2, 2},
        {{5, 80}, 1, 1, builtIn, 0, 7},
        {{5}, 0, 0, builtIn, 0, 7},
        {{}, 3, 4, builtIn, 0, 7},
    };
    for (const auto& row : cases) {
        ASSERT_TRUE(PlayerSetMainPlayerData(1, row.bets, row.min, row.max));
        EXPECT_EQ(PlayerBetList, row.ladder);
        EXPECT_EQ(std::pair(PlayerBetMinIndex, PlayerBetMaxIndex), std::pair(row.keptMin, row.keptMax));
        // Clears the players, so that the next row sets up its seat anew.
        PlayerEnd();
    }
    // A seat number outside the table changes nothing: the main player keeps seat 1 from the last
    // row, and each refusal records a fault.
    EXPECT_FALSE(PlayerSetMainPlayerData(4, builtIn, 0, 7));
    EXPECT_FALSE(PlayerSetMainPlayerData(-1, builtIn, 0, 7));
    EXPECT_EQ(MainPlayerID, 1);
    EXPECT_THAT(TakeFaults(), SizeIs(2));
}

TEST_F(SeatControlTest, AHeldTouchFiresEveryTenTicksAndATapAtOnce) {
    TouchAt(TouchPhase::Began, kOpenSea.x, kOpenSea.y);
    // Three shots in 30 ticks. The two taps below come one right after the other and still fire
    // both times, without waiting ten ticks.
    StepTicks(30);
    EXPECT_EQ(LiveBullets(), 3);
    EXPECT_EQ(MainPlayerHint_1, kNoAction);
    TouchAt(TouchPhase::Ended, kOpenSea.x, kOpenSea.y);
    // Lets the seat see the release before the next touch begins.
    StepTicks();
    TapAt(kOpenSea);
    TapAt(kOpenSea);
    EXPECT_EQ(LiveBullets(), 5);
    EXPECT_EQ(Me().credit, kStartCredit - 5);
}

TEST_F(SeatControlTest, AShotThatIsRefusedCostsNothing) {
    Me().SetAutoFire(true);
    // At a shot every ten ticks there would be time for 40. The seat stops at 15 live bullets, and
    // the refused attempts must leave the credit alone.
    StepTicks(400);
    EXPECT_EQ(LiveBullets(), 15);
    EXPECT_EQ(Me().credit, kStartCredit - 15);
}

TEST_F(SeatControlTest, TheGunNeverPointsBehindItsEdge) {
    PlayerClass& top = SeatGuest(2);
    // Degrees run clockwise from straight up. The bottom fort stands at (818, 615), so (918, 515)
    // is 100 right and 100 up, which gives 45. A point behind the fort gives 90 or 270, along the
    // edge on the side of the point.
    const struct {
        PlayerClass& seat;
        int x, y;
        float degrees;
    } cases[] = {{Me(), 818, 100, 0},  {Me(), 918, 515, 45}, {Me(), 1000, 639, 90}, {Me(), 600, 639, 270},
                 {top, 818, 400, 180}, {top, 718, 125, 225}, {top, 1000, 0, 90}};
    for (const auto& row : cases) {
        row.seat.SetPipeAngleByPosi(row.x, row.y);
        EXPECT_NEAR(row.seat.GetShootAngle(), row.degrees, 0.01) << row.x << ',' << row.y;
    }
}

TEST_F(SeatControlTest, AtATopSeatTheTableIsTurnedAndTheTouchWithIt) {
    StartAtSeat(2);
    EXPECT_EQ(GameLayer->getRotation(), 180);
    FishClass& fish = PlaceFish(enumFishType::Nemo, {900, 400}, kAlwaysCaught);
    // The layer is turned by half, so the fish at (900, 400) appears at (236, 240), and that is
    // where the finger has to go.
    TapAt({1136 - 900, 640 - 400});
    EXPECT_TRUE(StepTicksUntil([&] { return fish.state == FishState::Caught; }, 40));
    // The buttons have to be found in the turned picture as well.
    PressAdd();
    EXPECT_EQ(Me().bet, 10);
}

TEST_F(SeatControlTest, TheBetButtonsWalkTheLadderWithinTheCredit) {
    Me().SetAutoFire(true);
    // The bet is already the lowest, so it stays at 1, but the press still ends the automatic
    // fire.
    PressSubtract();
    EXPECT_FALSE(Me().autoFire);
    std::vector<int> bets{Me().bet};
    // Seven presses reach the top of the ladder, and the eighth must leave the bet there.
    for (int press = 0; press < 8; ++press) {
        PressAdd();
        bets.push_back(Me().bet);
    }
    EXPECT_THAT(bets, ElementsAre(1, 10, 50, 100, 250, 500, 750, 1000, 1000));
    // A press on a button must not also count as a shot at the sea behind it.
    EXPECT_EQ(LiveBullets(), 0);

    // With a bet of 1000 and a credit of 120, one press goes past 750, 500 and 250 down to 100,
    // the highest bet that the credit covers.
    Me().credit = 120;
    PressSubtract();
    EXPECT_EQ(Me().bet, 100);
    Me().LockBetSwitch(true);
    PressSubtract();
    EXPECT_EQ(Me().bet, 100);
}

TEST_F(SeatControlTest, AButtonPressedAndReleasedBetweenTwoTicksIsPressedOnce) {
    const auto gun = [] { return static_cast<int>(Me().gun); };
    const auto bet = [] { return Me().bet; };
    // The order of the rows matters: each starts from the state that the row before has left. Plus
    // goes from 1 to 10 and minus back to 1; the fort changes to the Lock gun and back to Speed.
    const struct {
        const char* button;
        int handle;
        std::function<int()> reads;
        int after;
    } buttons[] = {
        {"plus", Me().hBetButton[2], bet, 10},
        {"minus", Me().hBetButton[3], bet, 1},
        {"fort", Me().hFortBase[0], gun, static_cast<int>(enumPlayerGun::Lock)},
        {"fort", Me().hFortBase[1], gun, static_cast<int>(enumPlayerGun::Speed)},
    };
    for (const auto& [button, handle, reads, after] : buttons) {
        QuickTapAt(MiddleOf(handle));
        EXPECT_EQ(reads(), after) << button;
        // If the press were handled again in a later tick, the bet would move on or the gun would
        // change back by now.
        StepTicks(2);
        EXPECT_EQ(reads(), after) << button;
    }
    EXPECT_EQ(LiveBullets(), 0);
    EXPECT_EQ(Me().credit, kStartCredit);
}

TEST_F(SeatControlTest, BelowTheLadderTheWholeCreditIsTheBetUntilThereIsMore) {
    // The lowest bet is now 8, above the credit of 5. The index -1 marks a bet that is not on the
    // ladder but is the whole credit.
    PlayerBetList[0] = 8;
    Me().credit = 5;
    PressAdd();
    EXPECT_EQ(PlayerBetIndex, -1);
    EXPECT_EQ(Me().bet, 5);
    Me().AddCredit(enumCreditFrom::Refresh, 100);
    // The bet returns to the ladder in the seat's tick, not in the call that adds the credit.
    StepTicks();
    EXPECT_EQ(Me().bet, 8);
}

TEST_F(SeatControlTest, WithoutCreditEveryAttemptTellsTheLobby) {
    Me().credit = 2;
    Me().SetAutoFire(true);
    // Two shots use up the credit. The third attempt sends the notice and ends the automatic fire,
    // so the remaining ticks send no more.
    StepTicks(100);
    EXPECT_EQ(Me().credit, 0);
    EXPECT_FALSE(Me().autoFire);
    EXPECT_EQ(CountNotices("GAME.BANKRUPT"), 1);
    TapAt(kOpenSea);
    EXPECT_EQ(CountNotices("GAME.BANKRUPT"), 2);
}

TEST_F(SeatControlTest, HoldsAndLocksStopTheFire) {
    // The three switches share one signature, so a single loop can call each through a pointer to
    // member.
    for (const auto lock : {&PlayerClass::AskHold, &PlayerClass::LockFireFG, &PlayerClass::LockFireSys}) {
        const int before = LiveBullets();
        (Me().*lock)(true);
        TapAt(kOpenSea);
        EXPECT_EQ(LiveBullets(), before);
        (Me().*lock)(false);
        StepTicks();
        // One bullet more, not two: the tap made under the lock is dropped and not kept for later.
        TapAt(kOpenSea);
        EXPECT_EQ(LiveBullets(), before + 1);
    }
}

TEST_F(SeatControlTest, ATapOnTheFortSwapsTheGunAndKeepsTheAim) {
    Me().SetPipeAngleByPosi(918, 515);
    TapPicture(Me().hFortBase[0]);
    EXPECT_EQ(Me().gun, enumPlayerGun::Lock);
    EXPECT_TRUE(Me().autoFire);
    // The Lock gun points straight ahead while it has no target. The aim of 45 degrees is kept
    // aside and comes back with the Speed gun.
    EXPECT_EQ(Me().GetShootAngle(), 0);
    TapPicture(Me().hFortBase[1]);
    EXPECT_EQ(Me().gun, enumPlayerGun::Speed);
    EXPECT_FALSE(Me().autoFire);
    EXPECT_NEAR(Me().GetShootAngle(), 45, 0.01);
    EXPECT_EQ(Me().credit, kStartCredit);
}

TEST_F(SeatControlTest, TheLockGunTakesTheBiggestFishUnderTheFingerAndThenTheLastOfItsKind) {
    PlayerMainSwitchGun(enumPlayerGun::Lock);
    // An octopus cannot be locked on to, so the tap leaves the seat without a target.
    PlaceFish(enumFishType::Octopus, kOpenSea);
    TapAt(kOpenSea);
    EXPECT_EQ(Me().lockFishID, -1);

    PlaceFish(enumFishType::SeaTurtle, kOpenSea);
    FishClass& first = PlaceFish(enumFishType::MantaRay, kOpenSea);
    PlaceFish(enumFishType::MantaRay, kOpenSea);
    FishClass& last = PlaceFish(enumFishType::MantaRay, {900, 200});
    // A Flash manta ray, placed after the others, which must not be taken for the last of its
    // kind.
    PlaceFish(enumFishType::MantaRay, {200, 200}).SetSubtype(enumFishSubtype::Flash, true);
    TapAt(kOpenSea);
    // The manta ray is preferred to the turtle at the same place, and of the two manta rays there
    // the first is taken.
    EXPECT_EQ(Me().lockFishID, first.id);
    StepTicks(28);
    EXPECT_EQ(Me().credit, kStartCredit - 3);

    // The next target is the last plain manta ray, at (900, 200), and not the one still under the
    // finger.
    first.End();
    StepTicks(2);
    EXPECT_EQ(Me().lockFishID, last.id);
}

TEST_F(SeatControlTest, AnotherSeatsLockGunFiresForASecondAfterTheLastMessage) {
    PlayerClass& guest = SeatGuest(3);
    const FishClass& fish = PlaceFish(enumFishType::MantaRay, kOpenSea, kAlwaysCaught);
    guest.SetLockOn(fish.id, fish.kind);
    StepTicks();
    EXPECT_TRUE(WeaponStatsCheckPlayer(3));
    // With the tick above this makes 60, one second without a new message.
    EXPECT_EQ(TicksUntil([&] { return guest.lockFishID == -1; }), 59);
    // The shots of another seat are just shown here: they cost its credit nothing, and even a fish
    // that is always caught swims on.
    EXPECT_EQ(guest.credit, kStartCredit);
    EXPECT_EQ(fish.state, FishState::Swimming);
}

TEST_F(SeatControlTest, OnlyAnotherPlayerTakesOverASeat) {
    PlayerClass& guest = SeatGuest(0);
    // The same server id means the same player, so the new credit of 1 is not taken over. A
    // different id replaces the guest and records a fault with both ids.
    guest.Login("again", 0, guest.serverID, 1, 1, enumPlayerGun::Lock, true);
    EXPECT_EQ(guest.credit, kStartCredit);
    guest.Login("other", 0, 9, 1, 1, enumPlayerGun::Lock, true);
    EXPECT_EQ(guest.nameLabel->getString(), "other");
    EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr("SeatId: 0, clientId: 70, serverID: 9")));
}

// Marks stacked over or under a name would reach past the screen's edge where the seat's name stands: such a name
// moves in, its backing and badge with it. An ordinary name keeps its place, though its font's line may reach a little
// past the edge.
TEST_F(SeatControlTest, ANameWithMarksBeyondItsLinesIsDrawnWithinTheScreen) {
    const auto repeated = [](const char* mark) {
        std::string marks;
        for (int count = 0; count < 12; ++count) {
            marks += mark;
        }
        return marks;
    };
    // The first mark stacks above the letter and the second below it, so the name grows past its
    // line in either direction.
    const std::string marked[] = {"Bo" + repeated("\u0301") + "b", "Bo" + repeated("\u0323") + "b"};
    for (PlayerClass* seat : {&Me(), &SeatGuest(0)}) {
        // Taken before the first marked name, as the places to which an ordinary name must return.
        const morva::Vec2 place = seat->nameLabel->getPosition();
        const ActionVector badge = MiddleOf(seat->hVipLv);
        const auto login = [&](const std::string& name) {
            const int id = seat->serverID;
            // A login with the id of the player already seated would be ignored, so the seat is
            // emptied first.
            seat->Logout();
            seat->Login(name, 1, id, kStartCredit, 10, enumPlayerGun::Speed, false);
            StepTicks();
        };
        for (const std::string& name : marked) {
            SCOPED_TRACE(name + " of seat " + std::to_string(seat->playerID));
            login(name);
            const morva::Rect box = seat->nameLabel->getBoundingBox();
            EXPECT_GE(box.y, 0);
            EXPECT_LE(box.y + box.height, picture::kScreenHeight);
            EXPECT_NE(seat->nameLabel->getPosition().y, place.y);
            // The backing and the badge stand by the letters, not by the middle of the marks' rows.
            const float upright = UprightAngle() == 0 ? 1.0f : -1.0f;
            // The raise is the distance from the label's middle to its letters. On a turned table
            // it counts the other way, hence the sign.
            const float letters = seat->nameLabel->getPosition().y + upright * seat->nameLabel->getLinesRaise();
            EXPECT_NE(letters, seat->nameLabel->getPosition().y);
            EXPECT_EQ(seat->nameBox->getPosition(), morva::Vec2(place.x, letters));
            // The badge's middle is measured with y growing downwards and the label's position
            // with y growing upwards, so the same shift is subtracted here.
            EXPECT_FLOAT_EQ(MiddleOf(seat->hVipLv).y, badge.y - (letters - place.y));
        }
        login("Bob");
        EXPECT_EQ(seat->nameLabel->getPosition(), place);
        EXPECT_EQ(seat->nameBox->getPosition(), place);
        EXPECT_EQ(MiddleOf(seat->hVipLv), badge);
    }
}

TEST_F(SeatControlTest, ALogoutTakesAwayAllThatTheSeatHadUnderWay) {
    // Counted before the guest sits down, so the last check also covers the slots that the seat
    // itself uses.
    const int slots = CountUsedActionSlots();
    PlayerClass& guest = SeatGuest(0);
    FishClass& fish = PlaceFish(enumFishType::MantaRay, {200, 100});
    // Gives the seat a gathering, falling coins and a bullet in flight, three things that would
    // otherwise go on working for it.
    fish.Geted(0, FeverGameType::None, 10, 50, false, 0, 0);
    ToolActive_DropCoin(0, kOpenSea, 10, 500, enumFishKind::Nemo, enumFishSubtype::None, true);
    WeaponFire(0, false, enumWeaponType::Speed, {900, 300}, 0, 10);
    StepTicks(2);
    guest.Logout();
    // The seat is free and the fish gone at once, without another tick.
    EXPECT_FALSE(guest.CheckBusy(true));
    EXPECT_EQ(fish.state, FishState::Free);
    // Time enough for a late payment to show: the credit must still be 0 when the effects have run
    // out.
    StepTicks(200);
    EXPECT_EQ(guest.credit, 0);
    EXPECT_EQ(CountUsedActionSlots(), slots);
}

TEST_F(SeatControlTest, AShakenFortComesToRestWhereItStood) {
    Me().EarthquakeActive(2);
    StepTicks(3);
    EXPECT_NE(Me().posX, Me().homeX);
    // The fort has to end exactly at its home, with no remainder of the shaking added up.
    StepTicks(SceneQuakeTotal);
    EXPECT_EQ(Me().posX, 818);
    EXPECT_EQ(Me().posY, 615);
}

TEST_F(SeatControlTest, TheCreditNeitherWrapsNorFallsBelowZero) {
    // The seat already has credit, so the sum would pass the largest int; it stops there instead.
    Me().AddCredit(enumCreditFrom::Refresh, std::numeric_limits<int>::max());
    EXPECT_EQ(Me().credit, std::numeric_limits<int>::max());
    Me().credit = 3;
    Me().SubCredit(4);
    EXPECT_EQ(Me().credit, 0);
}

TEST_F(SeatControlTest, TheCreditPopUpSumsGainsUntilItHasClosed) {
    OpenPointClass popUp(kOpenSea);
    popUp.AddCredit(5);
    popUp.AddCredit(7);
    EXPECT_EQ(popUp.GetAmount(), 12);
    // After these steps the pop-up has closed, so the next gain starts a new sum: 1, not 13.
    for (int tick = 0; tick < 180; ++tick) {
        popUp.Process();
    }
    popUp.AddCredit(1);
    EXPECT_EQ(popUp.GetAmount(), 1);
}

}  // namespace
}  // namespace GAME_VARIANT
