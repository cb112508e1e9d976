// Operations that read or set plain fields of a slot.
#include "Classes/Action/action/Slots.h"

using namespace slots;

namespace {

constexpr const char* kOverColor = "action over handle ( ActionSetColor )";

// These two pass over a slot that a check has refused.
template <typename Part, typename Field>
Field Get(const Slot* slot, Field Part::*field) {
    // A refused slot reads as the empty value of the field's type, such as 0, false or null.
    // Callers cannot tell that from a real 0.
    return slot != nullptr ? slot->*field : Field{};
}

template <typename Part, typename Field, typename Value>
void Set(Slot* slot, Field Part::*field, Value value) {
    if (slot != nullptr) {
        slot->*field = static_cast<Field>(value);
    }
}

void GetPoint(const Slot* slot, ActionVector Playback::*point, float& x, float& y) {
    x = Get(slot, point).x;
    y = Get(slot, point).y;
}

// An empty record for a slot that plays no action.
const ActionRecord& ActionOf(const Slot* slot) {
    static const ActionRecord kNone;
    // Release may leave the action set on a free slot, so the state is tested as well as the
    // pointer.
    return slot != nullptr && slot->IsActive() && slot->action ? *slot->action : kNone;
}

}  // namespace

// Place and size

void ActionSetXY(int handle, float x, float y) {
    Slot* slot = AnySlot(handle);
    if (slot == nullptr) {
        return;
    }
    if (!slot->IsActive()) {
        REPORT_FAULT("action handle: %d status: %d", handle, static_cast<int>(slot->state));
        return;
    }
    // The height stays. homePos moves along, since it is where ReachEnd puts a slot that has
    // goHome.
    slot->pos = {x, y, slot->pos.z};
    slot->homePos = {x, y};
}

void ActionMoveXY(int handle, float dx, float dy) {
    if (Slot* slot = ActiveSlot(handle)) {
        // homePos is not moved, so a slot with goHome loses this shift when its action ends.
        slot->pos += {dx, dy};
    }
}

void ActionGetXY(int handle, float& x, float& y) {
    GetPoint(ActiveSlot(handle), &Slot::pos, x, y);
}

void ActionGetOldXY(int handle, float& x, float& y) {
    GetPoint(ActiveSlot(handle), &Slot::oldPos, x, y);
}

float ActionGetZ(int handle) {
    return Get(AnySlot(handle, kOverBlockData), &Slot::pos).z;
}

void ActionSetZ(int handle, float z) {
    if (Slot* slot = AnySlot(handle, kOverBlockData)) {
        slot->pos.z = z;
    }
}

void ActionSetRate(int handle, float rate) {
    ActionSetRate(handle, rate, rate);
}

void ActionSetRate(int handle, float x, float y) {
    if (Slot* slot = ActiveSlot(handle)) {
        slot->rateX = x;
        slot->rateY = y;
    }
}

float ActionGetRate(int handle, RateKind which) {
    const Slot* slot = ActiveSlot(handle);
    if (slot == nullptr || (which != RateKind::StepX && which != RateKind::StepY)) {
        // A refused slot comes here as well and reads 0. Every kind but the two step kinds gives
        // rateX.
        return Get(slot, &Slot::rateX);
    }
    return which == RateKind::StepX ? slot->Scale().x : slot->Scale().y;
}

void ActionGetRate(int handle, float& x, float& y) {
    const Slot* slot = ActiveSlot(handle);
    x = Get(slot, &Slot::rateX);
    y = Get(slot, &Slot::rateY);
}

float ActionGetRateW(int handle) {
    return Get(AnySlot(handle), &Slot::rateX);
}

float ActionGetRateH(int handle) {
    return Get(AnySlot(handle), &Slot::rateY);
}

void ActionSetFace(int handle, bool face) {
    Slot* slot = ActiveSlot(handle);
    // Setting the same face has to stop here, because a second pass through the lines below would
    // turn the move and the angle back.
    if (slot == nullptr || slot->face == face) {
        return;
    }
    // In forward play Enter mirrored the current step for the old face, so the repetitions still
    // to come have to be turned round.
    if (!slot->reverse) {
        slot->stepMoveX = -slot->stepMoveX;
    }
    slot->face = face;
    // This matches the Angle command, which stores its operand unchanged for one face and 360
    // minus it for the other: 30 becomes 330, and 330 becomes 30 again.
    slot->baseDegree = static_cast<std::int16_t>(kFullTurn - slot->baseDegree);
}

bool ActionGetFace(int handle) {
    return Get(ActiveSlot(handle), &Slot::face);
}

void ActionSetRotate(int handle, float degrees) {
    Set(UsedSlot(handle, ""), &Slot::degree, degrees);
}

float ActionGetRotate(int handle) {
    return Get(ActiveSlot(handle), &Slot::degree);
}

float ActionGetDegree(int handle) {
    return Get(AnySlot(handle), &Slot::degree);
}

float ActionGetNowDegree(int handle, bool lessBase) {
    const Slot* slot = AnySlot(handle, "");
    // The difference is not brought into one turn: degree 10 with baseDegree 330 gives -320.
    return lessBase ? Get(slot, &Slot::degree) - Get(slot, &Slot::baseDegree) : Get(slot, &Slot::degree);
}

void ActionSetAlwayDegree(int handle, bool on, float degree) {
    if (Slot* slot = AnySlot(handle)) {
        slot->alwayDegreeFlag = on;
        slot->alwayDegree = degree;
    }
}

void ActionSetBoxRotate(int handle, bool on) {
    Set(ActiveSlot(handle), &Slot::boxRotate, on);
}

void ActionSetSysEnable(int handle, bool on) {
    Set(AnySlot(handle), &Slot::sysEnable, on);
}

void ActionSetQuakeFlag(int handle, bool on) {
    Set(AnySlot(handle), &Slot::quake, on);
}

void ActionSetUpdatePos(int handle, bool on) {
    Set(AnySlot(handle), &Slot::updatePos, on);
}

// Looks

void ActionSetShow(int handle, bool show) {
    Set(ActiveSlot(handle), &Slot::show, show);
}

bool ActionGetShow(int handle) {
    return Get(ActiveSlot(handle), &Slot::show);
}

int ActionGetPriority(int handle) {
    return Get(ActiveSlot(handle), &Slot::priority);
}

void ActionSetColor(int handle, float red, float green, float blue) {
    Set(AnySlot(handle, kOverColor), &Slot::color, ColorFactors{red, green, blue});
}

void ActionSetBright(int handle, float bright) {
    Set(AnySlot(handle, kOverPosPointer), &Slot::bright, bright);
}

float ActionGetBright(int handle) {
    return Get(AnySlot(handle, kOverPosPointer), &Slot::bright);
}

void ActionSetRectWidthHeight(int handle, int width, int height) {
    if (Slot* slot = AnySlot(handle)) {
        slot->rectWidth = width;
        slot->rectHeight = height;
    }
}

void ActionSetWordWidth(int handle, int wordWidth) {
    Set(AnySlot(handle), &Slot::wordWidth, wordWidth);
}

void ActionSetMoneySymbolFlag(int handle, bool on) {
    Set(AnySlot(handle), &Slot::moneySymbolFlag, on);
}

// Playback

void ActionSetSpeed(int handle, int ticks) {
    // Overwrites the ticks left in the current repetition; the next one counts from the step's own
    // ticks again.
    Set(AnySlot(handle), &Slot::stepTicks, ticks);
}

void ActionSetPlaySpeed(int handle, int ticks) {
    // StartRepetition adds this to the step's ticks, so the repetition under way keeps its length.
    // With 2, a step of 4 ticks lasts 6.
    Set(AnySlot(handle), &Slot::playSpeed, ticks);
}

void ActionSetGoHome(int handle, bool on) {
    Set(AnySlot(handle), &Slot::goHome, on);
}

bool ActionGetPlayEnd(int handle) {
    return Get(AnySlot(handle), &Slot::playEnd);
}

void ActionSetPlayEnd(int handle, bool ended) {
    // ReachEnd sets the flag at each end, in repeating actions too, and Advance does not clear it.
    // A caller that waits for the next end has to pass false first.
    Set(AnySlot(handle), &Slot::playEnd, ended);
}

void ActionSetDelay(int handle, int ticks) {
    Set(AnySlot(handle), &Slot::delay, ticks);
}

void ActionSetFreeCounter(int handle, int ticks) {
    Set(ActiveSlot(handle), &Slot::freeCounter, ticks);
}

// Factors for a step's dx and dy: dx 4 with x 0.5 moves 2 per repetition. Enter applies them, so
// they count from the next step on.
void ActionSetMovingVector(int handle, float x, float y) {
    if (Slot* slot = AnySlot(handle)) {
        slot->movingVectorX = x;
        slot->movingVectorY = y;
    }
}

void ActionSetMoveRate(int handle, bool on) {
    // Move reads the flag at each repetition, so a change takes effect inside a step. With
    // posPointer set, it also keeps step moves out of the slot's own pos.
    Set(AnySlot(handle), &Slot::moveRate, on);
}

void ActionSetRotateVector(int handle, bool on) {
    Set(AnySlot(handle), &Slot::rotateVector, on);
}

void ActionSetPosPointer(int handle, ActionVector* position) {
    // The slot keeps the bare pointer and Move writes through it, so the vector must outlive that
    // use. Passing null ends it.
    Set(AnySlot(handle, kOverPosPointer), &Slot::posPointer, position);
}

void ActionSetCallObjBaseFlag(int handle, bool on) {
    Set(AnySlot(handle), &Slot::callObjBaseFlag, on);
}

int ActionGetNowStep(int handle) {
    // Once a LoopBack command has gone back, this is one less than the marked step until the next
    // Advance, although the step with the command is still playing.
    return Get(ActiveSlot(handle), &Slot::nowStep);
}

int ActionGetNowBasePic(int handle) {
    return Get(AnySlot(handle, kOverBlockData), &Slot::basePicIndex);
}

// The playing action

int ActionGetNo(int handle) {
    return Get(ActiveSlot(handle), &Slot::actionNo);
}

const ActionGroupClass* ActionGetGroup(int handle) {
    return Get(ActiveSlot(handle, kOverPosPointer), &Slot::group);
}

int ActionGetType(int handle) {
    return static_cast<int>(ActionOf(ActiveSlot(handle)).flags);
}

// The view points into the action's record and is good only while that record lives.
std::string_view ActionGetActionName(int handle) {
    return ActionOf(ActiveSlot(handle)).name;
}

void ActionGetBaseXY(int handle, float& x, float& y) {
    const ActionRecord& action = ActionOf(ActiveSlot(handle));
    x = action.baseX;
    y = action.baseY;
}

int ActionGetTotalStep(int handle) {
    // A free or reserved slot passes the handle check but gives 0, even if it still holds an
    // action.
    return static_cast<int>(ActionOf(AnySlot(handle, kOverBlockData)).steps.size());
}

int ActionGetTotalPicture(int handle) {
    return static_cast<int>(ActionOf(AnySlot(handle, kOverBlockData)).pictures.size());
}

const ActionPicture* ActionGetPicture(int handle) {
    const Slot* slot = ActiveSlot(handle);
    // The number counts from the step's picture: 3 with basePicIndex 2 gives 5. One past the last
    // picture is reported and gives null.
    return slot != nullptr ? FindPicture(*slot, slot->basePicIndex) : nullptr;
}

const ActionImage* ActionGetImage(int handle) {
    const ActionPicture* picture = ActionGetPicture(handle);
    // The handle is known to be in range here, because ActionGetPicture gives a picture only after
    // its own check. An image number past the end gives null without a report.
    return picture != nullptr ? ImageOf(ActionData[handle], picture->image) : nullptr;
}

// Kept for callers

void ActionSetSoundName(int handle, std::string_view name) {
    constexpr std::size_t kLongestName = 20;
    if (Slot* slot = ActiveSlot(handle)) {
        if (name.size() > kLongestName) {
            REPORT_FAULT();
        }
        // A longer name is reported yet still stored, cut to its first 20 characters.
        slot->soundName = name.substr(0, kLongestName);
    }
}

std::string_view ActionGetSoundName(int handle) {
    const Slot* slot = ActiveSlot(handle);
    // The view points into the slot, so it does not outlast the next ActionSetSoundName or the
    // clearing of the slot.
    return slot != nullptr ? std::string_view(slot->soundName) : std::string_view();
}

int ActionGetWindIndex(int handle) {
    return Get(ActiveSlot(handle), &Slot::windIndex);
}

void ActionSetWindRate(int handle, float rate) {
    Set(ActiveSlot(handle), &Slot::windRate, rate);
}

// Automatic motions

SizeKind ActionGetSizeKind(int handle) {
    return Get(AnySlot(handle), &Slot::sizeKind);
}

FadeMode ActionGetFadeMode(int handle) {
    return Get(AnySlot(handle), &Slot::fadeMode);
}

int ActionGetAutoMoveCnt(int handle) {
    return Get(AnySlot(handle), &Slot::autoMoveCount);
}

bool ActionGetAutoRotate(int handle) {
    return Get(AnySlot(handle), &Slot::autoRotateType) != enumRotateType::Set;
}

void ActionSetAutoMove(int handle, bool on) {
    Set(AnySlot(handle), &Slot::autoMove, on);
}

void ActionSetAutoBezier(int handle, bool on) {
    Set(AnySlot(handle), &Slot::autoBezier, on);
}

void ActionSetAutoMoveVector(int handle, float dx, float dy) {
    Set(AnySlot(handle), &Slot::autoMoveVector, ActionVector{dx, dy});
}
