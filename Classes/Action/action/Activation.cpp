// Starting a slot's action, and changing it.
#include <algorithm>

#include "Classes/Action/action/Slots.h"

using namespace slots;

namespace {

// Starts an action in a slot, or changes the one it has. The handle-based calls first turn the
// handle into a slot and, where an action is named, the group and number or name into a Source; if
// either fails, the slot stays as it was. A full start runs through Start into Activate, which
// resets the playback state, cues the action and advances. A change runs through SwitchAction,
// which cues and advances but keeps position, scale and priority. The end type has to be set
// before cueing, because the direction decides where the action begins.
bool PlaysBackwards(EndType endType) {
    return endType == EndType::LoopBackwards || endType == EndType::HoldBackwards;
}

// The multiply flag wins when both flags are set, and with neither the slot blends by alpha.
ActionBlend BlendOf(const ActionRecord& action) {
    if ((action.flags & ActionRecord::kMultiplyFlag) != 0) {
        return ActionBlend::Multiply;
    }
    return (action.flags & ActionRecord::kAdditiveFlag) != 0 ? ActionBlend::Additive : ActionBlend::Alpha;
}

// Stands the slot before the action's first step.
void Cue(Slot& slot, Source source) {
    // The action is taken while the source still holds its content, which is moved away below.
    slot.action = source.Action();
    slot.actionNo = source.actionNo;
    slot.group = source.group;
    slot.content = std::move(source.content);
    // One place outside the steps, so that the Advance that follows enters at the right end. With
    // 5 steps this is -1 forwards and 5 backwards.
    slot.nowStep = static_cast<std::int16_t>(slot.reverse ? std::ssize(slot.action->steps) : -1);
    slot.loopCount = 0;
    slot.jumpAction = kNoJump;
    slot.blendMode = BlendOf(*slot.action);
}

// Keeps endType and reverse in agreement. It does not move nowStep, so a new direction applies
// from the current step unless the slot is cued afterwards.
void SetEndType(Slot& slot, EndType endType) {
    slot.endType = endType;
    slot.reverse = PlaysBackwards(endType);
}

// The callers leave the activation's source empty and it is filled in here, on a copy. False means
// that nothing in the slot has changed.
bool Start(Slot* slot, const std::optional<Source>& source, Activation activation) {
    if (slot == nullptr || !source) {
        return false;
    }
    activation.source = *source;
    Activate(*slot, activation);
    return true;
}

bool StartAtBase(Slot* slot, const std::optional<Source>& source, bool face, int priority, EndType endType,
                 float rate) {
    // The source is tested before the braces read its action's base position. A null slot is left
    // for Start to refuse.
    return source &&
           Start(slot, source,
                 {UseType::Image, source->Action()->baseX, source->Action()->baseY, {}, face, priority, endType, rate});
}

bool StartLayer(Slot* slot, const std::optional<Source>& source, float x, float y,
                const std::shared_ptr<morva::Node>& layer, EndType endType, float rate) {
    if (!Start(slot, source, {.kind = UseType::Layer, .x = x, .y = y, .endType = endType, .rate = rate})) {
        return false;
    }
    // Activate has set the parent to the active layer and leaves a newly started layer slot
    // Reserved, so both fields are replaced only after it. The parent is a weak pointer, so the
    // slot does not keep the layer alive.
    slot->parent = layer;
    slot->state = ActionState::Active;
    return true;
}

// Returns whether the action exists, not whether the slot switched. Without restart, asking for
// the action that is already set leaves it running. Contents are compared instead of groups, so
// the same number in another content counts as a change.
bool Change(Slot& slot, const std::optional<Source>& source, bool restart) {
    if (source && (restart || source->content != slot.content || source->actionNo != slot.actionNo)) {
        SwitchAction(slot, *source);
    }
    return source.has_value();
}

// Swaps the record alone. The slot keeps its nowStep, loop count, actionNo, content and blend
// mode, so play goes on from the current step count and later comparisons in Change still see the
// old number.
void ReplaceSteps(Slot* slot, const std::optional<Source>& source) {
    if (slot != nullptr && source && slot->content) {
        slot->action = source->Action();
        Advance(*slot);
    }
}

}  // namespace

void slots::Activate(Slot& slot, const Activation& activation) {
    if (slot.IsActive() && slot.useType != activation.kind) {
        // The nodes of one kind are of no use to another.
        WithdrawNodes(slot);
        slot.spriteCount = 0;
        // Makes the slot take the branch for inactive slots below, so it gets its parent anew and,
        // for an image, its sprites. A slot that is restarted with the same kind skips that branch
        // and keeps its nodes and parent.
        slot.state = ActionState::Reserved;
    }
    const ActionVector position{activation.x, activation.y};
    // Assigns only the Playback part, so what the Reservation part holds, such as shadow, colour
    // or degree, survives a restart. Fields not named here fall back to their defaults, which also
    // clears action, content and end type; the lines below must set them again.
    static_cast<Playback&>(slot) = {.useType = activation.kind,
                                    .face = activation.face,
                                    .pos = position,
                                    .oldPos = position,
                                    .homePos = position,
                                    .rateX = activation.rate,
                                    .rateY = activation.rate,
                                    .priority = activation.priority};
    // Has to come before Cue, which reads reverse to choose the starting step.
    SetEndType(slot, activation.endType);
    if (activation.source.content) {
        Cue(slot, activation.source);
    }
    if (!slot.IsActive()) {
        // Sprites left from earlier use are dropped if the option asks for it or if there is no
        // live layer to be their parent.
        if (g_options.freeSprite || g_stage.activeLayer.expired()) {
            RemoveSprites(slot);
        }
        slot.parent = g_stage.activeLayer;
        // Only an image becomes active here. The other kinds stay Reserved until their own
        // operation completes them, as StartLayer does.
        if (activation.kind == UseType::Image) {
            slot.state = ActionState::Active;
            slot.spriteCount = 1;
            ProvideSprites(slot);
        }
    }
    Restack(slot);
    Advance(slot);
}

// Takes the source by value, so a source built from the slot's own content stays valid while Cue
// replaces that content.
void slots::SwitchAction(Slot& slot, Source source) {
    Cue(slot, std::move(source));
    Advance(slot);
}

bool ActionActiveXY(int handle, float x, float y, const ActionGroupClass* group, int actionNo, bool face, int priority,
                    EndType endType, float rate, UseType kind) {
    return Start(UsedSlot(handle, ""), FindSource(group, actionNo), {kind, x, y, {}, face, priority, endType, rate});
}

bool ActionActiveXY(int handle, float x, float y, const ActionGroupClass* group, std::string_view name, bool face,
                    int priority, EndType endType, float rate) {
    return Start(UsedSlot(handle), FindSource(group, name), {UseType::Image, x, y, {}, face, priority, endType, rate});
}

bool ActionActive(int handle, const ActionGroupClass* group, int actionNo, bool face, int priority, EndType endType,
                  float rate) {
    return StartAtBase(UsedSlot(handle), FindSource(group, actionNo), face, priority, endType, rate);
}

void ActionActive(int handle, const ActionGroupClass* group, std::string_view name, bool face, int priority,
                  EndType endType, float rate) {
    StartAtBase(UsedSlot(handle), FindSource(group, name), face, priority, endType, rate);
}

bool ActionLayerActive(int handle, float x, float y, const std::shared_ptr<morva::Node>& layer,
                       const ActionGroupClass* group, int actionNo, EndType endType, float rate) {
    return StartLayer(UsedSlot(handle), FindSource(group, actionNo), x, y, layer, endType, rate);
}

void ActionLayerActive(int handle, float x, float y, const std::shared_ptr<morva::Node>& layer,
                       const ActionGroupClass* group, std::string_view name, EndType endType, float rate) {
    // Unlike the overload that takes a number, an action that is not found in a loaded group goes
    // unreported.
    StartLayer(UsedSlot(handle), FindSourceQuietly(group, name), x, y, layer, endType, rate);
}

bool ActionChangeAction(int handle, int actionNo, bool restart) {
    Slot* slot = ActiveSlot(handle);
    // The number is looked up in the content the slot holds, so this does not depend on the group
    // still existing.
    return slot != nullptr && Change(*slot, FindSource(*slot, actionNo), restart);
}

bool ActionChangeAction(int handle, std::string_view name, bool restart) {
    Slot* slot = ActiveSlot(handle);
    // Set only if the slot exists and has content, which is what allows the dereference below.
    const std::optional<int> actionNo =
        slot != nullptr && slot->content ? slot->content->FindAction(name) : std::nullopt;
    return actionNo && Change(*slot, FindSource(*slot, *actionNo), restart);
}

bool ActionChangeAction(int handle, const ActionGroupClass* group, int actionNo) {
    Slot* slot = ActiveSlot(handle);
    // Never restarts, so repeating the call with the action already set does not disturb it.
    return slot != nullptr && Change(*slot, FindSource(group, actionNo), false);
}

bool ActionChangeAction(int handle, const ActionGroupClass* group, std::string_view name) {
    Slot* slot = ActiveSlot(handle);
    return slot != nullptr && Change(*slot, FindSourceQuietly(group, name), false);
}

void ActionSetPlayAction(int handle, const ActionGroupClass* group, int actionNo) {
    ReplaceSteps(UsedSlot(handle), FindSource(group, actionNo));
}

void ActionSetPlayAction(int handle, const ActionGroupClass* group, std::string_view name) {
    ReplaceSteps(UsedSlot(handle), FindSourceQuietly(group, name));
}

void ActionPlay(int handle, bool play, EndType endType) {
    Slot* slot = ActiveSlot(handle);
    if (const std::optional<Source> source = slot != nullptr ? FindSource(*slot, slot->actionNo) : std::nullopt) {
        SetEndType(*slot, endType);
        // Cues the current action again even when play is false. The two flags are written last so
        // that they hold whatever Advance does.
        SwitchAction(*slot, *source);
        slot->play = play;
        slot->playEnd = false;
    }
}

void ActionPause(int handle, bool pause) {
    if (Slot* slot = AnySlot(handle)) {
        slot->play = !pause;
        slot->playEnd = false;
    }
}

void ActionSetEndType(int handle, EndType endType) {
    if (Slot* slot = AnySlot(handle)) {
        SetEndType(*slot, endType);
    }
}

void ActionSetNowStep(int handle, int step) {
    if (Slot* slot = ActiveSlot(handle)) {
        // The step is cut to 16 bits, raised to at least 0 and stored one lower, as Cue does for
        // forward play, for Advance to move on from. So 65541 becomes 5 and is stored as 4, while
        // -3 becomes 0 and is stored as -1.
        slot->nowStep = static_cast<std::int16_t>(std::max<int>(static_cast<std::int16_t>(step), 0) - 1);
        slot->loopCount = 0;
        Advance(*slot);
    }
}

void ActionChangeBasePicIndex(int handle, int index) {
    Slot* slot = AnySlot(handle);
    if (slot == nullptr) {
        return;
    }
    if (!slot->IsActive()) {
        REPORT_FAULT("not actived, h: %d, rom: %s, name: %s", handle, slot->GroupName(), slot->ActionName());
        return;
    }
    // Cut to 16 bits, so 65537 becomes 1. The picture is looked up when the slot is drawn, so the
    // index is not compared with the action's pictures here.
    slot->basePicIndex = static_cast<std::uint16_t>(index);
}
