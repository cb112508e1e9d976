#pragma once

#include <atomic>

#include "Classes/Game/scene/SceneBackGroundClass.h"
#include "Classes/Game/scene/SceneFishMarchClass.h"
#include "Classes/Game/scene/SceneStates.h"
#include "Classes/Game/scene/SceneTitleClass.h"

namespace GAME_VARIANT {

// What the server has said. Atomic, and kept apart from the module, because the first word comes on a socket's thread.
extern std::atomic<enumClientState> SceneClientState;
extern std::atomic<bool> SceneOnline;
extern std::atomic<bool> SceneBossStage;

// Everything that lives from SceneAllocate to SceneEnd.
struct SceneModule {
    SceneBackGroundClass background;
    SceneTitleClass title;
    SceneFishMarchClass march;
    SceneStateClassMain main{*this};
    SceneStateClassTransition transition{*this};
    SceneStateClassBase* current = nullptr;  // none before SceneInit
    int frameCount = 0;                      // of the phase, from 1

    void Enter(SceneStateClassBase& state) {
        current = &state;
        state.Reset();
    }
};

}  // namespace GAME_VARIANT
