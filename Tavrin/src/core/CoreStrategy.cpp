#include "Tavrin/core/CoreStrategy.h"

#include <algorithm>
#include <utility>

#include "Tavrin/core/Baal.h"
#include "Tavrin/core/CompMgr.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/core/ModuleMgr.h"
#include "Tavrin/core/TempPatchScene.h"
#include "Tavrin/device/FileManager.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/graphics/SpriteFrameCache.h"
#include "platform/engine/graphics/TextureCache.h"

namespace Tavrin {
namespace {

using morva::Director;
using morva::ListenerId;
using enum CoreStrategy::STRATEGY_STATE;

// Entering either of these drops every cached picture.
constexpr int kFirstLobbyScene = 2;
constexpr int kMainLobbyScene = 3;

std::shared_ptr<BaseScene> RunningLobbyScene() {
    return std::dynamic_pointer_cast<BaseScene>(Director::getInstance().getRunningScene());
}

void StopListening(ListenerId& listener) {
    if (listener != ListenerId::None) {
        Director::getInstance().getEventDispatcher().removeListener(std::exchange(listener, ListenerId::None));
    }
}

std::vector<int> WithoutRuns(std::vector<int> ids) {
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

}  // namespace

CoreStrategy::Members CoreStrategy::Members::Without(const Members& others) const {
    const auto subtract = [](std::vector<int> ids, const std::vector<int>& unwanted) {
        std::erase_if(ids, [&](int id) { return std::ranges::find(unwanted, id) != unwanted.end(); });
        return ids;
    };
    return {subtract(components, others.components), subtract(modules, others.modules)};
}

CoreStrategy::CoreStrategy(std::shared_ptr<CompMgr> components, std::shared_ptr<ModuleMgr> modules)
    : m_components(std::move(components)), m_modules(std::move(modules)) {}

CoreStrategy::~CoreStrategy() {
    StopListening(m_next.onEnterListener);
    StopListening(m_rotationListener);
}

void CoreStrategy::AddSceneModules(int sceneId, std::vector<int> componentIds, std::vector<int> moduleIds) {
    m_scenes[sceneId] = {WithoutRuns(std::move(componentIds)), WithoutRuns(std::move(moduleIds))};
}

CoreStrategy::Members CoreStrategy::MembersOf(int sceneId) const {
    const auto found = m_scenes.find(sceneId);
    return sceneId == kNoScene || found == m_scenes.end() ? Members() : found->second;
}

void CoreStrategy::ChangeScene(int sceneId, lua::Ref bundle) {
    if (m_state.GetState() == Idle) {
        DirectChangeScene(sceneId, std::move(bundle));
    } else {
        m_pendingSceneId = sceneId;
    }
}

void CoreStrategy::DirectChangeScene(int sceneId, lua::Ref bundle) {
    if (const auto scene = RunningLobbyScene()) {
        m_previousSceneId = std::exchange(m_currentSceneId, scene->GetSceneID());
    }
    m_next.id = sceneId;
    m_next.bundle = std::move(bundle);
    m_toStop = MembersOf(m_currentSceneId).Without(MembersOf(sceneId));
    m_toStart = MembersOf(sceneId).Without(MembersOf(m_currentSceneId));
    m_state.RequestState(StopModules);
}

void CoreStrategy::Process(float) {
    const STRATEGY_STATE state = m_state.Tick();
    const bool isEntryFrame = m_state.IsJustEntered();
    if (isEntryFrame) {
        Enter(state);
    }
    // From the purge on, a state lasts at least two frames.
    if (!isEntryFrame || state < Purge) {
        Continue(state);
    }
}

void CoreStrategy::Enter(STRATEGY_STATE state) {
    switch (state) {
        case StopModules:
            m_components->SetIsOnEnter(false);
            m_modules->SetIsOnEnter(false);
            return StopModule();
        case StopComponents:
            return StopComp();
        case ShowScene:
            return BuildScene();
        case Purge:
            return PurgeData();
        case Preload:
            m_modules->GetLuaFunc("StartPreLoadFile")();
            return;
        case StartComponents:
            return StartComp();
        case StartModules:
            return StartModule();
        case EnterComponents:
            NotifyOnChangeSceneComplete();
            return m_components->SetIsOnEnter(true);
        case EnterModules:
            return m_modules->SetIsOnEnter(true);
        case Launch:
        case Idle:
            return;
    }
}

void CoreStrategy::Continue(STRATEGY_STATE state) {
    switch (state) {
        case Launch:
            return StartScriptsWhenReady();
        case Idle:
            if (m_pendingSceneId != kNoScene) {
                ChangeScene(std::exchange(m_pendingSceneId, kNoScene));
            }
            return;
        case StopModules:
            return AdvanceIf(m_modules->IsAllStopped(), StopComponents);
        case StopComponents:
            if (m_components->IsAllStopped()) {
                NotifyOnChangeSceneStart();
                morva::FileUtils::getInstance()->purgeCachedEntries();
                m_state.RequestState(ShowScene);
            }
            return;
        case ShowScene:
            return;  // left by BuildScene or SceneOnEnter
        case Purge:
            return m_state.RequestState(Preload);
        case Preload:
            return AdvanceIf(IsPreloadComplete(), StartComponents);
        case StartComponents:
            return AdvanceIf(m_components->IsAllStarted(), StartModules);
        case StartModules:
            return AdvanceIf(m_modules->IsAllStarted(), EnterComponents);
        case EnterComponents:
            return AdvanceIf(m_components->IsAllEntered(), EnterModules);
        case EnterModules:
            return AdvanceIf(m_modules->IsAllEntered(), Idle);
    }
}

// False is not yet. Any other answer than a boolean ends the preload, nil among them, which is what a missing or
// failing function gives: a script's mistake is reported once and does not hold the scene change.
bool CoreStrategy::IsPreloadComplete() const {
    const lua::Ref answer = m_modules->GetLuaFunc("IsPreloadComplete")();
    return !lua::IsAnswerOf("IsPreloadComplete", answer, LUA_TBOOLEAN) || answer.As<bool>();
}

void CoreStrategy::AdvanceIf(bool isDone, STRATEGY_STATE next) {
    if (isDone) {
        m_state.RequestState(next);
    }
}

void CoreStrategy::StartScriptsWhenReady() {
    if (m_components->IsAllStarted()) {
        // Idle at once, so that the scripts can ask for their first scene while they load.
        m_state.RequestState(Idle);
        m_state.Tick();
        m_modules->StartLua();
    }
}

void CoreStrategy::StopModule() {
    for (const int id : m_toStop.modules) {
        m_modules->RemoveModule(id);
    }
}

void CoreStrategy::StopComp() {
    for (const int id : m_toStop.components) {
        m_components->RemoveComp(id);
    }
}

void CoreStrategy::BuildScene() {
    std::shared_ptr<BaseScene> scene = RunningLobbyScene();
    if (scene) {
        m_state.RequestState(Purge);
        scene->removeChildByName(kTempPatchNodeName);
        m_rotationListener = Director::getInstance().getEventDispatcher().addCustomListener(
            Director::kEventBeforeUpdate, [this](const std::any&) { DoRotation(); });
    } else {
        scene = RunNewScene();
    }
    scene->SetSceneID(m_next.id);
    m_currentSceneId = m_next.id;
    m_currentBundle = m_next.bundle;
    m_next.Reset();
}

std::shared_ptr<BaseScene> CoreStrategy::RunNewScene() {
    Director& director = Director::getInstance();
    auto scene = m_sceneFactory->GetSceneById(m_next.id);
    director.getRunningScene() ? director.replaceScene(scene) : director.runWithScene(scene);
    if (m_next.id == kFirstLobbyScene && m_currentSceneId == kNoScene) {
        openTempPathcScene(*scene);
    }
    m_next.onEnterListener = director.getEventDispatcher().addCustomListener(
        BaseScene::BASE_SCENE_ON_ENTER_EVENT, [this](const std::any&) { SceneOnEnter(); });
    return scene;
}

void CoreStrategy::SceneOnEnter() {
    StopListening(m_next.onEnterListener);
    m_modules->GetLuaFunc("AfterPurgeData")();
    m_state.RequestState(Purge);
}

void CoreStrategy::DoRotation() {
    StopListening(m_rotationListener);
    if (const auto scene = RunningLobbyScene()) {
        Baal::GetInstance()->setTurnRotation(scene->GetSceneID());
    }
}

void CoreStrategy::PurgeData() const {
    auto& frames = morva::SpriteFrameCache::getInstance();
    auto& textures = morva::TextureCache::getInstance();
    if (m_currentSceneId == kFirstLobbyScene || m_currentSceneId == kMainLobbyScene) {
        frames.removeAllSpriteFrames();
        textures.removeAllTextures();
    } else {
        frames.removeUnusedSpriteFrames();
        textures.removeUnusedTextures();
    }
    morva::FileUtils::getInstance()->purgeCachedEntries();
}

void CoreStrategy::StartComp() {
    if (const auto files = GetComp<FileManager>()) {
        files->RecoverSearchPath();
    }
    for (const int id : m_toStart.components) {
        m_components->AddComp(id);
    }
}

void CoreStrategy::StartModule() {
    m_modules->SetSceneBundle(m_currentBundle);
    for (const int id : m_toStart.modules) {
        m_modules->AddModule(id);
    }
}

void CoreStrategy::NotifyOnChangeSceneStart() {
    m_announcedStart = m_currentSceneId != kNoScene;
    if (!m_announcedStart) {
        return;
    }
    m_components->NotifySystemCompChangeSceneStart(m_currentSceneId, m_next.id);
    const Members outgoing = MembersOf(m_currentSceneId).Without(m_toStart);
    for (const int id : outgoing.components) {
        m_components->NotifyOnChangeSceneStart(id, m_currentSceneId, m_next.id);
    }
    for (const int id : outgoing.modules) {
        m_modules->NotifyOnChangeSceneStart(id, m_currentSceneId, m_next.id);
    }
}

void CoreStrategy::NotifyOnChangeSceneComplete() {
    if (!m_announcedStart) {
        return;
    }
    m_components->NotifySystemCompChangeSceneComplete(m_currentSceneId);
    const Members kept = MembersOf(m_currentSceneId).Without(m_toStart);
    for (const int id : kept.components) {
        m_components->NotifyOnChangeSceneComplete(id, m_currentSceneId);
    }
    for (const int id : kept.modules) {
        m_modules->NotifyOnChangeSceneComplete(id, m_currentSceneId);
    }
}

void CoreStrategy::NotifyOnBaseConnected() {
    m_modules->NotifyOnBaseConnected();
    m_components->NotifyOnBaseConnected();
}

void CoreStrategy::NotifyOnBaseDisconnected(int reason) {
    m_modules->NotifyOnBaseDisconnected(reason);
    m_components->NotifyOnBaseDisconnected(reason);
}

void CoreStrategy::NotifyOnBackClick() {
    m_modules->NotifyOnBackClick();
    m_components->NotifyOnBackClick();
}

void CoreStrategy::NotifyOnAppEnterBackground() {
    m_modules->NotifyOnAppEnterBackground();
    m_components->NotifyOnAppEnterBackground();
}

void CoreStrategy::NotifyOnAppEnterForeground() {
    m_modules->NotifyOnAppEnterForeground();
    m_components->NotifyOnAppEnterForeground();
}

}  // namespace Tavrin
