/*
 * Plays against a local server that is made to misbehave, and checks what the player sees, what
 * reaches the server and how the game ends. Bad news takes one path: a kick-out, a long silence or
 * a lost socket sets an error code, its box is shown, and confirming it ends the game. Silence is
 * measured in game ticks, while anything that crosses to the server's side is awaited in real
 * time. Some outcomes differ between the variants and are compared with their constants.
 */
#include "Classes/Action/utils.h"
#include "Classes/Game/GameUI/Layouts.h"
#include "Classes/MsgBox.h"
#include "Classes/variant.h"
#include "platform/engine/Log.h"
#include "tests/support/SdkLogin.h"
#include "tests/support/Wait.h"
#include "tests/support/game/OnlineGameTest.h"

namespace GAME_VARIANT {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class ConnectionTest : public OnlineGameTest {
protected:
    // The cast drops a part of a tick, so the tests stay 0.1 seconds away from a limit on either
    // side.
    static void StepSeconds(float seconds) { StepTicks(static_cast<int>(seconds / kTickSeconds)); }

    [[nodiscard]] static bool IsHintShown() { return GameHint->isVisible(); }
};

// A numeric id is shown as it is. One that is a string cannot be used, and -101 takes its place.
TEST_F(ConnectionTest, AKickOutShowsItsCodeAndItsConfirmEndsTheGame) {
    for (const auto& [data, code] :
         {std::pair{R"({"status":{"id":-105}})", -105}, {R"({"status":{"id":"7"}})", -101}}) {
        StartOnlineGame();
        Say("game", "KICK_OUT", data);
        EXPECT_EQ(ShownError(), code);
        ConfirmError();
        EXPECT_EQ(Notices().back(), "GAME.END");
        EXPECT_THAT(Lobby().getChildren(), IsEmpty());
        // The server notices the closed connection in its own time, so this is waited for and not
        // checked at once.
        EXPECT_TRUE(test::WaitUntil([&] { return !Server().WithTable(std::mem_fn(&desktop::FishTable::HasClients)); }));
    }
}

TEST_F(ConnectionTest, AMuteServerBringsTheHintAndThenTheError) {
    // Takes away the reply to f5 before the game starts, so that the silence is not broken while
    // the seconds are stepped.
    Server().Socket().On("f5", {});
    StartOnlineGame();

    // The hint is due after 8 seconds of silence, between 7.9 and 8.1. The packet that arrives in
    // Play clears it and resets the time.
    StepSeconds(7.9F);
    EXPECT_FALSE(IsHintShown());
    StepSeconds(0.2F);
    EXPECT_TRUE(IsHintShown());
    Play();
    EXPECT_FALSE(IsHintShown()) << "any packet starts the wait again";

    // The error is due 15 seconds after that packet, counted from the start again and not from the
    // hint.
    StepSeconds(14.9F);
    EXPECT_FALSE(MsgBoxIsErrVisble());
    StepSeconds(0.2F);
    EXPECT_EQ(ShownError(), variant::kWatchdogErrorCode);
    EXPECT_EQ(Player[kMainSeat]->sysLockFire != 0, variant::kWatchdogStopsPlay);

    StepSeconds(1);
    ASSERT_TRUE(test::WaitUntil([&] { return !LoggedErrors().empty(); }));
    // Exactly one report is uploaded, with the same code that the player sees.
    EXPECT_THAT(Server().Web().Commands("SET_PLAYER_E_LOG"),
                ElementsAre(morva::formatText(R"({"log_data":{"UserID":"10001","EEventID":%d,"GameID":%d,)"
                                              R"("UDID":"device-7","PublishVer":"1.2.3","VipLV":"4"}})",
                                              variant::kWatchdogErrorCode, variant::kServerGameIds[0])));

    // Hands the hub a packet by hand. Where the error stops play it is no longer heard and the
    // hint stays; elsewhere it counts as a sign of life and the hint goes.
    Hub().onSocketMessage("{}");
    StepTicks();
    EXPECT_EQ(IsHintShown(), variant::kWatchdogStopsPlay) << "a hub that has stopped hears nothing";
    ConfirmError();
}

TEST_F(ConnectionTest, AServerThatDiesDuringPlayIsNoticedByTheNextRequest) {
    StartOnlineGame();
    TouchAt(morva::TouchPhase::Began, 500, 300);
    Play(30);
    Server().Socket().Stop();

    // A dead server is noticed when something is sent, so a request is repeated until the error
    // shows.
    ASSERT_TRUE(test::WaitUntil(MsgBoxIsErrVisble, [] { Hub().fishSystem().sendFishScriptTime(); }));
    EXPECT_EQ(AwaitError().value(), -908) << "the socket existed, and is no longer connected";
    TouchAt(morva::TouchPhase::Ended, 500, 300);
    ConfirmError();
    EXPECT_EQ(Notices().back(), "GAME.END");
}

TEST_F(ConnectionTest, MessagesForNobodyAreIgnoredAndAnUnreadableOneMayEndPlay) {
    StartOnlineGame();
    const auto peer = Server().Socket().Peers().back();
    // Each of these lacks something that a message needs: an object at the top, a system, a
    // command or data of the right type, or the exact spelling and the system that the command
    // belongs to. A careless match would throw the player out.
    for (const char* text :
         {"[]", "7", R"({"cmd":"KICK_OUT"})", R"({"sys":7,"cmd":"KICK_OUT"})", R"({"sys":"game"})",
          R"({"sys":"game","cmd":null})", R"({"sys":"game","cmd":"kick_out"})", R"({"sys":"fish","cmd":"KICK_OUT"})"}) {
        peer->Send(text);
        Play();
        EXPECT_EQ(ShownError(), std::nullopt) << text;
    }

    peer->Send("{");
    Play();
    // Text that is no JSON at all is a different case: some variants end play with -1, and others
    // go on.
    EXPECT_EQ(ShownError(), variant::kUnreadableFrameEndsPlay ? std::optional(-1) : std::nullopt);
}

TEST_F(ConnectionTest, FaultReportsAreUploadedWhereTheVariantDoesSo) {
    StartOnlineGame();
    LeaveGame();
    // A hub of the test's own, which keeps the reports that the fixture would take from it.
    NetworkTool::Active("127.0.0.1", std::to_string(Server().Web().Http().Port()));
    std::atomic<bool> loggedIn = false;
    Hub().doVeltLogin([&](const std::string& result) { loggedIn = result == "Success"; }, "player", "sample");
    ASSERT_TRUE(test::StepWhileLoggingIn([&] { return loggedIn.load(); }));

    REPORT_FAULT("[Error] a fish fell out");
    Hub().lobbySystem().sendErrorLog(1);
    // The log sent directly goes out in every variant and the fault report in some. Where the
    // report is not uploaded, the direct log still gives the wait something to arrive.
    const std::size_t expected = variant::kUploadsFaultReports ? 2 : 1;
    EXPECT_TRUE(test::WaitUntil([&] { return LoggedErrors().size() == expected; }));
    if (variant::kUploadsFaultReports) {
        EXPECT_THAT(Server().Web().Commands("SET_PLAYER_E_LOG"),
                    testing::Contains(testing::AllOf(HasSubstr(R"("EEventID":999)"), HasSubstr("a fish fell out"))));
    }
    NetworkTool::End();
}

// Every call is made once with plain values and compared with the whole text of its message, so
// that the order of the keys and the form of the numbers count too. A float keeps its decimal
// point: 568 goes out as 568.0.
TEST_F(ConnectionTest, RequestsGoOutAsTheServerExpectsThem) {
    StartOnlineGame();
    const std::vector fish{31, 47};
    const NetworkSystem_Skill& skill = Hub().skillSystem();
    Hub().gameSystem().sendCheatFireStorm(1);
    Hub().fishSystem().sendFishOut(88);
    Hub().playerSystem().sendUpdateBet(2, 1, 50, true);
    Hub().weaponSystem().sendShoot(2, 500, 300, "17", 50);
    // Of the two fish in this blast only the first is named, as "7":[31].
    Hub().weaponSystem().sendBlast(2, "17", 50, fish);
    // A blast without fish is not sent at all: the last w2 below is still that of shot 17. An
    // empty bomb range, by contrast, does go out, as an empty list.
    Hub().weaponSystem().sendBlast(2, "18", 50, {});
    skill.SendLockHit(2, "17", 50, 1031);
    skill.SendBombRangeFishes({});
    skill.SendElectricShoot(568, 320.25F);
    skill.SendElectricRangeFishes(fish);
    skill.SendDrillShoot(1.5F, -2);
    skill.SendDrillHit(88);
    skill.SendDrillRangeFishes(fish);
    skill.SendWheelStop(2);
    skill.SendFlameStormShoot(640.5F, 200, "0");
    skill.SendFlameStormBlast(2, "3", 88);
    Exchange();

    const struct {
        const char* system;
        const char* command;
        const char* data;
    } requests[] = {
        {"dero_zururi", "test", R"({"fire_storm":1})"},
        {"fish", "f0", R"({"1":88})"},
        {"fish_player", "update_bet", R"({"seat":2,"weapon":1,"bet_value":50,"auto":true})"},
        {"weapon", "w1", R"({"1":"17","2":2,"9":50,"4":500,"5":300})"},
        {"weapon", "w2", R"({"1":"17","2":2,"9":50,"7":[31]})"},
        {"skill", "sk24", R"({"1":"17","2":2,"9":50,"6":1031})"},
        {"skill", "sk_bomb_range", R"({"fish":[]})"},
        {"skill", "sk_electric_use", R"({"x":568.0,"y":320.25})"},
        {"skill", "sk_electric_hit", R"({"fish":[31,47]})"},
        {"skill", "sk_drill_shoot", R"({"x":1.5,"y":-2.0})"},
        {"skill", "sk_drill_hit", R"({"fish":88})"},
        {"skill", "sk_drill_bomb", R"({"fish":[31,47]})"},
        {"skill", "sk_13", R"({"click":2})"},
        {"skill", "sk16", R"({"4":640.5,"5":200.0,"1":"0"})"},
        {"skill", "sk17", R"({"2":2,"1":"3","6":88})"},
    };
    for (const auto& [system, command, data] : requests) {
        // Ends the test if the command was never sent, because back() on an empty list is
        // undefined.
        ASSERT_THAT(Sent(command), testing::Not(IsEmpty())) << command;
        // The last message is the one to compare, since the start of the game may have sent the
        // same command before.
        EXPECT_EQ(Sent(command).back(),
                  morva::formatText(R"({"cmd":"%s","data":%s,"sys":"%s"})", command, data, system));
    }
}

}  // namespace
}  // namespace GAME_VARIANT
