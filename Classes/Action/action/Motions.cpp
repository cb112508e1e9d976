// The small animations that a caller starts and forgets.
#include <algorithm>
#include <utility>

#include "Classes/Action/action/Slots.h"

using namespace slots;

namespace {

// A motion of no frames takes one.
int AtLeastOne(int frames) {
    return std::max(frames, 1);
}

// Sets both scales to the same value, which overrides any difference between rateX and rateY, and
// makes the present position the home position.
void ApplySize(Slot& slot) {
    slot.rateX = slot.sizeNow;
    slot.rateY = slot.sizeNow;
    slot.homePos = slot.pos;
}

// True on reaching the target.
bool StepSize(Slot& slot, bool growing) {
    slot.sizeNow += growing ? slot.sizeStep : -slot.sizeStep;
    // A step past the target is cut back to it: from 0.9 with step 0.25 and target 1 the size
    // becomes 1.15, then 1. Both directions need a step above 0 to arrive, which is why
    // ActionAutoSize drops its sign.
    const bool reached = growing ? slot.sizeNow >= slot.sizeTarget : slot.sizeNow <= slot.sizeTarget;
    if (reached) {
        slot.sizeNow = slot.sizeTarget;
    }
    return reached;
}

void RunSize(Slot& slot) {
    const bool pulses = slot.sizeKind == SizeKind::Pulse || slot.sizeKind == SizeKind::PulseOnce;
    if (slot.sizeKind == SizeKind::Grow || slot.sizeKind == SizeKind::Shrink) {
        if (StepSize(slot, slot.sizeKind == SizeKind::Grow)) {
            slot.sizeKind = SizeKind::None;
        }
    } else if (pulses && slot.sizeState != SizeState::Still && StepSize(slot, slot.sizeState == SizeState::Growing)) {
        // The two ends change places at each turn. A Pulse from 1 to 1.5 grows to 1.5, then has 1
        // as its target and shrinks, then grows again. PulseOnce goes Still at the end of its
        // shrinking leg, so one that starts by shrinking makes that single leg.
        std::swap(slot.sizeTarget, slot.sizeOther);
        if (slot.sizeState == SizeState::Growing) {
            slot.sizeState = SizeState::Shrinking;
        } else {
            slot.sizeState = slot.sizeKind == SizeKind::Pulse ? SizeState::Growing : SizeState::Still;
        }
    }
    // Runs on each tick while sizeKind is set. A PulseOnce that has gone Still keeps its kind, so
    // it goes on holding the scale at sizeNow, while Grow and Shrink let go once they arrive.
    ApplySize(slot);
}

void RunTimedAlpha(Slot& slot) {
    ++slot.alphaCount;
    // Works from the start value each time, so rounding does not add up. From 255 to 0 in 4 frames
    // gives 192, 128, 64 and 0. The product is taken in 64 bits, as a long fade could overflow an
    // int.
    const std::int64_t change = std::int64_t{slot.alphaTo - slot.alphaFrom} * slot.alphaCount / slot.alphaFrames;
    slot.alpha = static_cast<std::uint8_t>(slot.alphaFrom + change);
    if (slot.alphaCount == slot.alphaFrames) {
        slot.alphaFading = false;
        if (slot.freeAtAlphaEnd) {
            Release(slot);
        }
    }
}

void RunMove(Slot& slot) {
    // A count of 2 moves the slot on two ticks and ends the motion on the third. A negative count
    // is not reduced, so the slot moves on until autoMove is cleared or the count replaced.
    if (slot.autoMoveCount == 0) {
        slot.autoMove = false;
        return;
    }
    slot.pos += slot.autoMoveVector;
    if (slot.autoMoveCount > 0) {
        --slot.autoMoveCount;
    }
}

void RunBezier(Slot& slot) {
    // The old count is tested and then raised. With 4 ticks, t takes the values 0.25, 0.5, 0.75
    // and 1, and the fifth call ends the motion. Zero ticks end it at once, before the division
    // below.
    if (slot.bezierCount++ >= slot.bezierTicks) {
        slot.autoBezier = false;
        if (slot.bezierFadeTicks != 0) {
            // Fades the slot out and releases it at the end. With one fade tick ActionSetAlpha
            // releases it within this call, so code that runs afterwards must not take the slot to
            // be active.
            ActionSetAlpha(HandleOf(slot), 0, slot.bezierFadeTicks, true);
        }
        return;
    }
    const float t = static_cast<float>(slot.bezierCount) / static_cast<float>(slot.bezierTicks);
    const auto& [p0, p1, p2] = slot.bezierPoint;
    // Quadratic Bezier weights that add up to 1: at t 0.5 they are 0.25, 0.5 and 0.25. The curve
    // works in x and y, and the slot keeps its own z.
    const ActionVector point = p0 * ((1 - t) * (1 - t)) + p1 * (2 * t * (1 - t)) + p2 * (t * t);
    slot.pos = {point.x, point.y, slot.pos.z};
}

void RunRotation(Slot& slot) {
    // Spends one tick without turning, then goes on as TurnBy with the step and target already in
    // the slot.
    if (slot.autoRotateType == enumRotateType::TurnNextTick) {
        slot.autoRotateType = enumRotateType::TurnBy;
    } else if (slot.autoRotateType == enumRotateType::Spin) {
        slot.degree += slot.rotateStep;
    } else if (slot.autoRotateType == enumRotateType::TurnBy) {
        slot.degree += slot.rotateStep;
        // The comparison is strict, so a turn that lands exactly on its target ends one tick
        // later. From 0 to 30 by 10, the fourth tick reaches 40, is set back to 30 and stops.
        if (slot.rotateStep > 0 ? slot.degree > slot.rotateTarget : slot.degree < slot.rotateTarget) {
            slot.degree = slot.rotateTarget;
            slot.autoRotateType = enumRotateType::Set;
        }
    }
}

void RunAlphaFade(Slot& slot) {
    const bool fadingIn = slot.fadeMode == FadeMode::In;
    // Computed as int, so that 250 plus 20 gives 270 and counts as past the target. In eight bits
    // it would wrap to 14 and the fade would start over.
    const int next = fadingIn ? slot.alpha + slot.fadeStep : slot.alpha - slot.fadeStep;
    if (fadingIn ? next < slot.fadeTarget : next > slot.fadeTarget) {
        slot.alpha = static_cast<std::uint8_t>(next);
        return;
    }
    slot.alpha = slot.fadeTarget;
    slot.fadeMode = FadeMode::None;
    // A finished fade in leaves the slot shown, whatever hideAtFadeEnd says.
    if (!fadingIn && slot.hideAtFadeEnd) {
        slot.show = false;
    }
}

void RunCount(Slot& slot) {
    if (slot.countDelay != 0) {
        --slot.countDelay;
        return;
    }
    // Read before the mode can be switched off below, or the last number would be printed without
    // its suffix.
    const bool suffixed = slot.countMode == CountMode::Suffixed;
    slot.countNow += slot.countStep;
    int value = WholePart(slot.countNow);
    // The last value is set to the target exactly. For target 100 in 10 frames the count goes 11,
    // 21 and so on to 91, and the tenth step's 101 is printed as 100.
    if (value >= slot.countTarget) {
        value = slot.countTarget;
        slot.countNow = static_cast<float>(value);
        slot.countMode = CountMode::Off;
    }
    ActionPrintf(HandleOf(slot), suffixed ? "%da" : "%d", value);
}

void StartAlphaFade(Slot& slot, FadeMode mode, int frames, std::uint8_t from, std::uint8_t to, bool hideAtEnd) {
    slot.hideAtFadeEnd = hideAtEnd;
    // A slot that is to be hidden at the end is shown first, so that the fade can be seen. Without
    // hideAtEnd a hidden slot stays hidden.
    slot.show = slot.show || hideAtEnd;
    slot.fadeTarget = to;
    slot.fadeMode = mode;
    // Relies on enum order: for modes after Out the start alpha and the step stay as they are.
    if (mode <= FadeMode::Out) {
        slot.alpha = from;
        // Whole division can cost a tick: from 255 to 0 in 10 frames the step is 25, which leaves
        // 5 after ten ticks, and the eleventh sets 0.
        slot.fadeStep = static_cast<std::int16_t>((mode == FadeMode::In ? to : from - to) / AtLeastOne(frames));
    }
}

void StartColorFade(Slot& slot, ColorFade type, int frames) {
    if (type > ColorFade::Brighten) {
        return;
    }
    // ToBlack takes fadeRate from 1 to 0, FromBlack from 0 to 1 and Brighten from 1 to 2, each in
    // equal steps over the frames. Off sets the rate back to 1 with no steps to run.
    slot.autoFadeCount = type == ColorFade::Off ? 0 : AtLeastOne(frames);
    slot.autoFadeStep = (type == ColorFade::ToBlack ? -1.0F : 1.0F) / static_cast<float>(AtLeastOne(frames));
    slot.fadeRate = type == ColorFade::FromBlack ? 0 : 1;
}

}  // namespace

void slots::RunMotions(Slot& slot) {
    if (slot.sizeKind != SizeKind::None) {
        RunSize(slot);
    }
    if (slot.alphaFading) {
        RunTimedAlpha(slot);
        // The fade may just have released the slot, and the motions below must not work on a slot
        // that is no longer in use.
        if (!slot.IsActive()) {
            return;
        }
    }
    if (slot.autoMove) {
        RunMove(slot);
    }
    if (slot.autoBezier) {
        RunBezier(slot);
    }
    // A light of 0 or fewer frames is skipped, so the count cannot run below 0 and a negative one
    // stays on.
    if (slot.lightFrames > 0 && --slot.lightFrames == 0) {
        Hide(slot.lightSprites);
    }
    RunRotation(slot);
    if (slot.autoFadeCount != 0) {
        --slot.autoFadeCount;
        slot.fadeRate += slot.autoFadeStep;
    }
    if (slot.fadeMode == FadeMode::In || slot.fadeMode == FadeMode::Out) {
        RunAlphaFade(slot);
    }
    // Tested again because RunBezier can release the slot through ActionSetAlpha, and RunCount
    // prints through the slot's handle.
    if ((slot.countMode == CountMode::Plain || slot.countMode == CountMode::Suffixed) && slot.IsActive()) {
        RunCount(slot);
    }
}

void ActionAutoSize(int handle, SizeKind kind, float from, float to, float step) {
    Slot* slot = AnySlot(handle);
    if (slot == nullptr) {
        return;
    }
    slot->sizeKind = kind;
    slot->sizeStep = std::abs(step);
    if (kind == SizeKind::Grow || kind == SizeKind::Shrink) {
        // Grow and Shrink accept the two sizes in either order. Grow from 2 to 1 is turned round:
        // it starts at 1 and has 2 as its target.
        const bool inOrder = (from < to) == (kind == SizeKind::Grow);
        slot->sizeOther = inOrder ? from : to;
        slot->sizeTarget = inOrder ? to : from;
    } else if (kind == SizeKind::Pulse || kind == SizeKind::PulseOnce) {
        slot->sizeOther = from;
        slot->sizeTarget = to;
        slot->sizeState = from < to ? SizeState::Growing : SizeState::Shrinking;
    }
    slot->sizeNow = slot->sizeOther;
    // Applied at once, so the slot has its starting size before the first tick.
    ApplySize(*slot);
}

void ActionAutoRotate(int handle, enumRotateType type, float a, float b) {
    Slot* slot = AnySlot(handle);
    if (slot == nullptr) {
        return;
    }
    slot->autoRotateType = type;
    if (type == enumRotateType::Set) {
        slot->degree = a;
        slot->degreeOffset = 0;
    } else if (type == enumRotateType::Spin) {
        // What a and b mean depends on the type: for Spin, a is a fixed offset and b the step per
        // tick; for TurnBy, a is the angle to turn and b the step.
        slot->degreeOffset = a;
        slot->rotateStep = b;
    } else if (type == enumRotateType::TurnBy) {
        slot->degree = std::trunc(slot->degree);
        // A step of 0 reuses the one from an earlier call. If that is 0 as well the turn could not
        // end, so the type goes back to Set.
        slot->rotateStep = b != 0 ? b : slot->rotateStep;
        if (slot->rotateStep == 0) {
            slot->autoRotateType = enumRotateType::Set;
        } else {
            // The sign of the step gives the direction and a the amount. From 90.7, cut to 90, a
            // turn of 45 with step -5 has its target at 45.
            slot->rotateTarget = slot->rotateStep > 0 ? slot->degree + a : slot->degree - a;
        }
    }
}

void ActionSetAlpha(int handle, std::uint8_t alpha, int frames, bool freeAtEnd) {
    Slot* slot = AnySlot(handle);
    if (slot == nullptr) {
        return;
    }
    // Cancels a fade begun by ActionAutoAlpha; otherwise both would write alpha on the same tick.
    slot->fadeMode = FadeMode::None;
    // With one frame or fewer the alpha is set at once, and the slot is released just when that
    // alpha is 0. A timed fade with freeAtEnd releases the slot at its end whatever the final
    // alpha.
    slot->alphaFading = frames > 1;
    if (slot->alphaFading) {
        slot->alphaFrom = slot->alpha;
        slot->alphaTo = alpha;
        slot->alphaFrames = frames;
        slot->alphaCount = 0;
        slot->freeAtAlphaEnd = freeAtEnd;
    } else if (alpha == 0 && freeAtEnd) {
        Release(*slot);
    } else {
        slot->alpha = alpha;
    }
}

float ActionGetAlpha(int handle) {
    const Slot* slot = AnySlot(handle);
    // Combines the step's alpha with the slot's: with both at kOpaque the result is kOpaque, and
    // if either is 0 it is 0.
    return slot != nullptr ? static_cast<float>(slot->stepAlpha * slot->alpha) / morva::kOpaque : 0;
}

void ActionAutoAlpha(int handle, FadeMode mode, int frames, std::uint8_t from, std::uint8_t to, bool hideAtEnd) {
    if (Slot* slot = AnySlot(handle)) {
        StartAlphaFade(*slot, mode, frames, from, to, hideAtEnd);
    }
}

void ActionAutoAlpha(const morva::Node& layer, FadeMode mode, int frames, std::uint8_t from, std::uint8_t to,
                     bool hideAtEnd) {
    for (Slot& slot : ActionData) {
        // Compares by address. A slot whose parent is gone or unset gives null, which cannot equal
        // a layer passed by reference.
        if (slot.IsActive() && slot.parent.lock().get() == &layer) {
            StartAlphaFade(slot, mode, frames, from, to, hideAtEnd);
        }
    }
}

void ActionFadeOutActionName(std::string_view name, int frames) {
    for (Slot& slot : ActionData) {
        if (slot.IsActive() && slot.action && slot.action->name == name) {
            // Starts from full opacity whatever the slot's present alpha, shows a hidden slot
            // again, and hides it at the end without releasing it.
            StartAlphaFade(slot, FadeMode::Out, frames, morva::kOpaque, 0, true);
        }
    }
}

void ActionAutoFade(int handle, ColorFade type, int frames) {
    if (Slot* slot = AnySlot(handle)) {
        StartColorFade(*slot, type, frames);
    }
}

void ActionAllAutoFade(ColorFade type, int frames) {
    for (Slot& slot : ActionData) {
        if (slot.IsActive()) {
            StartColorFade(slot, type, frames);
        }
    }
}

void ActionSetAutoMove(int handle, float dx, float dy, int count) {
    if (Slot* slot = AnySlot(handle)) {
        slot->autoMoveVector = {dx, dy};
        // A negative count moves the slot without end, and 0 lets the next tick end the motion
        // without a step.
        slot->autoMoveCount = count;
        slot->autoMove = true;
    }
}

void ActionAddAutoMoveVector(int handle, float dx, float dy) {
    if (Slot* slot = AnySlot(handle)) {
        // Changes the movement per tick, not the position, and does not start a motion that is
        // off.
        slot->autoMoveVector += {dx, dy};
    }
}

void ActionSetAutoBezier(int handle, ActionVector p0, ActionVector p1, ActionVector p2, int ticks, int fadeTicks) {
    if (Slot* slot = AnySlot(handle)) {
        // The points are copied into the slot, so the curve does not follow later changes to its
        // position.
        slot->bezierPoint = {p0, p1, p2};
        slot->bezierCount = 0;
        slot->bezierTicks = ticks;
        slot->bezierFadeTicks = fadeTicks;
        slot->autoBezier = true;
    }
}

void ActionSetAutoBezier(int handle, ActionVector p1, ActionVector p2, int ticks, int fadeTicks) {
    if (const Slot* slot = AnySlot(handle)) {
        // The curve begins where the slot is at the time of the call.
        ActionSetAutoBezier(handle, {slot->pos.x, slot->pos.y}, p1, p2, ticks, fadeTicks);
    }
}

void ActionSetAutoBezier(int handle, ActionVector p2, int ticks, int fadeTicks) {
    // With the control point on the end point the path is a straight line that slows down towards
    // its end: halfway through the ticks, three quarters of the way are done.
    ActionSetAutoBezier(handle, p2, p2, ticks, fadeTicks);
}

void ActionAutoCount(int handle, int frames, int target, CountMode mode, int delay) {
    if (Slot* slot = ActiveSlot(handle, UseType::ObjectString)) {
        slot->countMode = mode;
        slot->countDelay = delay;
        slot->countTarget = target;
        // The count starts at 1 and not 0, and the first printed number is already one step
        // further. Nothing is printed while the delay runs.
        slot->countNow = 1;
        slot->countStep = static_cast<float>(target) / static_cast<float>(AtLeastOne(frames));
    }
}
