#pragma once

#include <memory>
#include <set>
#include <string>

#include "Kelmar/FiniteState.h"
#include "Tavrin/core/Component.h"
#include "platform/lua/Ref.h"

namespace Tavrin {

// The host of the lobby's scripts. It knows their modules only by id, and drives them through start, enter and stop by
// the callback table that the scripts register. Until there is one, it starts and forwards nothing. Main thread only.
class ModuleMgr final : public IProcess {
public:
    enum class MODULE_STATE { NotStarted = 1, ScriptsStarted = 2, Running = 3 };

    // Runs the preload script and the main script.
    void StartLua();
    // A copy in the writable folder is preferred; a script that exists nowhere is skipped.
    static void LoadScript(const std::string& path);
    void RegisterCallbackFromLua(lua::Ref table);

    void AddModule(int id);
    void RemoveModule(int id);
    [[nodiscard]] bool IsAllStarted() const { return m_toStart.empty(); }
    [[nodiscard]] bool IsAllEntered() const { return m_toEnter.empty(); }
    [[nodiscard]] bool IsAllStopped() const { return m_toStop.empty(); }
    // Started modules are entered only while this is set.
    void SetIsOnEnter(bool isOnEnter) { m_isOnEnter = isOnEnter; }
    // What "StartModule" and "EnterModule" are given.
    void SetSceneBundle(lua::Ref bundle) { m_sceneBundle = std::move(bundle); }

    [[nodiscard]] lua::Ref GetLuaFunc(const std::string& name) const { return lua::Global(name); }
    [[nodiscard]] lua::Ref GetLuaVariable(const std::string& name) const { return lua::Global(name); }

    void Process(float seconds) override;

    void NotifyOnBaseConnected();
    void NotifyOnBaseDisconnected(int reason);
    void NotifyOnBackClick();
    void NotifyOnAppEnterBackground();
    void NotifyOnAppEnterForeground();
    void NotifyOnChangeSceneStart(int module, int currentScene, int nextScene);
    void NotifyOnChangeSceneComplete(int module, int currentScene);

    [[nodiscard]] static std::weak_ptr<ModuleMgr> GetModuleMgrForLua();
    static void RegisterLua();

private:
    [[nodiscard]] bool IsRunning() const { return m_state.GetState() == MODULE_STATE::Running; }

    void StopReady();
    void Advance(const char* callback, std::set<int>& from, std::set<int>& to);

    template <typename... Arguments>
    void Notify(const char* callback, Arguments... arguments);

    Kelmar::FiniteState<MODULE_STATE, MODULE_STATE::NotStarted> m_state;
    std::set<int> m_toStart;
    std::set<int> m_toEnter;
    std::set<int> m_entered;
    std::set<int> m_toStop;  // these are also entered
    lua::Ref m_callbacks;
    lua::Ref m_sceneBundle;
    bool m_isOnEnter = false;
};

}  // namespace Tavrin
