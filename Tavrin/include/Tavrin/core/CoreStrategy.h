#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Kelmar/FiniteState.h"
#include "Tavrin/core/BaseScene.h"
#include "Tavrin/core/Component.h"
#include "platform/lua/Ref.h"

namespace Tavrin {

class CompMgr;
class ModuleMgr;

// The scene being changed to.
struct SceneInfo {
    void Reset() {
        id = 0;
        bundle = {};
    }

    int id = 0;
    lua::Ref bundle;
    morva::ListenerId onEnterListener = morva::ListenerId::None;  // while a new engine scene is awaited
};

// Starts the scripts once every component has started, and then carries out their scene changes, each as a fixed
// sequence over many frames. It also hands app and connection events to the scripts first and the components second.
// Main thread only.
class CoreStrategy final : public IProcess {
public:
    enum class STRATEGY_STATE {
        Launch = 0,
        Idle = 3,
        StopModules = 4,
        StopComponents = 5,
        ShowScene = 6,
        Purge = 7,
        Preload = 8,
        StartComponents = 9,
        StartModules = 10,
        EnterComponents = 11,
        EnterModules = 12,
    };

    static constexpr int kNoScene = 0;

    CoreStrategy(std::shared_ptr<CompMgr> components, std::shared_ptr<ModuleMgr> modules);
    ~CoreStrategy() override;

    // What a scene consists of. What two scenes share keeps running across the change.
    void AddSceneModules(int sceneId, std::vector<int> componentIds, std::vector<int> moduleIds);
    // During another change the request waits, without its bundle, and a later one replaces it.
    void ChangeScene(int sceneId, lua::Ref bundle = {});
    void DirectChangeScene(int sceneId, lua::Ref bundle);
    [[nodiscard]] int GetCurrentSceneId() const { return m_currentSceneId; }
    [[nodiscard]] int GetPreviousSceneId() const { return m_previousSceneId; }
    [[nodiscard]] STRATEGY_STATE GetState() const { return m_state.GetState(); }

    void Process(float seconds) override;

    void NotifyOnBaseConnected();
    void NotifyOnBaseDisconnected(int reason);
    void NotifyOnBackClick();
    void NotifyOnAppEnterBackground();
    void NotifyOnAppEnterForeground();

    [[nodiscard]] static std::weak_ptr<CoreStrategy> GetCoreForLua();
    static void RegisterLua();

private:
    struct Members {
        std::vector<int> components;
        std::vector<int> modules;

        [[nodiscard]] Members Without(const Members& others) const;
    };

    [[nodiscard]] Members MembersOf(int sceneId) const;

    void Enter(STRATEGY_STATE state);
    void Continue(STRATEGY_STATE state);
    [[nodiscard]] bool IsPreloadComplete() const;
    void AdvanceIf(bool isDone, STRATEGY_STATE next);
    void StartScriptsWhenReady();

    void StopModule();
    void StopComp();
    void BuildScene();
    [[nodiscard]] std::shared_ptr<BaseScene> RunNewScene();
    void SceneOnEnter();
    void DoRotation();
    void PurgeData() const;
    void StartComp();
    void StartModule();
    void NotifyOnChangeSceneStart();
    void NotifyOnChangeSceneComplete();

    std::shared_ptr<CompMgr> m_components;
    std::shared_ptr<ModuleMgr> m_modules;
    std::shared_ptr<SceneFactory> m_sceneFactory = std::make_shared<SceneFactory>();
    Kelmar::FiniteState<STRATEGY_STATE, STRATEGY_STATE::Launch> m_state;

    std::map<int, Members> m_scenes;
    int m_currentSceneId = kNoScene;
    int m_previousSceneId = kNoScene;
    int m_pendingSceneId = kNoScene;
    lua::Ref m_currentBundle;

    SceneInfo m_next;
    Members m_toStop;
    Members m_toStart;
    bool m_announcedStart = false;
    morva::ListenerId m_rotationListener = morva::ListenerId::None;
};

}  // namespace Tavrin
