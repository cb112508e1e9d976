/*
 * Plays the steps of an action as the movement of one fish. Process counts the ticks and, when a
 * step has run out, has StepProcess hand the next one to the fish's AutoMove. After the last step
 * FinishPass repeats the pass, jumps to another action or holds. Init has to set the fish before
 * Active, which already turns it.
 */
#include "Classes/Game/fish/PathClass.h"

#include <algorithm>

#include "Classes/Game/fish.h"

namespace GAME_VARIANT {
namespace {

constexpr int kHoldTicks = 999999;
constexpr int kEndless = -1;

struct PathStep {
    ActionVector move;
    float heading = 0;
    int ticks = 0;
};

PathStep ReadStep(const CActionGroup& group, int action, int step) {
    int dx = 0;
    int dy = 0;
    int angle = 0;
    bool flag = false;
    int scaleX = 0;
    int scaleY = 0;
    int ticks = 0;
    group.bGetMovingData(action, step, dx, dy, angle, flag, scaleX, scaleY, ticks);
    // A step without a duration still has to cover its distance.
    return {{static_cast<float>(dx), static_cast<float>(dy)}, static_cast<float>(angle), std::max(ticks, 1)};
}

}  // namespace

void PathClass::Init(int fish) {
    m_fish = fish;
    m_active = false;
}

int PathClass::ConvertActionNameToNo(CActionGroup* group, const char* name) {
    return group != nullptr ? group->FindAction(name).value_or(-1) : -1;
}

void PathClass::Active(CActionGroup* group, const char* name, float angle, bool setPosition) {
    const int action = ConvertActionNameToNo(group, name);
    m_active = action >= 0;
    if (!m_active) {
        REPORT_FAULT("Monster_MonsterLoadPathData: No Path data");
        return;
    }
    m_group = group;
    m_angle = angle;
    m_ticksLeft = 0;
    BeginAction(action);

    FishClass& fish = Fish[m_fish];
    fish.SetRotation(m_angle + ReadStep(*m_group, m_action, 0).heading);
    if (setPosition) {
        ActionVector base;
        m_group->vGetActionBaseXY(m_action, base.x, base.y);
        fish.SetPosition(base.x, base.y);
    }
}

void PathClass::Process(float /*dt*/) {
    if (!m_active) {
        return;
    }
    // A step of 3 ticks drops to 2 in the call that starts it, so the next step begins three calls
    // later. The call that finishes a pass starts no step.
    if (m_ticksLeft <= 0) {
        if (m_step < m_stepCount) {
            StepProcess();
            ++m_step;
        } else {
            FinishPass();
        }
    }
    --m_ticksLeft;
}

void PathClass::StepProcess() {
    const PathStep step = ReadStep(*m_group, m_action, m_step);
    m_ticksLeft = step.ticks;
    // A move of (30, 0) over 10 ticks gives 3 per tick, turned by the path's angle. The heading
    // changes at once.
    const ActionVector perTick = VRotate2D(m_angle, step.move) / static_cast<float>(step.ticks);
    FishClass& fish = Fish[m_fish];
    fish.AutoMove(perTick.x, perTick.y, step.ticks);
    fish.SetRotation(m_angle + step.heading);
}

void PathClass::Paused() {
    // The path stays active and only waits. Should the hold run out, FinishPass comes here again.
    m_ticksLeft = kHoldTicks;
}

void PathClass::End() {
    m_active = false;
}

void PathClass::BeginAction(int action) {
    m_action = action;
    m_step = 0;
    m_stepCount = m_group->GetStepCount(action);
    m_repeat = m_stepCount > 0 ? m_group->iGetActionRepeatTime(action, 0) : 0;
}

void PathClass::FinishPass() {
    // A repeat of 2 gives three passes in all.
    if (m_repeat != 0) {
        m_repeat = m_repeat == kEndless ? kEndless : m_repeat - 1;
        m_step = 0;
        return;
    }
    // The jump is read from the last step. The path's angle carries over to the next action.
    const int next = m_stepCount > 0 ? m_group->iGetActionJumpAction(m_action, m_stepCount - 1) : -1;
    if (next >= 0) {
        BeginAction(next);
    } else {
        Paused();
    }
}

}  // namespace GAME_VARIANT
