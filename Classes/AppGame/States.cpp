// What a tick does in each state of the shell.
#include <bit>
#include <chrono>
#include <mutex>
#include <utility>

#include "Classes/Action/action.h"
#include "Classes/AppGame.h"
#include "Classes/AppGame/Launch.h"
#include "Classes/Game/GameUI.h"
#include "Classes/Game/fevergame.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/game.h"
#include "Classes/Game/scene.h"
#include "Classes/Game/sound.h"
#include "Classes/MsgBox.h"
#include "Classes/Network/LoginScene.h"
#include "Classes/Network/NetworkErrors.h"
#include "Classes/Network/NetworkTool.h"
#include "Classes/loading.h"
#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"

namespace GAME_VARIANT {
namespace {

constexpr float kFrameInterval = 0.01666666f;
// What the modules are told a tick lasts, whatever its step, so that their speed does not follow the frame rate.
constexpr float kModuleStep = 0.016666f;

constexpr char kLoginSceneName[] = "DeroZururiLogin";
constexpr int kLoginSceneDepth = 10;

constexpr int kTicksBeforeStart = 181;

constexpr std::time_t kSecondsPerMinute = 60;
constexpr std::time_t kLongestAbsenceSeconds = 90;
constexpr int kAwayTooLongCode = -102;

// Replies are counted on the socket's receive thread and on the game thread.
struct {
    std::mutex mutex;
    std::uint8_t count = 0;
    std::uint8_t awaited = 0;  // a bit for each AwaitedReply
} g_networkLock;

constexpr std::uint8_t kAnyReply = 0xFF;

// With the mutex held.
bool Awaits(AwaitedReply reply) {
    return g_networkLock.count > 0 && (g_networkLock.awaited & static_cast<std::uint8_t>(reply)) != 0;
}

void SetLock(std::uint8_t count, std::uint8_t awaited) {
    const std::scoped_lock lock(g_networkLock.mutex);
    g_networkLock.count = count;
    g_networkLock.awaited = awaited;
}

template <typename NodeType>
void RemoveLayer(NodeType*& layer) {
    std::exchange(layer, nullptr)->removeFromParent();
}

}  // namespace

void AppGameAwaitReplies(std::initializer_list<AwaitedReply> replies) {
    std::uint8_t awaited = 0;
    for (const AwaitedReply reply : replies) {
        awaited |= static_cast<std::uint8_t>(reply);
    }
    SetLock(static_cast<std::uint8_t>(std::popcount(awaited)), awaited);
}

void AppGameSetNetworkLock(std::uint8_t count) {
    SetLock(count, kAnyReply);
}

void AppGameSubNetworkLock(AwaitedReply reply) {
    const std::scoped_lock lock(g_networkLock.mutex);
    if (Awaits(reply)) {
        g_networkLock.awaited &= static_cast<std::uint8_t>(~static_cast<std::uint8_t>(reply));
        --g_networkLock.count;
    }
}

bool AppGameAwaitsReply(AwaitedReply reply) {
    const std::scoped_lock lock(g_networkLock.mutex);
    return Awaits(reply);
}

std::uint8_t AppGameGetNetworkLock() {
    const std::scoped_lock lock(g_networkLock.mutex);
    return g_networkLock.count;
}

void AppGame::enter(AppGameState state) {
    m_state = state;
    m_stateTicks = -1;
}

void AppGame::tick(float step) {
    m_replyWait.set(m_state == AppGameState::WaitForLogin && m_replyDeadline.has_value());
    switch (m_state) {
        case AppGameState::Allocate:
            return allocate();
        case AppGameState::OpenLogin:
            return openLogin();
        case AppGameState::WaitForLogin:
            return waitForLogin();
        case AppGameState::Loading:
            return load();
        case AppGameState::Initialise:
            return initialise();
        case AppGameState::Running:
            return run(step);
        case AppGameState::Stopped:
            return MsgBoxProcess();
        case AppGameState::Leaving:
            return leave();
    }
}

void AppGame::allocate() {
    morva::Director::getInstance().setAnimationInterval(kFrameInterval);
    AppGameSetNetworkLock(0);
    GameAllocate();
    m_modulesAllocated = true;
    MsgBoxAllocate();
    enter(skipsLogin() ? AppGameState::Loading : AppGameState::OpenLogin);
}

void AppGame::openLogin() {
    // Before the login starts, because its replies count down on other threads.
    AppGameAwaitReplies({AwaitedReply::TableState, AwaitedReply::MainSeat});
    const auto& [uid, token, host, port, versionCode, imei, ip, vipLv] = g_launchTexts;
    GameScene->addChild(m_launchedFromLobby
                            ? LoginScene::createScene(host, port, uid, token, versionCode, imei, ip, vipLv)
                            : LoginScene::createScene(),
                        kLoginSceneDepth, kLoginSceneName);
    enter(AppGameState::WaitForLogin);
}

void AppGame::waitForLogin() {
    MsgBoxProcess();
    if (MsgBoxIsErrVisble()) {
        // The road has failed: the box's confirm leaves, and a reply that comes after it starts nothing.
        return;
    }
    if (AppGameGetNetworkLock() == 0) {
        GameScene->removeChildByName(kLoginSceneName);
        enter(AppGameState::Loading);
    } else if (NetworkTool::getInstance() == nullptr) {
        // The developer form waits for its confirm.
        m_replyDeadline.reset();
    } else {
        watchReplies();
    }
}

void AppGame::watchReplies() {
    const NetworkTool* hub = NetworkTool::getInstance();
    const morva::Clock::SteadyTime now = morva::Clock::steady();
    if (hub != nullptr && hub->lostTable()) {
        // No reply can come any more.
        stopWith(kErrorTableClosed);
    } else if (!m_replyDeadline) {
        m_replyDeadline = now + kReplyPatience;
    } else if (now >= *m_replyDeadline) {
        stopWith(kErrorNoAnswer);
    }
}

void AppGame::stopWith(int errorCode) {
    if (const NetworkTool* hub = NetworkTool::getInstance()) {
        hub->lobbySystem().reportError(errorCode);
    } else {
        MsgBoxSetErrCode(errorCode);
    }
    enter(AppGameState::Stopped);
}

void AppGame::load() {
    MsgBoxProcess();
    if (m_stateTicks == 0) {
        LoadingInit();
        GameLoadResource();
    } else if (LoadingProcess()) {
        enter(AppGameState::Initialise);
    }
}

void AppGame::initialise() {
    GameInit();
    LoadingFinish();
    // Until the lobby sends the player's sound settings.
    setMute(true);
    notifyVelt("GAME.LOADING/100");
    m_replyDeadline.reset();
    if (NetworkTool* hub = NetworkTool::getInstance()) {
        AppGameAwaitReplies({AwaitedReply::Seats, AwaitedReply::Fish});
        FishDelaySyncReset();
        hub->playerSystem().sendUpdatePlayer();
        hub->fishSystem().sendInitFish();
    }
    enter(AppGameState::Running);
}

void AppGame::run(float step) {
    if (m_stateTicks == 0) {
        SceneMusicOnOff(true);
    }
    if (!m_started && m_stateTicks >= kTicksBeforeStart && AppGameGetNetworkLock() == 0 && !MsgBoxIsErrVisble()) {
        notifyVelt("GAME.START");
        FeverGameStart();
        GameUIShowMenu(true);
        m_started = true;
        if (NetworkTool* hub = NetworkTool::getInstance()) {
            hub->SetPlaying();
        }
    } else if (!m_started && AppGameGetNetworkLock() != 0) {
        watchReplies();
    }
    GameSoundProcess(step);
    GameProcess(kModuleStep);
    Loading_AsyncProcess();
    MoveActProcess(step);
    ActionProcess(step);
    MsgBoxProcess();
    if (NetworkTool* hub = NetworkTool::getInstance()) {
        hub->checkeDataBuffer();
        hub->lobbySystem().update(step);
    }
    watchClock();
}

void AppGame::watchClock() {
    const std::time_t now = std::chrono::system_clock::to_time_t(morva::Clock::wall());
    // On the minute, and at once after a pause or a slow frame that took in the minute's first second.
    if (!m_lastTickTime || now / kSecondsPerMinute != *m_lastTickTime / kSecondsPerMinute) {
        showTime(now);
    }
    // The server has given up on a player who was away that long.
    const bool resumed = std::exchange(m_resumeCheck, false);
    if (resumed && m_lastTickTime && now - *m_lastTickTime > kLongestAbsenceSeconds && !MsgBoxIsErrVisble()) {
        MsgBoxSetErrCode(kAwayTooLongCode);
        enter(AppGameState::Stopped);
    }
    m_lastTickTime = now;
}

// Local hour and minute.
void AppGame::showTime(std::time_t now) {
    if (std::tm local{}; localtime_r(&now, &local) != nullptr) {
        m_clock->setString(morva::formatText("%02d:%02d", local.tm_hour, local.tm_min));
    }
}

void AppGame::endModules() {
    if (std::exchange(m_modulesEnded, true)) {
        return;
    }
    if constexpr (variant::kEndsHubBeforeModules) {
        NetworkTool::End();
    }
    LoadingAbort();
    if (m_modulesAllocated) {
        GameEnd();
    }
    RemoveLayer(GameMouse);
    RemoveLayer(GameKeyboard);
    RemoveLayer(GameUILayer);
    GameScene->removeChildByName(kLoginSceneName);
    if constexpr (!variant::kEndsHubBeforeModules) {
        NetworkTool::End();
    }
    ActionFreeAll();
    ActionResetActiveSprite();
}

}  // namespace GAME_VARIANT
