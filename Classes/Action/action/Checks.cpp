// Turns what callers and files name into slots, actions and pictures, and reports what does not exist.
#include "Classes/Action/action/Slots.h"

namespace slots {
namespace {

// Guards the entry to the layer's operations by resolving handles to slots, and groups with
// numbers or names to sources. The checks build on each other: the slot finders start from
// AnySlot, and the finders that take a group start from CheckLoaded. A failure is reported under
// the caller's file, operation and line and comes back as null or an empty optional, so callers
// must test the result.
template <typename... Arguments>
void Report(const Caller& caller, Arguments... arguments) {
    UtilsAssert(caller.file, caller.operation, caller.line, arguments...);
}

std::optional<Source> Checked(Source source, const Caller& caller) {
    // With 3 actions the numbers 0 to 2 pass. The content is tested first because the count is
    // read through it.
    if (!source.content || source.actionNo < 0 || source.actionNo >= std::ssize(source.content->actions)) {
        Report(caller);
        return std::nullopt;
    }
    return source;
}

}  // namespace

// Checks the range only, so a free slot is returned too.
Slot* AnySlot(int handle, const char* outOfRange, const Caller& caller) {
    if (handle < 0 || handle >= kActionSlotCount) {
        Report(caller, outOfRange, handle);
        return nullptr;
    }
    return &ActionData[handle];
}

// A Reserved slot fails here just as a free one does.
Slot* ActiveSlot(int handle, const char* outOfRange, const Caller& caller) {
    Slot* slot = AnySlot(handle, outOfRange, caller);
    if (slot != nullptr && !slot->IsActive()) {
        Report(caller);
        return nullptr;
    }
    return slot;
}

Slot* ActiveSlot(int handle, UseType kind, const Caller& caller) {
    Slot* slot = ActiveSlot(handle, kOutOfRange, caller);
    if (slot != nullptr && slot->useType != kind) {
        Report(caller);
        return nullptr;
    }
    return slot;
}

// Lets Reserved slots through, since a slot is still Reserved when it is first activated.
Slot* UsedSlot(int handle, const char* isFree, const Caller& caller) {
    Slot* slot = AnySlot(handle, kOutOfRange, caller);
    if (slot != nullptr && slot->state == ActionState::Free) {
        Report(caller, isFree, handle);
        return nullptr;
    }
    return slot;
}

bool CheckLoaded(const ActionGroupClass* group, const Caller& caller) {
    const bool loaded = group != nullptr && group->IsLoaded();
    if (!loaded) {
        Report(caller);
    }
    return loaded;
}

std::optional<Source> FindSource(const ActionGroupClass* group, int actionNo, const Caller& caller) {
    return CheckLoaded(group, caller) ? Checked({group, group->GetContent(), actionNo}, caller) : std::nullopt;
}

std::optional<Source> FindSource(const Slot& slot, int actionNo, const Caller& caller) {
    // The group pointer is only copied, never followed, because the group may be gone.
    return Checked({slot.group, slot.content, actionNo}, caller);
}

// Quiet only about an unknown name; a group that is null or not loaded is still reported.
std::optional<Source> FindSourceQuietly(const ActionGroupClass* group, std::string_view name, const Caller& caller) {
    const std::optional<int> actionNo = CheckLoaded(group, caller) ? group->FindAction(name) : std::nullopt;
    return actionNo ? FindSource(group, *actionNo, caller) : std::nullopt;
}

std::optional<Source> FindSource(const ActionGroupClass* group, std::string_view name, const Caller& caller) {
    // Checked first so that the report below can read the group's path, and so that an unloaded
    // group is not reported as a missing name.
    if (!CheckLoaded(group, caller)) {
        return std::nullopt;
    }
    std::optional<Source> source = FindSourceQuietly(group, name, caller);
    if (!source) {
        Report(caller, "(%s) action name ' %s ' not found", group->GetPath().c_str(), std::string(name).c_str());
    }
    return source;
}

void ReportMissingPicture(const Slot& slot, int number, Caller caller) {
    // The slot must have an action, as its picture count is read for the message.
    Report(caller, "ktaction_iProcess() %d over BasePicIndex:%d\n\nFile: %s\nActionName: %s\nActionNo: %d", number,
           static_cast<int>(slot.action->pictures.size()), slot.GroupName(), slot.ActionName(), slot.actionNo);
}

}  // namespace slots
