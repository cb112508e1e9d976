// The step interpreter.
#include <algorithm>

#include "Classes/Action/action/Slots.h"

namespace slots {
namespace {

// A child with this priority operand has its parent's priority.
constexpr int kParentPriority = 32000;
// The opacity and the colour commands count in these parts of 1.
constexpr int kFactorUnit = 128;

// Keeps the low 16 bits: 40000 becomes -25536.
std::int16_t Wrapped(int value) {
    return static_cast<std::int16_t>(value);
}

// Runs once per repetition. With the height flag the vertical part also goes into the slot's z,
// while the vector behind posPointer gets it in z alone, negated and without the rate.
void Move(Slot& slot) {
    const bool height = (slot.action->flags & ActionRecord::kHeightFlag) != 0;
    const float x = slot.moveRate ? slot.stepMoveX * slot.rateX : slot.stepMoveX;
    const float y = slot.moveRate ? slot.stepMoveY * slot.rateY : slot.stepMoveY;
    if (slot.posPointer != nullptr) {
        *slot.posPointer += height ? ActionVector{x, 0, -slot.stepMoveY} : ActionVector{x, y, 0};
    }
    // With moveRate on, the vector behind posPointer moves instead of the slot; with it off, both
    // move.
    if (slot.posPointer == nullptr || !slot.moveRate) {
        slot.pos += {x, y, height ? y : 0};
    }
}

void StartRepetition(Slot& slot) {
    slot.stepTicks = Wrapped(slot.playSpeed + slot.stepEntry.ticks);
    Move(slot);
}

// Works out the move of one repetition, which Move then adds each time: dx 5 mirrored by face,
// with movingVectorX 2, gives -10. Reverse play flips the sign last, after the turn by the slot's
// angle.
void Enter(Slot& slot, const StepEntry& entry) {
    ActionVector move{static_cast<float>(slot.face ? -entry.dx : entry.dx) * slot.movingVectorX,
                      entry.dy * slot.movingVectorY};
    if (slot.rotateVector && (entry.dx != 0 || entry.dy != 0)) {
        move = VRotate2D(slot.degree, move);
    }
    slot.stepMoveX = slot.reverse ? -move.x : move.x;
    slot.stepMoveY = slot.reverse ? -move.y : move.y;
    slot.stepEntry = entry;
    slot.stepRepeat = entry.repeat;
    StartRepetition(slot);
}

// False when the pool is full.
bool SpawnChild(const Slot& parent, const StepCommand& command) {
    // The child's action number sits above the low 8 bits and counts from 1: 0x300 gives 3, hence
    // index 2 in the parent's group.
    const std::optional<Source> source = FindSource(parent, (command.a1 >> 8) - 1);
    if (!source) {
        // A missing action says nothing about the pool, so later children of the step are still
        // tried.
        return true;
    }
    const int handle = ActionUse(ActionPool::Low);
    if (handle == kNoAction) {
        return false;
    }
    ActionVector offset{static_cast<float>(command.a3), static_cast<float>(command.a4)};
    if (parent.rotateVector) {
        offset =
            VRotate2D(parent.degree, {(parent.face ? -offset.x : offset.x) * parent.rateX, offset.y * parent.rateY});
    }
    // The priority is relative to the parent's: with a parent at 10, operand 32001 gives 11 and
    // 31999 gives 9.
    Activation activation{.x = parent.pos.x + offset.x,
                          .y = parent.pos.y + offset.y,
                          .source = *source,
                          .face = parent.face,
                          .priority = parent.priority + command.a2 - kParentPriority,
                          .endType = EndType::Free,
                          .rate = parent.rateX};
    Slot& child = ActionData[handle];
    if (parent.useType == UseType::ObjectString) {
        activation.kind = UseType::ObjectString;
        ActivateText(child, activation, parent.wordWidth, parent.align, parent.text);
    } else {
        Activate(child, activation);
    }
    // Activation has room for one rate only, so the height rate is copied afterwards, together
    // with the looks. Later changes to the parent do not reach the child.
    child.rateY = parent.rateY;
    child.bright = parent.bright;
    child.degree = parent.degree;
    child.alpha = parent.alpha;
    child.show = parent.show;
    if (parent.callObjBaseFlag) {
        child.basePicIndex = parent.basePicIndex;
    }
    return true;
}

// A count of 3 is stored as 4 and plays the marked steps four times: once, then three returns. The
// mark is met again on each round and must not restart a count that is still running.
void MarkLoop(Slot& slot, int count) {
    if (slot.loopCount <= 0) {
        slot.loopCount = count == 0 ? kEndlessLoop : Wrapped(count + 1);
        slot.loopStep = slot.nowStep;
    }
}

void LoopBack(Slot& slot) {
    if (slot.loopCount != kEndlessLoop) {
        if (slot.loopCount == 0) {
            return;
        }
        slot.loopCount = Wrapped(slot.loopCount - 1);
        if (slot.loopCount <= 0) {
            return;
        }
    }
    // One before the mark, because the next Advance adds 1 in forward play: a mark at step 2
    // stores 1. The present step still plays out first.
    slot.nowStep = Wrapped(slot.loopStep - 1);
}

float ColorFactor(int operand) {
    return std::min(static_cast<float>(operand) / kFactorUnit, 1.0F);
}

void RunCommands(Slot& slot, const ActionStep& step) {
    bool poolHasRoom = true;
    for (const StepCommand& command : step.commands) {
        switch (command.code) {
            case StepCode::LoopMark:
                MarkLoop(slot, command.a1);
                break;
            case StepCode::LoopBack:
                LoopBack(slot);
                break;
            case StepCode::Jump:
                // Only noted here; FinishStep acts on it when the step's time is up.
                slot.jumpAction = command.a4;
                break;
            case StepCode::Sound:
                if (g_options.playSound && slot.content->soundEnabled) {
                    g_options.playSound(command.a3);
                }
                break;
            case StepCode::Child:
                // Once the pool is full, the step's other children are skipped, which spares a
                // report from ActionUse for each.
                poolHasRoom = poolHasRoom && SpawnChild(slot, command);
                break;
            case StepCode::Opacity:
                // 64 gives 128, but 128 doubled would be 256, which a byte cannot hold, so it
                // takes kOpaque instead.
                slot.stepAlpha = (command.a1 & 0xFF) == kFactorUnit ? morva::kOpaque : command.a1 * 2;
                break;
            case StepCode::Scale:
                slot.stepRateX = Wrapped(command.a1);
                slot.stepRateY = Wrapped(command.a2);
                break;
            case StepCode::Angle:
                slot.baseDegree = Wrapped(slot.face ? command.a1 : kFullTurn - command.a1);
                break;
            case StepCode::Color:
                slot.color = {ColorFactor(command.a1), ColorFactor(command.a2), ColorFactor(command.a3)};
                break;
            default:
                break;
        }
        // The sound callback may have freed the slot.
        if (slot.state == ActionState::Free || !slot.action) {
            return;
        }
    }
    Enter(slot, step.entry);
}

// The slot has run off one end of its action. True when a step is to be played.
bool ReachEnd(Slot& slot, std::int16_t lastStep) {
    const std::int16_t stepShown = slot.reverse ? 0 : lastStep;
    slot.playEnd = true;
    if (slot.goHome) {
        slot.pos = {slot.homePos.x, slot.homePos.y, slot.pos.z};
    }
    switch (slot.endType) {
        case EndType::Hold:
        case EndType::HoldBackwards:
            slot.nowStep = stepShown;
            // The timer keeps running on a held step and reaches the end again each time; without
            // a move the slot stays put.
            slot.stepMoveX = 0;
            slot.stepMoveY = 0;
            slot.stepTicks = slot.action->steps[stepShown].entry.ticks;
            slot.stepRepeat = slot.action->steps[stepShown].entry.repeat;
            return false;
        case EndType::Free:
            Release(slot);
            return false;
        case EndType::Hide:
            slot.nowStep = stepShown;
            slot.show = false;
            return false;
        case EndType::PingPong:
            slot.reverse = !slot.reverse;
            [[fallthrough]];
        default:
            // A ping-pong plays its end step twice at each turn: 0 1 2, then 2 1 0, then 0 1 2.
            slot.nowStep = slot.reverse ? lastStep : 0;
            slot.loopCount = 0;
            return true;
    }
}

void FinishStep(Slot& slot) {
    // A running loop holds the jump back until its count is used up.
    if (slot.jumpAction == kNoJump || slot.loopCount != 0) {
        Advance(slot);
        return;
    }
    // A jump to the playing action repeats the step for ever.
    if (slot.jumpAction - 1 == slot.actionNo) {
        return;
    }
    if (const std::optional<Source> target = FindSource(slot, slot.jumpAction - 1)) {
        SwitchAction(slot, *target);
    } else {
        slot.jumpAction = kNoJump;
        Advance(slot);
    }
}

}  // namespace

void Advance(Slot& slot) {
    if (!slot.action) {
        return;
    }
    const std::int16_t lastStep = Wrapped(static_cast<int>(slot.action->steps.size()) - 1);
    const int next = slot.nowStep + (slot.reverse ? -1 : 1);
    // Callers may set any step, and swap the action under the slot.
    slot.nowStep = Wrapped(std::clamp<int>(next, 0, lastStep));
    if ((slot.reverse ? next < 0 : next > lastStep) && !ReachEnd(slot, lastStep)) {
        return;
    }
    // Angle, scale and opacity last for one step, so they are reset before its commands run. The
    // colour is not reset and carries over.
    slot.baseDegree = 0;
    slot.stepRateX = kStepScaleUnit;
    slot.stepRateY = kStepScaleUnit;
    slot.stepAlpha = morva::kOpaque;
    // The sound callback may clear or swap the slot's action while RunCommands walks the steps;
    // this copy keeps the record alive.
    const std::shared_ptr<const ActionRecord> playing = slot.action;
    RunCommands(slot, playing->steps[slot.nowStep]);
}

void RunStepTimer(Slot& slot) {
    if (!slot.play || !slot.action) {
        return;
    }
    slot.stepTicks = Wrapped(slot.stepTicks - 1);
    if (slot.stepTicks > 0) {
        return;
    }
    // With playSpeed 0, a step of 4 ticks and repeat 3 takes 12 calls and moves three times, the
    // first time in Enter.
    if (--slot.stepRepeat != 0) {
        StartRepetition(slot);
    } else {
        FinishStep(slot);
    }
}

}  // namespace slots
