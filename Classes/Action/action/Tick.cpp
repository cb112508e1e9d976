// One logic tick of all slots.
#include <algorithm>

#include "Classes/Action/action/Slots.h"

using namespace slots;

namespace {

// Advances the slots by one tick per ActionRefresh, whatever time it is given. The system offset
// decays first; then each active slot either waits out its delay or runs its step timer, motions
// and drawing, in that order. The counts of active slots and held sprites are rebuilt on each
// pass, while the peak only grows.
constexpr float kShakeDecay = 0.5F;

int g_activeSlots = 0;
int g_mostActiveSlots = 0;
int g_heldSprites = 0;

// An offset of 1.5 goes to 1, then 0.5, then 0, so it never swings past zero.
float Decayed(float offset) {
    return std::abs(offset) >= 1 ? offset - std::copysign(kShakeDecay, offset) : 0;
}

void WaitOutDelay(Slot& slot) {
    slot.show = --slot.delay == 0;
    if (slot.show) {
        slot.nowStep = -1;
        slot.loopCount = 0;
        Advance(slot);
    }
}

void Tick(Slot& slot) {
    slot.oldPos = slot.pos;
    if (slot.delay > 0) {
        WaitOutDelay(slot);
        return;
    }
    ++g_activeSlots;
    slot.windIndex = -1;
    // The counter runs down only for this end type; at 1 the slot is released in this tick.
    if (slot.endType == EndType::LoopUntilCounted && --slot.freeCounter <= 0) {
        Release(slot);
        return;
    }
    RunStepTimer(slot);
    // Asked again because the step timer may have ended the slot.
    if (slot.IsActive()) {
        RunMotions(slot);
        Draw(slot);
    }
}

}  // namespace

void ActionProcess(float dt) {
    ActionRefresh(dt);
}

void ActionRefresh(float) {
    g_stage.systemOffset = {Decayed(g_stage.systemOffset.x), Decayed(g_stage.systemOffset.y)};
    g_activeSlots = 0;
    g_heldSprites = 0;
    for (Slot& slot : ActionData) {
        g_heldSprites += static_cast<int>(slot.sprites.size() + slot.shadowSprites.size() + slot.lightSprites.size());
        if (slot.IsActive()) {
            Tick(slot);
        }
    }
    g_mostActiveSlots = std::max(g_mostActiveSlots, g_activeSlots);
}

int ActionGetTotalActived() {
    return g_activeSlots;
}

int ActionGetMaxActived() {
    return g_mostActiveSlots;
}

int ActionGetTotalSprite() {
    return g_heldSprites;
}

void ActionSetSysXY(float x, float y) {
    g_stage.systemOffset = {x, y};
}

void ActionAddSysX(float x) {
    g_stage.systemOffset.x = x;
}

void ActionAddSysY(float y) {
    g_stage.systemOffset.y = y;
}

void ActionSetQuakePosition(float x, float y) {
    g_options.quakePosition = {x, y};
}

void ActionAllSetColor(float red, float green, float blue) {
    g_stage.color = {red, green, blue};
}
