#pragma once

#include <memory>

#include "platform/engine/Scene.h"
#include "platform/engine/events/EventDispatcher.h"

namespace Tavrin {

// The engine scene in which the lobby runs. It announces its entry, and turns the back key into the back-click notice.
class BaseScene : public morva::Scene {
public:
    static constexpr char BASE_SCENE_ON_ENTER_EVENT[] = "BaseSceneOnEnterEvent";

    [[nodiscard]] static std::shared_ptr<BaseScene> createWithPhysics() { return morva::createNode<BaseScene>(); }

    void SetSceneID(int id) { m_sceneId = id; }
    [[nodiscard]] int GetSceneID() const { return m_sceneId; }

    void onEnter() override;
    void onExit() override;
    static void onKeyReleased(morva::KeyCode key);

private:
    int m_sceneId = 0;
    morva::ListenerId m_keyListener = morva::ListenerId::None;
};

class SceneFactory {
public:
    virtual ~SceneFactory() = default;

    // The hook for scenes of their own classes.
    virtual std::shared_ptr<BaseScene> CreateSceneById(int /*id*/) { return nullptr; }

    // The hook's scene, or else a plain one.
    [[nodiscard]] std::shared_ptr<BaseScene> GetSceneById(int id);
};

}  // namespace Tavrin
