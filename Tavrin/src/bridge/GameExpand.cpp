/*
 * Launches games for the scripts and carries messages between a fish game and them. launchGame
 * picks the web, fish or outside path by kind. A fish launch connects both directions:
 * luaWithCBridge hands script commands to the game through m_gameCommand, and the game's notices
 * come back through OnGameNotice and Report to the function given to setCommandEvent. The launch
 * stores the game's command on the shared instance, while notices go to the instance that
 * launched.
 */
#include "Tavrin/bridge/GameExpand.h"

#include <optional>

#include "Classes/GameEntry.h"
#include "Tavrin/bridge/WebComp.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/net/GameComp.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "platform/java/Java.h"

namespace Tavrin {
namespace {

constexpr char kOutsideProvider[] = "org/morva2dx/cpp/DGSDK";
constexpr char kLeaveNotice[] = "brel2io://GAME.LEAVE";
constexpr char kEndNotice[] = "brel2io://GAME.END";

// The variants share the animation layer and the sound device, so only one fish game runs at a time.
struct FishGame {
    // Weak, so that this record does not keep the scene alive; once the scene is gone, a new
    // launch is possible.
    std::weak_ptr<morva::Scene> node;
    std::shared_ptr<GameExpand> launcher;  // the scripts may have let go of it
};

FishGame g_fishGame;

template <typename T>
T Member(const lua::Ref& table, const std::string& name) {
    // Adds the member's name to a conversion error, so that a script sees which one was wrong, as
    // in: bad argument "url" (...).
    try {
        return table[name].As<T>();
    } catch (const lua::Error& error) {
        throw lua::Error("bad argument \"" + name + "\" (" + error.what() + ")");
    }
}

GameLaunch ReadFishLaunch(const lua::Ref& table) {
    const auto text = [&table](const char* name) { return Member<std::string>(table, name); };
    // Filled by position, so the order must match the fields of GameLaunch.
    return {text("url"), text("versionCode"), text("imei"), text("ip"), text("vipLv"), text("Lang")};
}

void LaunchWebGame(int id, const lua::Ref& table, bool flag) {
    const auto url = Member<std::string>(table, "url");
    // The members are read before the component is looked up, so a bad table raises an error even
    // without a web component. Only extrainfo may be absent, and is then passed as an empty text.
    const auto extraInfo = Member<std::optional<std::string>>(table, "extrainfo");
    if (const auto web = GetComp<WebComp>()) {
        web->OpenWebGame(id, url, extraInfo.value_or(""), flag);
    }
}

void LaunchOutsideGame(const lua::Ref& table) {
    const auto token = Member<std::string>(table, "Token");
    java::CallStatic(kOutsideProvider, "openDGGameBySDK", token, Member<int>(table, "GameID"));
}

// A scene that still exists but is not running does not block a launch.
bool IsFishGameRunning() {
    const auto node = g_fishGame.node.lock();
    return node && node->isRunning();
}

}  // namespace

std::function<void(int)> OnCmdCallback;

std::shared_ptr<GameExpand> GameExpand::getInstance() {
    // Owned by a shared_ptr because LaunchFishGame calls shared_from_this, which throws on an
    // object that has no such owner.
    static const auto m_gameExpand = std::make_shared<GameExpand>();
    return m_gameExpand;
}

template <typename Event>
void GameExpand::Report(const Event& event) const {
    // Without a script function the event is dropped.
    if (m_commandEvent.As<bool>()) {
        m_commandEvent(event);
    }
}

void GameExpand::launchGame(int id, LaunchKind kind, const lua::Ref& table, bool flag) {
    // A kind that matches no case launches nothing and reports nothing.
    switch (kind) {
        case LaunchKind::WebGame:
            return LaunchWebGame(id, table, flag);
        case LaunchKind::FirstFishGame:
            return LaunchFishGame(Varnel::kGameEntry, table);
        case LaunchKind::SecondFishGame:
            return LaunchFishGame(Tessaro::kGameEntry, table);
        case LaunchKind::OutsideGame:
            return LaunchOutsideGame(table);
    }
}

void GameExpand::LaunchFishGame(const GameEntry& game, const lua::Ref& table) {
    // Read first, so that a bad table raises its error before any state changes.
    const GameLaunch launch = ReadFishLaunch(table);
    const auto lobby = morva::Director::getInstance().getRunningScene();
    // Without a running scene, or while a fish game runs, no scene is created. That and a null
    // from createScene both end in kLaunchRefused, with the earlier game's record and command
    // untouched.
    const auto node = lobby && !IsFishGameRunning() ? game.createScene(launch) : nullptr;
    if (!node) {
        return Report(kLaunchRefused);
    }
    // Recorded before the handlers are connected and the scene is added, so that a notice sent
    // during addChild already finds its launcher.
    g_fishGame = {node, shared_from_this()};
    getInstance()->setH5GameCommanCB(game.VeltEventNotice);
    game.setApptoVeltEvent(OnGameNotice);
    lobby->addChild(node);
}

// The scripts hear it last, because they may answer with the next launch.
void GameExpand::OnGameNotice(const std::string& notice) {
    // Held here because the end notice clears g_fishGame, perhaps with the last reference to the
    // launcher. The leave notice drops only the command, so a later end notice is still reported;
    // after the end notice there is no launcher, and further notices go nowhere.
    const auto launcher = g_fishGame.launcher;
    if (notice == kLeaveNotice || notice == kEndNotice) {
        getInstance()->m_gameCommand = nullptr;
    }
    if (notice == kEndNotice) {
        g_fishGame = {};
    }
    if (launcher) {
        launcher->Report(notice);
    }
}

void GameExpand::setCommandEvent(const lua::Ref& function) {
    m_commandEvent = function;
    // The callback is global and may outlive this object, hence the weak reference. All instances
    // share it, so the last one to call setCommandEvent receives the events.
    OnCmdCallback = [weakSelf = weak_from_this()](int event) {
        if (const auto self = weakSelf.lock()) {
            self->Report(event);
        }
    };
    if (const auto games = GetComp<GameComp>()) {
        games->setCommandEvent(function);
    }
}

void GameExpand::clearCommandEvent() {
    if (const auto games = GetComp<GameComp>()) {
        games->clearCommandEvent();
    }
    m_commandEvent = {};
    OnCmdCallback = nullptr;
}

void GameExpand::luaWithCBridge(const lua::Ref& table) const {
    // A copy, because a notice that the command causes may replace it.
    if (const GameCommand command = m_gameCommand; command && !table.IsNil()) {
        // All three members are read before the command runs, so a missing or mistyped one raises
        // an error and nothing is sent.
        const int modType = Member<int>(table, "modType");
        const int cmdType = Member<int>(table, "cmdType");
        command(modType, cmdType, Member<std::string>(table, "content"));
    }
}

void GameExpand::setH5GameCommanCB(GameCommand command) {
    // An empty command is ignored and the current one stays; OnGameNotice therefore clears the
    // member directly.
    if (command) {
        m_gameCommand = std::move(command);
    }
}

void GameExpand::closeGame(LaunchKind kind) const {
    // Only a web game can be closed from here; for the other kinds the call does nothing.
    if (const auto web = GetComp<WebComp>(); web && kind == LaunchKind::WebGame) {
        web->CloseWebGame();
    }
}

void GameExpand::setCloseGameCB(LaunchKind kind, const lua::Ref& function) const {
    if (const auto web = GetComp<WebComp>(); web && kind == LaunchKind::WebGame) {
        web->SetWebGameCloseCB(function);
    }
}

void GameExpand::SetInterfaceScheme(const std::string& scheme) const {
    if (const auto web = GetComp<WebComp>()) {
        web->SetInterfaceScheme(scheme);
    }
}

void GameExpand::SetOnSchemeCallback(const lua::Ref& function) const {
    if (const auto web = GetComp<WebComp>()) {
        web->SetOnSchemeCallback(function);
    }
}

}  // namespace Tavrin
