#include "Tavrin/core/CompMgr.h"

#include "Tavrin/core/Baal.h"
#include "Tavrin/core/Processor.h"
#include "Tavrin/net/NetComp.h"

namespace Tavrin {

void CompMgr::SetCompFactory(std::shared_ptr<CompFactory> factory) {
    const std::lock_guard lock(m_mutex);
    m_factory = std::move(factory);
}

void CompMgr::AddComp(int id) {
    const std::lock_guard lock(m_mutex);
    if (IsContain(id) || !m_factory) {
        return;
    }
    if (CompFactory::Product product = m_factory->GetCompById(id); product.component) {
        m_registry[id] = std::move(product);
        m_toStart.insert(id);
    }
}

void CompMgr::RemoveComp(int id) {
    const std::lock_guard lock(m_mutex);
    if (IsContain(id) && m_registry.at(id).kind != CompKind::System) {
        m_toStop.insert(id);
    }
}

std::shared_ptr<IComp> CompMgr::GetComp(int id) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_registry.find(id);
    return found == m_registry.end() ? nullptr : found->second.component;
}

bool CompMgr::IsContain(int id) const {
    const std::lock_guard lock(m_mutex);
    return m_registry.contains(id);
}

bool CompMgr::IsStartUp(int id) const {
    const std::lock_guard lock(m_mutex);
    return m_toEnter.contains(id) || m_entered.contains(id);
}

bool CompMgr::IsAllStarted() const {
    const std::lock_guard lock(m_mutex);
    return m_toStart.empty();
}

bool CompMgr::IsAllEntered() const {
    const std::lock_guard lock(m_mutex);
    return m_toEnter.empty();
}

bool CompMgr::IsAllStopped() const {
    const std::lock_guard lock(m_mutex);
    return m_toStop.empty();
}

void CompMgr::SetIsOnEnter(bool isOnEnter) {
    const std::lock_guard lock(m_mutex);
    m_isOnEnter = isOnEnter;
}

void CompMgr::Process(float) {
    const std::lock_guard lock(m_mutex);
    if (!m_toStop.empty()) {
        StopReady();
    } else if (!m_toStart.empty()) {
        StartReady();
    } else if (m_isOnEnter) {
        EnterStarted();
    }
}

// The passes walk copies, because components may call back into the manager.

void CompMgr::StopReady() {
    for (const int id : std::set(m_toStop)) {
        if (const auto component = GetComp(id); component->IsReadyToStop()) {
            DoStopComp(id, component);
        }
    }
}

void CompMgr::StartReady() {
    for (const int id : std::set(m_toStart)) {
        if (const auto component = GetComp(id); component->IsReadyToStart()) {
            DoStartComp(id, component);
            m_toEnter.insert(m_toStart.extract(id));
        }
    }
}

void CompMgr::EnterStarted() {
    for (const int id : std::set(m_toEnter)) {
        GetComp(id)->OnEntry();
        m_entered.insert(m_toEnter.extract(id));
    }
}

void CompMgr::DoStartComp(int id, const std::shared_ptr<IComp>& component) {
    component->OnStart();
    if (auto worker = std::dynamic_pointer_cast<IProcess>(component)) {
        Baal::GetInstance()->GetProcessor()->AddProcessor(id, std::move(worker));
    }
    if (auto* observer = dynamic_cast<INetObserver*>(component.get())) {
        // It has missed the announcement.
        if (const auto net = std::dynamic_pointer_cast<NetComp>(GetComp(NetComp::kId)); net && net->IsConnected()) {
            observer->OnBaseConnected();
        }
    }
    if (auto* bridge = dynamic_cast<ILuaBridge*>(component.get()); bridge && m_boundToLua.insert(id).second) {
        bridge->RegisterLua();
    }
}

void CompMgr::DoStopComp(int id, const std::shared_ptr<IComp>& component) {
    component->OnStop();
    if (const auto worker = std::dynamic_pointer_cast<IProcess>(component)) {
        Baal::GetInstance()->GetProcessor()->RemoveProcessor(id, worker);
    }
    m_registry.erase(id);
    for (std::set<int>* ids : {&m_toStart, &m_toEnter, &m_entered, &m_toStop}) {
        ids->erase(id);
    }
}

template <typename Interface, typename... Arguments>
void CompMgr::NotifyEntered(void (Interface::*notice)(Arguments...), Arguments... arguments) {
    const std::lock_guard lock(m_mutex);
    for (const int id : m_entered) {
        if (const auto listener = std::dynamic_pointer_cast<Interface>(GetComp(id))) {
            (*listener.*notice)(arguments...);
        }
    }
}

void CompMgr::NotifyOnBaseConnected() {
    NotifyEntered(&INetObserver::OnBaseConnected);
}

void CompMgr::NotifyOnBaseDisconnected(int reason) {
    NotifyEntered(&INetObserver::OnBaseDisconnected, reason);
}

void CompMgr::NotifyOnBackClick() {
    NotifyEntered(&IPlatFormNotify::OnBackClick);
}

void CompMgr::NotifyOnAppEnterBackground() {
    NotifyEntered(&IPlatFormNotify::OnAppDidEnterBackgroud);
}

void CompMgr::NotifyOnAppEnterForeground() {
    NotifyEntered(&IPlatFormNotify::OnAppWillEnterForeground);
}

void CompMgr::NotifySystemCompChangeSceneStart(int currentScene, int nextScene) {
    NotifyEntered(&IComp::OnChangeSceneStart, currentScene, nextScene);
}

void CompMgr::NotifySystemCompChangeSceneComplete(int currentScene) {
    NotifyEntered(&IComp::OnChangeSceneComplete, currentScene);
}

void CompMgr::NotifyOnChangeSceneStart(int id, int currentScene, int nextScene) {
    const std::lock_guard lock(m_mutex);
    if (const auto component = GetComp(id)) {
        component->OnChangeSceneStart(currentScene, nextScene);
    }
}

void CompMgr::NotifyOnChangeSceneComplete(int id, int currentScene) {
    const std::lock_guard lock(m_mutex);
    if (const auto component = GetComp(id)) {
        component->OnChangeSceneComplete(currentScene);
    }
}

}  // namespace Tavrin
