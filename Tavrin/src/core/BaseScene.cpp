#include "Tavrin/core/BaseScene.h"

#include <utility>

#include "Kelmar/Trace.h"
#include "Tavrin/core/Baal.h"
#include "Tavrin/core/CoreStrategy.h"
#include "platform/engine/Director.h"

namespace Tavrin {

void BaseScene::onEnter() {
    Scene::onEnter();
    morva::EventDispatcher& events = morva::Director::getInstance().getEventDispatcher();
    events.dispatchCustomEvent(BASE_SCENE_ON_ENTER_EVENT);
    m_keyListener = events.addKeyListener({.onReleased = &onKeyReleased}, *this);
}

void BaseScene::onExit() {
    Scene::onExit();
    morva::Director::getInstance().getEventDispatcher().removeListener(
        std::exchange(m_keyListener, morva::ListenerId::None));
}

void BaseScene::onKeyReleased(morva::KeyCode key) {
    if (const auto strategy = Baal::GetInstance()->GetCoreStrategy(); strategy && key == morva::KeyCode::Back) {
        strategy->NotifyOnBackClick();
    }
}

std::shared_ptr<BaseScene> SceneFactory::GetSceneById(int id) {
    std::shared_ptr<BaseScene> scene = CreateSceneById(id);
    if (!scene) {
        Kelmar::Trace::WriteInfo("Can't find id:%d , so create default scene.", id);
        scene = BaseScene::createWithPhysics();
        scene->SetSceneID(id);
    }
    return scene;
}

}  // namespace Tavrin
