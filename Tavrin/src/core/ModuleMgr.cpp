#include "Tavrin/core/ModuleMgr.h"

#include "Tavrin/device/DeviceUtility.h"
#include "platform/engine/FileUtils.h"

namespace Tavrin {
namespace {

constexpr char kPreloadScript[] = "TavrinLua/PreLoad.lua";
constexpr char kMainScript[] = "TavrinLua/main.lua";
constexpr char kScriptsStartedEvent[] = "70002";

// The elements of the table that "IsReadyToStop" answers.
constexpr int kMayStop = 1;
constexpr int kOthersMayGoFirst = 2;

bool IsReadyToStop(const lua::Ref& mayStop) {
    return !lua::IsAnswerOf("IsReadyToStop[1]", mayStop, LUA_TBOOLEAN) || mayStop.As<bool>();
}

}  // namespace

void ModuleMgr::StartLua() {
    m_state.RequestState(MODULE_STATE::ScriptsStarted);
    LoadScript(kPreloadScript);
    LoadScript(kMainScript);
    SendGameEvent(kScriptsStartedEvent);
}

void ModuleMgr::LoadScript(const std::string& path) {
    for (const std::string& name : {morva::FileUtils::getInstance()->getWritablePath() + path, path}) {
        if (lua::Engine::HasScript(name)) {
            lua::Engine::Get().ExecuteFile(name);
            return;
        }
    }
}

void ModuleMgr::RegisterCallbackFromLua(lua::Ref table) {
    m_callbacks = std::move(table);
    m_state.RequestState(MODULE_STATE::Running);
}

void ModuleMgr::AddModule(int id) {
    if (IsRunning() && !m_toEnter.contains(id) && !m_entered.contains(id)) {
        m_toStart.insert(id);
    }
}

void ModuleMgr::RemoveModule(int id) {
    if (IsRunning() && m_entered.contains(id)) {
        m_toStop.insert(id);
    }
}

void ModuleMgr::Process(float) {
    if (m_state.Tick() != MODULE_STATE::Running) {
        return;
    }
    if (!m_toStop.empty()) {
        StopReady();
    } else if (!m_toStart.empty()) {
        Advance("StartModule", m_toStart, m_toEnter);
    } else if (!m_toEnter.empty() && m_isOnEnter) {
        Advance("EnterModule", m_toEnter, m_entered);
    }
}

void ModuleMgr::StopReady() {
    for (const int id : std::set(m_toStop)) {
        // Any answer but a table, or a first element that is no boolean ({} and {ready = true} among them), lets the
        // module stop, so that a script's mistake does not hold the scene change.
        const lua::Ref answer = m_callbacks.CallMethod("IsReadyToStop", id);
        if (!lua::IsAnswerOf("IsReadyToStop", answer, LUA_TTABLE) || IsReadyToStop(answer[kMayStop])) {
            m_callbacks.CallMethod("StopModule", id);
            m_entered.erase(id);
            m_toStop.erase(id);
        } else if (!lua::IsYes("IsReadyToStop[2]", answer[kOthersMayGoFirst])) {
            return;
        }
    }
}

// One module a frame, the lowest id first.
void ModuleMgr::Advance(const char* callback, std::set<int>& from, std::set<int>& to) {
    const int id = *from.begin();
    m_callbacks.CallMethod(callback, id, m_sceneBundle);
    to.insert(from.extract(id));
}

template <typename... Arguments>
void ModuleMgr::Notify(const char* callback, Arguments... arguments) {
    if (IsRunning()) {
        m_callbacks.CallMethod(callback, arguments...);
    }
}

void ModuleMgr::NotifyOnBaseConnected() {
    Notify("NotifyOnBaseConnected");
}

void ModuleMgr::NotifyOnBaseDisconnected(int reason) {
    Notify("NotifyOnBaseDisConnected", reason);
}

void ModuleMgr::NotifyOnBackClick() {
    Notify("NotifyOnBackClick");
}

void ModuleMgr::NotifyOnAppEnterBackground() {
    Notify("NotifyOnAppEnterBackground");
}

void ModuleMgr::NotifyOnAppEnterForeground() {
    Notify("NotifyOnAppEnterForeground");
}

void ModuleMgr::NotifyOnChangeSceneStart(int module, int currentScene, int nextScene) {
    Notify("NotifyOnChangeSceneStart", module, currentScene, nextScene);
}

void ModuleMgr::NotifyOnChangeSceneComplete(int module, int currentScene) {
    Notify("NotifyOnChangeSceneComplete", module, currentScene);
}

}  // namespace Tavrin
