/*
 * Runs the whole game from its launch URL to its exit and checks its state, the notices it sends
 * and what it leaves behind. The game lives in globals and singletons, so a test launches it,
 * steps until it reaches a state, acts, and in many cases leaves and calls ExpectNothingLeft. Game
 * time is stepped and the clock is set by the tests, but threads and the network take real time
 * and need waits that count no ticks. Notices pile up over a test, so counts include its earlier
 * launches.
 */
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "Classes/Action/action_group.h"
#include "Classes/AppGame.h"
#include "Classes/AppGame/Launch.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/scene.h"
#include "Classes/MsgBox.h"
#include "Classes/Network/NetworkTool.h"
#include "Classes/loading.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/graphics/SpriteFrameCache.h"
#include "platform/engine/graphics/TextureCache.h"
#include "platform/engine/skeleton/SkeletonCache.h"
#include "tests/support/Wait.h"
#include "tests/support/game/GameTest.h"

namespace GAME_VARIANT {
namespace {

using namespace std::chrono_literals;
using morva::KeyCode;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

// Nothing listens on this port, so the login fails.
constexpr char kLaunchUrl[] = "uid=7&token=t&http://127.0.0.1:1/&";

std::ptrdiff_t CountThreads() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {});
}

// The names of the threads that run now, for a failure to show.
std::string ThreadNames() {
    std::string names;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        names += name + " ";
    }
    return names;
}

class AppGameTest : public GameTest {
protected:
    // Decoding a URL leaves alone what the URL lacks, so a login from an earlier test would
    // otherwise carry over.
    AppGameTest() { g_launchTexts = {}; }

    void LaunchAndReach(AppGameState state) {
        LaunchGame();
        // A failed assertion returns from this helper only; the test that called it goes on.
        ASSERT_TRUE(StepTicksUntil([=] { return iGameStateGet() == state; }));
    }

    // The game's scene becomes a child of the lobby here, so leaving has to remove it from that
    // node.
    void LaunchFromLobby(morva::Node& lobby) {
        kGameEntry.setApptoVeltEvent(NoticeCollector());
        lobby.addChild(kGameEntry.createScene({.url = kLaunchUrl, .lang = "en"}));
    }

    // The first notice marks going away and the second coming back. The clock must advance between
    // them, or there is no absence to measure.
    static void ComeBackAfter(std::chrono::seconds absence) {
        AppGame::VeltEventNotice(2, 4, "");
        morva::Clock::advance(absence);
        AppGame::VeltEventNotice(2, 3, "");
    }

    // The message box on the screen, if one is.
    static std::shared_ptr<morva::Node> ShownBox() {
        // A box is told from the scene's other children by its parts: lo_mask directly below it
        // and txt_content at any depth.
        for (const auto& child : GameScene->getChildren()) {
            if (child->isVisible() && child->getChildByName("lo_mask") && child->findDescendant("txt_content")) {
                return child;
            }
        }
        return nullptr;
    }

    static void ConfirmShownBox() {
        const auto box = ShownBox();
        ASSERT_TRUE(box) << "no message box is shown";
        Tap(*box->findDescendant("btn_confirm"));
    }

    // In the bottom right corner.
    static const morva::Label& CornerClock() {
        // The anchor is all that marks this label. The reference holds only while the layer keeps
        // the label.
        for (const auto& child : GameUILayer->getChildren()) {
            if (const auto* label = dynamic_cast<const morva::Label*>(child.get());
                label != nullptr && label->getAnchorPoint() == morva::Vec2{1, 0}) {
                return *label;
            }
        }
        throw std::runtime_error("the game has no corner clock");
    }

    // To be called once the game has closed. Taking the faults also empties them, so a loop can
    // call this after each round.
    void ExpectNothingLeft() {
        EXPECT_EQ(GameScene, nullptr);
        EXPECT_EQ(NetworkTool::getInstance(), nullptr);
        EXPECT_EQ(CountUsedActionSlots(), 0);
        EXPECT_EQ(ActionGroupGetTotalImage(), 0);
        EXPECT_EQ(morva::SkeletonCache::getInstance().size(), 0);
        EXPECT_EQ(morva::SpriteFrameCache::getInstance().size(), 0);
        EXPECT_EQ(morva::TextureCache::getInstance().size(), 0);
        EXPECT_THAT(TakeFaults(), IsEmpty());
    }
};

TEST_F(AppGameTest, TheLaunchUrlGivesTheLoginAndTheGame) {
    const std::string fun = std::to_string(variant::kLaunchGameIds[1]);
    // A field is split at its first '=', so the token keeps its own. Host and port come from the
    // part just before the last '/', here two:8443; what stands on either side of it is ignored.
    ASSERT_TRUE(decodeUrlForVelt("uid=42&x=y&token=a=b&gameID=" + fun + "&https://one:1/two:8443/path:9&"));
    EXPECT_EQ(g_launchTexts.uid, "42");
    EXPECT_EQ(g_launchTexts.token, "a=b");
    EXPECT_EQ(g_launchTexts.host, "two");
    EXPECT_EQ(g_launchTexts.port, "8443");
    EXPECT_EQ(GAME_ID, variant::kServerGameIds[1]);
    EXPECT_TRUE(GameFunMode);
    EXPECT_TRUE(SECUREMODE);

    // What a later URL lacks stays.
    ASSERT_TRUE(decodeUrlForVelt("gameID=" + std::to_string(variant::kLaunchGameIds[0]) + "&http://three:80/&"));
    EXPECT_EQ(g_launchTexts.uid, "42");
    EXPECT_EQ(INTERNAL_GAME_ID, variant::kLaunchGameIds[0]);
    EXPECT_FALSE(GameFunMode);
    EXPECT_FALSE(SECUREMODE);

    // Without a "/" after the port only the scheme's part is read, less its first two letters.
    EXPECT_FALSE(decodeUrlForVelt("https://four:443&"));
    EXPECT_EQ(g_launchTexts.host, "tps");
    EXPECT_EQ(g_launchTexts.port, "");
    // A decode that fails has still written the globals, secure mode included.
    EXPECT_TRUE(SECUREMODE);
}

TEST_F(AppGameTest, AnIncompleteUrlLaunchesNothing) {
    // In turn these have no text, only separators, no closing '&', no '/' after the port, a uid
    // without '=', and a key that merely ends in token.
    for (const char* url : {"", "&&", "uid=1&token=t&http://h:1/", "uid=1&token=t&http://h:1&",
                            "uid&token=t&http://h:1/&", "uid=1&xtoken=t&http://h:1/&"}) {
        // Without this, a uid or token from the URL before could complete the next one.
        g_launchTexts = {};
        EXPECT_EQ(kGameEntry.createScene({.url = url}), nullptr) << url;
        EXPECT_EQ(GameScene, nullptr);
    }
}

TEST_F(AppGameTest, AnUnknownLanguageIsEnglish) {
    using enum GameLanguageId;
    for (const auto& [code, language] : {std::pair{"cn", Chinese}, {"kh", Khmer}, {"th", Thai}, {"de", English}}) {
        ASSERT_NE(kGameEntry.createScene({.url = kLaunchUrl, .lang = code}), nullptr);
        EXPECT_EQ(GameLanguage, language);
    }
}

// The loading screen sends one notice per tick.
TEST_F(AppGameTest, AFrameRunsTheTicksThatItsTimeHolds) {
    LaunchAndReach(AppGameState::Loading);
    StepTicks();
    StepFrames(23);
    // Time left over from a frame is carried on, so 24 ordinary frames hold 25 ticks. The frame of
    // 0.05 s then runs three at once.
    EXPECT_THAT(Notices(), SizeIs(23));
    StepFrames(1);
    EXPECT_THAT(Notices(), SizeIs(25));
    StepFrames(1, 0.05F);
    EXPECT_THAT(Notices(), SizeIs(28));
    StepFrames(1, 0.001F);
    EXPECT_THAT(Notices(), SizeIs(29));
}

TEST_F(AppGameTest, PlaysFromLoadingThroughABossAndAMapChangeAndLeavesNothingBehind) {
    // ThreadSanitizer starts a thread of its own when the program starts its first one; let that happen first.
    std::thread([] {}).join();
    // Taken before the launch, to compare with the threads that remain after leaving.
    const std::ptrdiff_t threads = CountThreads();
    LaunchAndReach(AppGameState::Running);
    std::vector<int> percents;
    for (const std::string& notice : Notices()) {
        ASSERT_TRUE(notice.starts_with("GAME.LOADING/"));
        percents.push_back(std::stoi(notice.substr(notice.find('/') + 1)));
    }
    EXPECT_TRUE(std::ranges::is_sorted(percents));
    EXPECT_THAT(std::span(percents).last(2), ElementsAre(90, 100));

    // The start notice is due on the 182nd tick after the game is seen running, and no earlier.
    StepTicks(181);
    EXPECT_EQ(CountNotices("GAME.START"), 0);
    StepTicks();
    EXPECT_EQ(CountNotices("GAME.START"), 1);
    EXPECT_GT(FishStatsNum_Total, 0);

    const EnumMap firstMap = SceneGetBGIndex();
    for (int phase = 0; phase < 3; ++phase) {
        SceneJumpNextState();
        StepTicks(300);
    }
    // Fish can be launched again once the map change is over, and the new background index
    // confirms that it took place.
    ASSERT_TRUE(StepTicksUntil(FishCheckLaunch));
    EXPECT_NE(SceneGetBGIndex(), firstMap);
    StepTicks(60);

    LeaveGame();
    EXPECT_EQ(CountNotices("GAME.START"), 1);
    EXPECT_EQ(Notices().back(), "GAME.LEAVE");
    EXPECT_TRUE(director().hasEnded());
    ExpectNothingLeft();
    // Threads may outlast the leaving for a moment, so their count is waited for instead of being
    // read once.
    EXPECT_TRUE(test::WaitUntil([=] { return CountThreads() <= threads; })) << ThreadNames();
}

TEST_F(AppGameTest, TheSameSeedGivesTheSameRun) {
    const auto play = [this](std::uint32_t seed) {
        // The seed has to be set before the start, so that numbers drawn while starting repeat as
        // well.
        morva::setRandomSeed(seed);
        StartGame();
        SceneStateEnd();
        StepTicks(600);
        SceneJumpNextState();
        StepTicks(120);
        std::vector<ActionVector> places;
        for (const FishClass& fish : Fish) {
            if (fish.state != FishState::Free) {
                places.push_back(fish.GetPosition());
            }
        }
        LeaveGame();
        return places;
    };
    const std::vector<ActionVector> first = play(5);
    // Two empty lists would be equal too and prove nothing about the seed.
    EXPECT_THAT(first, testing::Not(IsEmpty()));
    EXPECT_EQ(play(5), first);
    EXPECT_NE(play(6), first);
}

TEST_F(AppGameTest, LeavesCleanlyAtAnyPointOfItsStartAndCanBeLaunchedAgain) {
    for (const int ticks : {0, 1, 2, 3, 4, 5, 12, 30, 60}) {
        SCOPED_TRACE(ticks);
        LaunchGame();
        // With 0 the game is left before its first tick. The check after each round makes sure
        // that the next launch starts from nothing.
        StepTicks(ticks);
        LeaveGame();
        ExpectNothingLeft();
    }
    EXPECT_EQ(CountNotices("GAME.LEAVE"), 9);
    StartGame();
    EXPECT_GT(FishStatsNum_Total, 0);
}

TEST_F(AppGameTest, LeavesCleanlyInTheMiddleOfAMapChange) {
    // While the old map is being unloaded, and at the first ticks of the new map's load.
    for (const auto& [job, ticks] : {std::pair{1, 2}, {2, 0}, {2, 2}}) {
        LaunchAndReach(AppGameState::Running);
        EXPECT_TRUE(FishCheckLaunch());
        const EnumMap oldMap = SceneGetBGIndex();
        SceneStateEnd();
        // The loader is first busy with unloading the old map. For job 2 that has to finish, and
        // one more tick lets the load of the new map begin.
        ASSERT_TRUE(StepTicksUntil([] { return !Loading_AsyncCheckIdle(); }));
        if (job == 2) {
            ASSERT_TRUE(StepTicksUntil(Loading_AsyncCheckIdle));
            StepTicks();
        }
        StepTicks(ticks);
        // These two make sure that the leave falls within the change: the loader is at work and
        // the old map is still the current one.
        ASSERT_FALSE(Loading_AsyncCheckIdle());
        ASSERT_EQ(SceneGetBGIndex(), oldMap);
        LeaveGame();
        ExpectNothingLeft();
    }
}

TEST_F(AppGameTest, ClosesWhenItsSceneIsDroppedOrAnotherGameStarts) {
    LaunchAndReach(AppGameState::Running);
    // This launch comes while the first game is running and has to close it.
    LaunchAndReach(AppGameState::Running);
    StepTicks(20);
    // Nothing tells the game to leave here; losing its scene must be enough to close it by the
    // next tick.
    director().replaceScene(morva::Scene::create());
    StepTicks();
    ExpectNothingLeft();
}

TEST_F(AppGameTest, AFailedLoginEndsInTheErrorBoxAndReturnsToTheLobby) {
    const auto lobby = RunEmptyScene();
    LaunchFromLobby(*lobby);
    // The road's thread claims the error box before it hands over the error, which a later tick shows.
    ASSERT_TRUE(StepWhileWaiting([] { return ShownBox() != nullptr; }));
    EXPECT_TRUE(MsgBoxIsErrVisble());
    ConfirmShownBox();
    // What the game waits for as it leaves takes the machine's time, not a count of frames.
    ASSERT_TRUE(StepWhileWaiting([&] { return lobby->getChildren().empty(); }));
    // Leaving sends both notices in this order. The director runs on for the lobby, whereas a game
    // that was launched without one ends it.
    EXPECT_THAT(Notices(), ElementsAre("GAME.LEAVE", "GAME.END"));
    EXPECT_FALSE(director().hasEnded());
    ExpectNothingLeft();
}

TEST_F(AppGameTest, GoingBackToTheLobbySkipsTheLeaveNotice) {
    const auto lobby = RunEmptyScene();
    LaunchFromLobby(*lobby);
    StepTicks(3);
    AppGameOnBackVelt();
    StepTicks();
    EXPECT_THAT(Notices(), ElementsAre("GAME.END"));
    ExpectNothingLeft();
}

TEST_F(AppGameTest, TheStartWaitsForTheNetworkLock) {
    LaunchAndReach(AppGameState::Running);
    AppGameSetNetworkLock(1);
    // 200 ticks are more than the 182 that the start takes without a lock, so it is the lock that
    // holds it back. After the release it comes on the next tick.
    StepTicks(200);
    EXPECT_EQ(CountNotices("GAME.START"), 0);
    AppGameSubNetworkLock(AwaitedReply::Fish);
    StepTicks();
    EXPECT_EQ(CountNotices("GAME.START"), 1);
}

TEST_F(AppGameTest, OnlyAnAbsenceOfMoreThanNinetySecondsStopsTheGame) {
    morva::Clock::setWall(morva::Clock::WallTime(1'700'000'000s));
    LaunchAndReach(AppGameState::Loading);
    ComeBackAfter(500s);
    ASSERT_TRUE(StepTicksUntil([] { return iGameStateGet() == AppGameState::Running; }));
    // The wall clock jumps by several minutes without the notices of an absence, which must not
    // count as one.
    morva::Clock::setWall(morva::Clock::WallTime(1'700'001'000s));
    StepTicks();
    ComeBackAfter(90s);
    StepTicks();
    EXPECT_FALSE(MsgBoxIsErrVisble());

    ComeBackAfter(91s);
    StepTicks(2);
    EXPECT_EQ(iGameStateGet(), AppGameState::Stopped);
    ConfirmShownBox();
    StepTicks();
    EXPECT_EQ(iGameStateGet(), AppGameState::Leaving);
}

TEST_F(AppGameTest, TheCornerClockShowsTheLocalTimeAtOnceAndOnEveryWholeMinute) {
    const auto localTime = [](std::chrono::system_clock::time_point when) {
        const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
        std::tm local{};
        EXPECT_NE(localtime_r(&seconds, &local), nullptr);
        return morva::formatText("%02d:%02d", local.tm_hour, local.tm_min);
    };
    LaunchAndReach(AppGameState::Running);
    const morva::Label& clock = CornerClock();
    EXPECT_EQ(clock.getString(), localTime(kStartTime));

    const std::string started = clock.getString();
    ASSERT_TRUE(StepTicksUntil([&] { return clock.getString() != started; }));
    // The text has to change on the very tick whose wall time, cut to seconds, is the first whole
    // minute after the start.
    const auto minute = std::chrono::ceil<std::chrono::minutes>(kStartTime);
    EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(morva::Clock::wall()), minute);
    EXPECT_EQ(clock.getString(), localTime(minute));

    // Back from an absence that took in a whole minute, it shows the new minute at once.
    ComeBackAfter(75s);
    StepTicks();
    // 75 s is longer than a minute, so a whole minute has passed wherever the absence began.
    EXPECT_EQ(clock.getString(), localTime(morva::Clock::wall()));
}

TEST_F(AppGameTest, HeedsTheLobbysEventsAndReportsBadOnes) {
    LaunchAndReach(AppGameState::Running);
    struct Event {
        int type;
        int kind;
        const char* json;
    };
    // Among these are a Msg that is a number, a Type of 3, a missing Msg and broken JSON. Each
    // must leave a fault and open no box.
    for (const auto& [type, kind, json] : {Event{8, 3, R"({"Msg":1})"},
                                           {8, 4, R"({"Type":3,"Msg":"x"})"},
                                           {5, 4, R"({"Type":2})"},
                                           {5, 4, "["},
                                           {2, 6, R"({"MUSICE_ENABLE":true})"}}) {
        AppGame::VeltEventNotice(type, kind, json);
        EXPECT_THAT(TakeFaults(), testing::Not(IsEmpty())) << json;
        EXPECT_FALSE(MsgBoxIsErrVisble());
    }

    AppGame::VeltEventNotice(5, 4, R"({"Type":1,"Msg":"More coins?"})");
    StepTicks();
    ConfirmShownBox();
    EXPECT_EQ(CountNotices("OPEN.PURCHASE"), 1);
    AppGame::VeltEventNotice(8, 4, R"({"Type":2,"Msg":"Hello"})");
    EXPECT_TRUE(MsgBoxIsErrVisble());

    // Kind 5 ends the game only together with type 2; with type 3 it runs on.
    AppGame::VeltEventNotice(3, 5, "");
    StepTicks();
    EXPECT_EQ(iGameStateGet(), AppGameState::Running);
    AppGame::VeltEventNotice(2, 5, "");
    StepTicks();
    EXPECT_EQ(iGameStateGet(), AppGameState::Leaving);
    EXPECT_THAT(TakeFaults(), IsEmpty());
}

TEST_F(AppGameTest, TheDebugPauseHoldsAndStepsTheTicksButLetsTheGameLeave) {
    LaunchAndReach(AppGameState::Loading);
    StepTicks();
    // The key stays down for all the frames, which tells a press that acts once from one that acts
    // on every frame.
    const auto hold = [](KeyCode key, int frames) {
        PressKey(key);
        StepTicks(frames);
        ReleaseKey(key);
    };
    // The first press of Digit0 stops the ticks, and a second lets a single one through although
    // it is held for 5 frames. KeypadMinus lets one through per frame, and Digit9 gives two in
    // three frames.
    hold(KeyCode::Digit0, 5);
    EXPECT_THAT(Notices(), IsEmpty());
    hold(KeyCode::Digit0, 5);
    EXPECT_THAT(Notices(), SizeIs(1));
    hold(KeyCode::KeypadMinus, 3);
    EXPECT_THAT(Notices(), SizeIs(4));
    hold(KeyCode::Digit9, 3);
    EXPECT_THAT(Notices(), SizeIs(6));

    // Back alone, held for two frames, does not leave. With Digit0 down a single frame is enough,
    // and the leaving runs to its end.
    hold(KeyCode::Back, 2);
    EXPECT_EQ(iGameStateGet(), AppGameState::Loading);
    PressKey(KeyCode::Digit0);
    StepTicks();
    hold(KeyCode::Back, 1);
    EXPECT_TRUE(StepTicksUntil([] { return GameLayer == nullptr; }));
}

}  // namespace
}  // namespace GAME_VARIANT
