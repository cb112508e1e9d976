// The game's scene from its creation to its end, and the frame that turns time into ticks.
#include "Classes/AppGame.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "Classes/Action/action.h"
#include "Classes/Action/utils.h"
#include "Classes/MsgBox.h"
#include "Classes/loading.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Label.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "platform/engine/graphics/TextureCache.h"
#include "sdk/OrbekStorage.h"
#include "sdk/SdkSettings.h"

namespace GAME_VARIANT {
namespace {

using morva::KeyCode;

// The longest step of a tick. The time that a frame has beyond it is made up with further ticks.
constexpr float kMaxStep = 0.016f;

constexpr int kUILayerDepth = 1;
constexpr int kTouchLayerDepth = 500;

constexpr float kClockFontSize = 22;
constexpr morva::Vec2 kClockCorner{1130, 5};
constexpr int kClockDepth = 1;

constexpr char kStorageFile[] = "userdata.db";
constexpr float kStorageFlushSeconds = 30;

std::atomic<bool> g_endRequested = false;
bool g_exit = false;
bool g_debugMessagesVisible = true;

template <typename NodeType, typename... Arguments>
NodeType* AddToScene(int depth, Arguments... arguments) {
    const std::shared_ptr<NodeType> node = morva::createNode<NodeType>(arguments...);
    GameScene->addChild(node, depth);
    return node.get();
}

}  // namespace

morva::Scene* GameScene = nullptr;
AppGame* GameLayer = nullptr;
morva::Layer* GameUILayer = nullptr;

// The lobby or the host may drop the game's scene at any time. That closes the game while its layers still exist.
class AppGame::Root : public morva::Scene {
public:
    ~Root() override {
        if (GameScene == this) {
            GameLayer->close();
        }
    }
};

std::shared_ptr<morva::Scene> AppGame::createScene() {
    return buildScene(false);
}

std::shared_ptr<morva::Scene> AppGame::buildScene(bool launchedFromLobby) {
    if (GameLayer != nullptr) {
        GameLayer->close();
    }
    const auto scene = morva::createNode<Root>();
    GameScene = scene.get();
    GameUILayer = AddToScene<morva::Layer>(kUILayerDepth);
    GameLayer = AddToScene<AppGame>(0, launchedFromLobby);
    GameLayer->setCascadeOpacityEnabled(true);
    GameLayer->setCascadeColorEnabled(true);
    ActionInit(GameLayer->shared_from_this());

    GameMouse = AddToScene<MouseTest>(kTouchLayerDepth);
    GameKeyboard = AddToScene<KeyboardTest>(0);
    KeyboardSetEscapeFunction(GameEscapeKeyFunction);

    GameLayer->scheduleUpdate();
    g_exit = false;
    g_endRequested = false;

    morva::FileUtils* files = morva::FileUtils::getInstance();
    files->addSearchPath(files->getWritablePath() + variant::kPatchFolder, true);
    return scene;
}

bool AppGame::init() {
    m_clock = morva::Label::createWithSystemFont("00:00", "Arial", kClockFontSize);
    m_clock->setAnchorPoint({1, 0});
    m_clock->setPosition(kClockCorner);
    GameUILayer->addChild(m_clock, kClockDepth);
    const std::time_t now = std::chrono::system_clock::to_time_t(morva::Clock::wall());
    showTime(now);

    std::srand(morva::fixedRandomSeed().value_or(now));
    if (skipsLogin()) {
        orbeksdk31::OrbekStorage::init(morva::Settings::text(orbeksdk31::kSdkKeySetting), kStorageFile,
                                       kStorageFlushSeconds);
    }
    return true;
}

void AppGame::update(float seconds) {
    // The lobby may answer any notice by dropping the scene; it then lasts until the end of this frame.
    const std::shared_ptr<morva::Node> scene = GameScene->shared_from_this();
    if (g_exit) {
        close();
        if (m_launchedFromLobby) {
            scene->removeFromParent();
        } else {
            morva::Director::getInstance().end();
        }
        return;
    }
    if (g_endRequested && m_state != AppGameState::Leaving) {
        enter(AppGameState::Leaving);
    }
    const bool ticksRun = readDebugKeys(seconds);

    const float step = std::min(seconds, kMaxStep);
    int ticks = 1;
    m_unspentSeconds += seconds - step;
    while (m_unspentSeconds > kMaxStep) {
        m_unspentSeconds -= kMaxStep;
        ++ticks;
    }
    for (int i = 0; i < ticks && ticksRun && GameLayer == this; ++i) {
        ++m_stateTicks;
        tick(step);
        if (GameMouse != nullptr) {
            GameMouse->endTick();
        }
    }
    SceneZoomCheck();
}

bool AppGame::readDebugKeys(float seconds) {
    if (GameKeyboard == nullptr) {
        return true;
    }
    GameKeyboard->process();
    if (key_iGetKeyPulse(KeyCode::F12)) {
        MainSaveScreen();
    }
    if (!m_debugPause) {
        m_debugPause = key_iGetKeyPulse(KeyCode::Digit0);
        if (m_debugPause) {
            Action3DPauseAll();
        }
        return !m_debugPause;
    }

    const bool steps = key_iGetKeyPress(KeyCode::KeypadMinus) || key_iGetKeyPulse(KeyCode::Digit0);
    if (steps) {
        Action3DUpdate(seconds);
    }
    // Paused, a game could never leave; and the keys that make it leave include the pause key.
    if (key_iGetKeyPulse(KeyCode::Digit9) || m_state == AppGameState::Leaving) {
        m_debugPause = false;
        Action3DResumeAll();
    }
    return steps;
}

void AppGame::SceneZoomCheck() const {
    if (key_iGetKeyPulse(KeyCode::F1) && m_stateTicks != 0) {
        g_debugMessagesVisible = !g_debugMessagesVisible;
    }
}

void AppGame::leave() {
    if (m_stateTicks == 1) {
        notifyVelt("GAME.LEAVE");
        endModules();
    } else if (m_stateTicks > 1 && ReleasingProcess()) {
        g_exit = true;
    }
}

void AppGame::close() {
    endModules();
    while (!ReleasingProcess()) {
    }
    MsgBoxFree();
    // The pictures of the layouts, which no module owns.
    morva::TextureCache::getInstance().removeTexturesOfFolder(variant::kResourceRoot);
    if (skipsLogin()) {
        orbeksdk31::OrbekStorage::release();
    }
    unscheduleUpdate();
    GameLayer = nullptr;
    GameScene = nullptr;
}

void AppGame::End() {
    g_endRequested = true;
}

void GameEscapeKeyFunction() {
    AppGame::End();
}

void AppGameOnBackVelt() {
    g_exit = true;
    morva::Director::getInstance().popToRootScene();
}

AppGameState iGameStateGet() {
    return GameLayer != nullptr ? GameLayer->getState() : AppGameState::Allocate;
}

bool GetDebugMsgVisible() {
    return g_debugMessagesVisible;
}

bool InputSkipOn() {
    return key_iGetKeyPulse(KeyCode::KeypadEnter) ||
           (GameMouse != nullptr && GameMouse->getPulseStatus(enumMouseTouch::Finger));
}

}  // namespace GAME_VARIANT
