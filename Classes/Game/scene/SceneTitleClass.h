#pragma once

#include "Classes/Game/scene/SceneTypes.h"

namespace GAME_VARIANT {

// The banner that announces a boss. It starts on the tick after the request and frees itself when it has passed.
class SceneTitleClass {
public:
    void Play(enumSceneTitleIndex index);
    void Process();

private:
    enumSceneTitleIndex m_titleIndex = enumSceneTitleIndex::None;
};

}  // namespace GAME_VARIANT
