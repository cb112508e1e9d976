/*
 * Drives an offline game tick by tick and records what it reports. Launching hands the game a
 * callback that stores its notices, while a separate sink stores fault reports under a mutex. The
 * starting methods then step until a notice or state shows that the game has got far enough.
 */
#include "tests/support/game/GameTest.h"

#include <algorithm>
#include <utility>

#include "Classes/Action/action.h"
#include "Classes/Action/utils.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/scene.h"
#include "desktop/host/OfflineGame.h"

namespace GAME_VARIANT {

GameTest::GameTest() {
    GameLanguage = GameLanguageId::English;
    CollectFaults();
}

void GameTest::CollectFaults() {
    UtilsSetReportSink([this](const std::string& report) {
        const std::lock_guard lock(m_faultsMutex);
        m_faults.push_back(report);
    });
}

// The director is reset while both callbacks can still write to this object. They are replaced
// afterwards because each has captured it.
GameTest::~GameTest() {
    director().reset();
    AppGame::setApptoVeltEvent([](const std::string&) {});
    UtilsSetReportSink({});
}

GameNoticeFunction GameTest::NoticeCollector() {
    return [this](const std::string& notice) {
        constexpr std::string_view kScheme = "brel2io://";
        ASSERT_TRUE(notice.starts_with(kScheme)) << notice;
        m_notices.push_back(notice.substr(kScheme.size()));
    };
}

void GameTest::LaunchGame() {
    desktop::StartOfflineGame(kGameEntry, NoticeCollector());
}

void GameTest::StartGame() {
    // Counted before the launch, so that the notice of an earlier game does not end the wait: with
    // one already stored, it takes a second.
    const int starts = CountNotices("GAME.START");
    LaunchGame();
    ASSERT_TRUE(StepTicksUntil([&] { return CountNotices("GAME.START") > starts; }));
}

void GameTest::StartGameWithEmptySea() {
    const int starts = CountNotices("GAME.START");
    LaunchGame();
    ASSERT_TRUE(StepTicksUntil([] { return iGameStateGet() == AppGameState::Running; }));
    // Done at Running, before the start notice, so the scene is already paused for the rest of the
    // wait.
    EmptySea();
    ASSERT_TRUE(StepTicksUntil([&] { return CountNotices("GAME.START") > starts; }));
}

void GameTest::GoToMap(EnumMap map) {
    SceneStateReplay();
    // Each pass ends one phase and waits for the launch check to turn false and then true again.
    // When the map is already on, no pass runs.
    while (SceneGetBGIndex() != map) {
        SceneStateEnd();
        StepTicks();
        ASSERT_FALSE(FishCheckLaunch()) << "no map change has started";
        ASSERT_TRUE(StepTicksUntil(FishCheckLaunch));
    }
}

void GameTest::EmptySea() {
    // Pausing comes first, or the scene could spawn into the sea just cleared.
    SceneStatePause();
    FishKillAll();
}

void GameTest::LeaveGame() {
    AppGame::End();
    ASSERT_TRUE(StepTicksUntil([] { return GameLayer == nullptr; }));
}

bool GameTest::StepTicksUntil(const std::function<bool()>& condition, int limit) {
    // The condition is tested before the first tick and once more after the last, so a limit of 3
    // allows three ticks and four tests.
    for (int tick = 0; !condition(); ++tick) {
        if (tick == limit) {
            return false;
        }
        StepTicks();
    }
    return true;
}

void GameTest::TouchAt(morva::TouchPhase phase, float x, float y) {
    // Flips y for the engine, whose axis points upwards: at a height of 720, y 100 becomes 620.
    Touch(phase, {x, director().getVisibleSize().height - y});
}

int GameTest::CountNotices(std::string_view text) const {
    return static_cast<int>(std::ranges::count(m_notices, text));
}

std::vector<std::string> GameTest::TakeFaults() {
    UtilsForgetReports();
    const std::lock_guard lock(m_faultsMutex);
    return std::exchange(m_faults, {});
}

int GameTest::CountUsedActionSlots() {
    int used = 0;
    for (int handle = 0; handle < kActionSlotCount; ++handle) {
        used += ActionGetState(handle) != ActionState::Free ? 1 : 0;
    }
    return used;
}

}  // namespace GAME_VARIANT
