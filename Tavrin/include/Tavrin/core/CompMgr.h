#pragma once

#include <map>
#include <memory>
#include <set>

#include "Kelmar/Concurrent/Mutex.h"
#include "Tavrin/core/CompFactory.h"

namespace Tavrin {

// Owns the components and moves each through its life. In one frame it does one thing: stop what is to be stopped, or
// else start what is ready, or else enter what has started.
//
// Any thread may look a component up. The lock is held while components are called, so they must not wait there for a
// thread that needs the manager.
class CompMgr final : public IProcess {
public:
    void SetCompFactory(std::shared_ptr<CompFactory> factory);

    // Creates the component and queues it to start. One that is there already just goes on.
    void AddComp(int id);
    // Queues it to stop, unless it is a system component.
    void RemoveComp(int id);

    [[nodiscard]] std::shared_ptr<IComp> GetComp(int id) const;
    [[nodiscard]] bool IsContain(int id) const;
    [[nodiscard]] bool IsStartUp(int id) const;
    [[nodiscard]] bool IsAllStarted() const;
    [[nodiscard]] bool IsAllEntered() const;
    [[nodiscard]] bool IsAllStopped() const;

    // Started components are entered only while this is set.
    void SetIsOnEnter(bool isOnEnter);

    void Process(float seconds) override;

    // To every entered component, in ascending id.
    void NotifyOnBaseConnected();
    void NotifyOnBaseDisconnected(int reason);
    void NotifyOnBackClick();
    void NotifyOnAppEnterBackground();
    void NotifyOnAppEnterForeground();
    void NotifySystemCompChangeSceneStart(int currentScene, int nextScene);
    void NotifySystemCompChangeSceneComplete(int currentScene);

    // To one component, whatever its state.
    void NotifyOnChangeSceneStart(int id, int currentScene, int nextScene);
    void NotifyOnChangeSceneComplete(int id, int currentScene);

    [[nodiscard]] static std::weak_ptr<CompMgr> GetCompMgrForLua();
    static void RegisterLua();

private:
    void StopReady();
    void StartReady();
    void EnterStarted();
    void DoStartComp(int id, const std::shared_ptr<IComp>& component);
    void DoStopComp(int id, const std::shared_ptr<IComp>& component);

    template <typename Interface, typename... Arguments>
    void NotifyEntered(void (Interface::*notice)(Arguments...), Arguments... arguments);

    mutable Kelmar::Mutex m_mutex;
    std::shared_ptr<CompFactory> m_factory;
    std::map<int, CompFactory::Product> m_registry;
    // Every id in these four is in the registry.
    std::set<int> m_toStart;
    std::set<int> m_toEnter;
    std::set<int> m_entered;
    std::set<int> m_toStop;
    std::set<int> m_boundToLua;
    bool m_isOnEnter = false;
};

}  // namespace Tavrin
