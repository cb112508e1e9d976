/*
 * Scripts a table server's messages and checks what the running client makes of them: which map
 * and boss the scene takes, which fish are launched, held back or dropped, and when the network
 * lock opens. Messages that belong to the login are scripted before the launch and go out when the
 * client sends the matching command; later ones are pushed into a game that already runs. Received
 * messages wait in queues that a game tick empties, so a test has to play or step on before it
 * looks for fish. The last two tests hold the ticks back to fill those queues past their limit.
 */
#include "Classes/Game/scene.h"
#include "Classes/Network/NetworkSettings.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "tests/support/SdkLogin.h"
#include "tests/support/Wait.h"
#include "tests/support/game/OnlineGameTest.h"

namespace GAME_VARIANT {
namespace {

using desktop::FishTable;
using morva::formatText;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The script of AnswerWith has to stand before StartOnlineGame or LaunchOnline, because it is
// triggered by a command of the login. SayGroup speaks to a game that has already started.
class FishMessagesTest : public OnlineGameTest {
protected:
    // The server answers that command by sending these, each a system, a command and its data.
    void AnswerWith(const char* command, std::vector<std::array<std::string, 3>> messages) {
        // The handler runs long after this call has returned, so it owns the messages. It only
        // pushes, in the order given; a test that wants a reply to the command has to list it
        // among them.
        Server().Socket().On(command, [messages = std::move(messages)](const desktop::TableServer::Command& received) {
            for (const auto& [system, name, data] : messages) {
                received.peer->Push(system, name, data);
            }
        });
    }

    // Five fish (or that many) with the ids that follow `firstId`, sent that many seconds ago.
    static std::string Group(int firstId, int secondsAgo, const char* kind = "11", int count = 5) {
        // Whole seconds are enough, since the cases that use this differ by a full second.
        const auto now = std::chrono::floor<std::chrono::seconds>(morva::Clock::wall().time_since_epoch()).count();
        std::string entries;
        std::string paths;
        for (int id = firstId; id < firstId + count; ++id) {
            entries += formatText(R"(%s{"1":%d,"2":0,"5":90,"8":1})", entries.empty() ? "" : ",", id);
            // One empty object goes into "15" for each fish in "11", so that both arrays have the
            // same length.
            paths += paths.empty() ? "{}" : ",{}";
        }
        // The timestamp runs 28800 seconds, or eight hours, ahead of the wall clock. With a clock
        // at 100000 and a group 6 seconds old it is 128794.
        return formatText(R"({"timestamp":%ld,"10":"%s","11":[%s],"15":[%s]})", now + 28800 - secondsAgo, kind,
                          entries.c_str(), paths.c_str());
    }

    void SayGroup(int firstId, int secondsAgo, const char* kind = "11") {
        Say("fish", "f1", Group(firstId, secondsAgo, kind));
    }
};

TEST_F(FishMessagesTest, TheTablesMapAndBossStageReachTheScene) {
    AnswerWith("init_game", {{"dero_zururi", "init_game", R"({"bg":2003,"event":1005})"}});
    StartOnlineGame();
    EXPECT_EQ(SceneGetBGIndex(), EnumMap::KingCroc);
    EXPECT_THAT(TakeFaults(), IsEmpty());
    LeaveGame();

    // The map is taken although the event does not fit it; the mismatch is only reported as a
    // fault.
    AnswerWith("init_game", {{"dero_zururi", "init_game", R"({"bg":2002,"event":1001})"}});
    StartOnlineGame();
    EXPECT_EQ(SceneGetBGIndex(), EnumMap::KingOctop);
    EXPECT_THAT(TakeFaults(), ElementsAre(HasSubstr("onInitGame"))) << "the boss belongs to another map";
}

TEST_F(FishMessagesTest, WithoutAMapTheLoginWaitsForTheFirstEventThatNamesOne) {
    // Neither the zero map nor event 1001 settles the map, so the login must still be waiting when
    // 2004 arrives. Taking either earlier message as the answer would leave the scene on another
    // map than KingAngler.
    AnswerWith("init_game", {{"dero_zururi", "init_game", R"({"bg":0})"},
                             {"fish", "f6", R"({"2":1001})"},
                             {"fish", "f6", R"({"2":2004})"}});
    StartOnlineGame();
    EXPECT_EQ(SceneGetBGIndex(), EnumMap::KingAngler);
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

TEST_F(FishMessagesTest, TheGameStartsWhateverTheFirstListOfFishHolds) {
    // The lists range from a missing "11" to fish that cannot be placed. StartOnlineGame has to
    // get through with each of them, or the player would be stuck in the login over one odd fish.
    for (const char* data : {
             R"({"13":9})", R"({"13":9,"11":[]})",
             R"({"13":9,"11":[{"1":1,"2":0,"8":1,"9":7}]})",              // no parameters
             R"({"13":9,"11":[{"1":1,"2":16,"8":1,"9":7}],"15":[{}]})",   // not on this map
             R"({"13":9,"11":[{"1":1,"2":-5,"8":1,"9":7}],"15":[{}]})",   // no such type
             R"({"13":9,"11":[{"1":1,"2":400,"8":1,"9":7}],"15":[{}]})",  // a march
         }) {
        SCOPED_TRACE(data);
        AnswerWith("f4", {{"fish", "f4", data}});
        StartOnlineGame();
        LeaveGame();
    }
}

TEST_F(FishMessagesTest, TheStartWaitsForOldFishAndFishSentBeforeTheListAreDropped) {
    // Fish 2 is pushed before the list and must not survive it; fish 1 is in the list and is old
    // enough to hold up the start.
    AnswerWith("f4", {{"fish", "f1", R"({"10":"11","11":[{"1":2,"2":0,"8":1}],"15":[{}]})"},
                      {"fish", "f4", R"({"13":9,"11":[{"1":1,"2":12,"3":24,"4":76,"5":90,"8":1,"9":7}],"15":[{}]})"}});
    LaunchOnline();
    // The state turns to Running while the lock is still 1, so the state alone does not tell that
    // the start is over.
    ASSERT_TRUE(test::StepWhileLoggingIn([] { return iGameStateGet() == AppGameState::Running; }));
    Play(10);
    // This one is an assertion because fish 1 is dereferenced at the end of the test.
    ASSERT_NE(FindFish(1), nullptr);
    EXPECT_EQ(FindFish(2), nullptr);
    EXPECT_EQ(AppGameGetNetworkLock(), 1);

    EXPECT_TRUE(PlayUntil([] { return AppGameGetNetworkLock() == 0; }, 30));
    EXPECT_EQ(FindFish(1)->delaySyncTime, 0);
}

TEST_F(FishMessagesTest, AnOldFishThatThisMapCannotHoldDoesNotEndTheWaitForAnother) {
    // Fish 1 is the old fish from the test above. Fish 2 has type 16, which this map cannot hold,
    // and comes after it: dropping it must leave the lock at 1 until fish 1 has caught up.
    AnswerWith("f4", {{"fish", "f4",
                       R"({"13":9,"15":[{},{}],"11":[{"1":1,"2":12,"3":24,"4":76,"5":90,"8":1,"9":7},)"
                       R"({"1":2,"2":16,"8":1,"9":7}]})"}});
    LaunchOnline();
    ASSERT_TRUE(test::StepWhileLoggingIn([] { return iGameStateGet() == AppGameState::Running; }));
    Play(10);
    EXPECT_EQ(AppGameGetNetworkLock(), 1);
    EXPECT_TRUE(PlayUntil([] { return AppGameGetNetworkLock() == 0; }, 30));
}

TEST_F(FishMessagesTest, ALateGroupIsThinnedAndALaterOneDropped) {
    StartOnlineGame();
    // The cases sit on both sides of each border: 5 seconds late still gives all five fish, 6 to
    // 10 seconds give three, and 11 give none. Kind "12" launches nothing even when it is fresh.
    const struct {
        int secondsAgo;
        const char* kind;
        int launched;
    } cases[] = {{5, "11", 5}, {6, "11", 3}, {10, "11", 3}, {11, "11", 0}, {0, "12", 0}};
    for (const auto& [secondsAgo, kind, launched] : cases) {
        // Every case sends the same ids from 100 on and counts the total, so the fish of the case
        // before must be gone.
        FishKillAll();
        SayGroup(100, secondsAgo, kind);
        EXPECT_EQ(FishStatsNum_Total, launched) << secondsAgo << " s late, kind " << kind;
    }
}

TEST_F(FishMessagesTest, AFishCrossesTheScreenAlongItsLineAndIsReportedGone) {
    StartOnlineGame();
    const int id = Server().WithTable([](FishTable& table) { return table.Spawn({.type = 0, .y = 120, .angle = 90}); });
    Play();
    const FishClass* fish = FindFish(id);
    ASSERT_NE(fish, nullptr);
    EXPECT_LT(fish->body.position.x, 0);
    EXPECT_NEAR(fish->body.position.y, 227, 0.1) << "single precision puts it above 228";

    // The client reports the fish with "f0" once it has left, and the server's table is empty only
    // if it was told of the right one.
    EXPECT_TRUE(PlayUntil([&] { return !Sent("f0").empty(); }));
    EXPECT_THAT(Server().WithTable([](FishTable& table) { return table.AllFish(); }), IsEmpty());
}

TEST_F(FishMessagesTest, FishSentDuringAMapChangeWaitForItsEnd) {
    StartOnlineGame();
    for (const EnumMap next : {EnumMap::KingOctop, EnumMap::KingCroc, EnumMap::KingAngler, EnumMap::KingCrab}) {
        // This fish is on the screen when the change starts and must vanish with the old map.
        const int leaving = AddFish(0, 2);
        Server().WithTable(std::mem_fn(&FishTable::StartMapChange));
        Play();
        EXPECT_EQ(FindFish(leaving), nullptr);
        // The second fish arrives during the change. It stays away even after the background has
        // switched, and appears only when the server declares the change finished.
        const int waiting = AddFish(0, 2);
        ASSERT_TRUE(PlayUntil([&] { return SceneGetBGIndex() == next; }));
        EXPECT_EQ(FindFish(waiting), nullptr);

        Server().WithTable(std::mem_fn(&FishTable::FinishMapChange));
        EXPECT_TRUE(PlayUntil([&] { return FindFish(waiting) != nullptr; }));
        EXPECT_EQ(SceneGetMapFromState(), next);
    }
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

// Nothing drains the queues between two ticks, nor the fish queue while no fish may launch: past its limit what comes
// is dropped and the table's connection closes, as for a frame past its limit.
TEST_F(FishMessagesTest, FishPastTheQueuesLimitCloseTheTable) {
    morva::Settings::set(kQueueLimitSetting, "8");
    StartOnlineGame();
    morva::forgetRecentErrorLines();
    const auto peer = Server().Socket().Peers().back();
    // The first group fits, as 5 is within 8; the second would make 10 and is dropped whole, not
    // cut to the three that would fit.
    for (const int firstId : {100, 200, 300}) {
        peer->Push("fish", "f1", Group(firstId, 0));
    }
    ASSERT_TRUE(test::WaitUntil([] { return Hub().lostTable(); }));
    EXPECT_THAT(morva::recentErrorLines(),
                ElementsAre("cannot queue the messages of the table server: 5 fish wait for the game, and 5 more are "
                            "past the limit of 8; the connection closes"));
    // The 5 fish queued before the flood still launch after the connection is lost.
    StepTicks();
    EXPECT_EQ(FishStatsNum_Total, 5);
    EXPECT_NE(FindFish(104), nullptr);
    EXPECT_EQ(FindFish(200), nullptr);
}

// A flooded table's connection may still deliver while it closes: nothing more of it is queued, though the queue has
// room again for what comes. All three groups come in one write, so that the receive thread reads the last before the
// connection has closed.
TEST_F(FishMessagesTest, NothingMoreIsQueuedOnceAFloodHasClosedTheTable) {
    morva::Settings::set(kQueueLimitSetting, "8");
    StartOnlineGame();
    morva::forgetRecentErrorLines();
    Server().Socket().SetDelivery({.mergeCount = 3});
    const auto peer = Server().Socket().Peers().back();
    peer->Push("fish", "f1", Group(100, 0));           // 5 fish
    peer->Push("fish", "f1", Group(200, 0));           // 5 more, past the limit
    peer->Push("fish", "f1", Group(300, 0, "11", 1));  // 1 more, which would fit beside the first 5
    ASSERT_TRUE(test::WaitUntil([] { return Hub().lostTable(); }));
    EXPECT_THAT(morva::recentErrorLines(),
                ElementsAre("cannot queue the messages of the table server: 5 fish wait for the game, and 5 more are "
                            "past the limit of 8; the connection closes"));
    StepTicks();
    // The lone fish 300 would have made 6 of 8, so a total of 5 shows that the lost connection
    // kept it out, not the limit.
    EXPECT_EQ(FishStatsNum_Total, 5);
    EXPECT_EQ(FindFish(300), nullptr);
}

}  // namespace
}  // namespace GAME_VARIANT
