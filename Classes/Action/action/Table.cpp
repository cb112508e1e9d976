// Reserving and releasing slots.
#include <algorithm>

#include "Classes/Action/action/Slots.h"
#include "platform/engine/Director.h"

using namespace slots;

std::array<tagActionData, kActionSlotCount> ActionData;

namespace slots {

Stage g_stage;
Options g_options;

int HandleOf(const Slot& slot) {
    // A handle is an index into ActionData, so the slot must be an element of that array and not a
    // copy.
    return static_cast<int>(&slot - ActionData.data());
}

void Release(Slot& slot) {
    // Reserved and free slots are left as they are, so a second release does nothing.
    if (!slot.IsActive()) {
        return;
    }
    WithdrawNodes(slot);
    slot.state = ActionState::Free;
    // Without this option the slot's other fields, such as its group and action, outlive the
    // release.
    if (g_options.freeSprite) {
        slot = {};
    }
}

}  // namespace slots

// Handles given out before lose their slots. g_options is not touched, so the sound function and
// the freeSprite setting stay in force.
void ActionInit(const std::shared_ptr<morva::Node>& layer) {
    ActionData.fill({});
    g_stage = {.activeLayer = layer, .visibleHeight = morva::Director::getInstance().getVisibleSize().height};
}

void ActionSetActiveLayer(const std::shared_ptr<morva::Node>& layer) {
    g_stage.activeLayer = layer;
}

std::shared_ptr<morva::Node> ActionGetActiveLayer() {
    return g_stage.activeLayer.lock();
}

int ActionUse(ActionPool pool) {
    constexpr int kPoolSize = kActionSlotCount / 2;
    // Each pool is one half of the table, Low being the lower, and a full pool does not borrow
    // from the other.
    const auto candidates = std::span(ActionData).subspan(pool == ActionPool::Low ? 0 : kPoolSize, kPoolSize);
    const auto slot = std::ranges::find(candidates, ActionState::Free, &Slot::state);
    if (slot == candidates.end()) {
        REPORT_FAULT("ActionUse() Out of Handle (kind=%d)", static_cast<int>(pool));
        return kNoAction;
    }
    // Clears only the Reservation part. What lies outside it keeps its last value, so the action
    // and the content are let go one by one.
    static_cast<Reservation&>(*slot) = {};
    slot->action.reset();
    slot->content.reset();
    slot->state = ActionState::Reserved;
    return HandleOf(*slot);
}

void ActionFree(int handle) {
    if (Slot* slot = AnySlot(handle)) {
        if (slot->state == ActionState::Free) {
            REPORT_FAULT("Handle Error (h=%d)rom=%s action name=%s", handle, slot->GroupName(), slot->ActionName());
        }
        Release(*slot);
    }
}

void ActionFreeAll() {
    std::ranges::for_each(ActionData, Release);
}

void ActionFreeGroupAction(const ActionGroupClass* group) {
    for (Slot& slot : ActionData) {
        if (slot.group == group) {
            Release(slot);
        }
    }
}

bool ActionCheckGroupInUsed(const ActionGroupClass* group) {
    // A freed slot may still carry its group, so comparing the pointer alone would count it.
    return std::ranges::any_of(ActionData, [=](const Slot& slot) { return slot.IsActive() && slot.group == group; });
}

void ActionResetActiveSprite() {
    for (Slot& slot : ActionData) {
        // Only free slots lose their kept sprites; reserved and active ones are passed over.
        if (slot.state == ActionState::Free) {
            RemoveSprites(slot);
        }
    }
}

void ActionSetPriority(int handle, int priority) {
    if (Slot* slot = ActiveSlot(handle)) {
        slot->priority = priority;
        // Runs even when the priority is unchanged, which still raises the slot's sprites above
        // their equals.
        Restack(*slot);
    }
}

ActionState ActionGetState(int handle) {
    const Slot* slot = AnySlot(handle);
    return slot != nullptr ? slot->state : ActionState::Free;
}

int ActionGetCntSprite(int handle) {
    const Slot* slot = AnySlot(handle);
    return slot != nullptr ? slot->spriteCount : 0;
}

void ActionSetFreeSprite(bool on) {
    g_options.freeSprite = on;
}

void ActionSetNoDraw(bool on) {
    g_stage.iNoDrawFlg = on;
}

void ActionSetSoundPlayFunction(std::function<void(int)> play) {
    // The function is called in the middle of RunCommands and may free the slot whose step asked
    // for the sound. An empty one turns step sounds off.
    g_options.playSound = std::move(play);
}
