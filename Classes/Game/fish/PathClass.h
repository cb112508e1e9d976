#pragma once

#include "Classes/Action/ktaction.h"

namespace GAME_VARIANT {

// Moves one fish along a path: an action whose steps each give a vector, a duration and a heading.
class PathClass {
public:
    void Init(int fish);
    // The path is turned by `angle`. With `setPosition` it starts at the action's base point, else where the fish is.
    // An unknown name is reported and leaves the path idle.
    void Active(CActionGroup* group, const char* name, float angle, bool setPosition);
    // -1 when the group has no such action.
    [[nodiscard]] static int ConvertActionNameToNo(CActionGroup* group, const char* name);
    void Process(float dt);
    void StepProcess();
    void Paused();
    void End();
    [[nodiscard]] bool IsActive() const { return m_active; }

private:
    void BeginAction(int action);
    void FinishPass();

    bool m_active = false;
    int m_action = -1;
    int m_fish = 0;
    int m_step = 0;
    int m_stepCount = 0;
    int m_ticksLeft = 0;
    int m_repeat = 0;  // passes still to come; -1 without end
    CActionGroup* m_group = nullptr;
    float m_angle = 0;
};

}  // namespace GAME_VARIANT
