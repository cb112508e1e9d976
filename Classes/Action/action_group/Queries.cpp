// What the fish paths and the texts ask of a group.
#include <algorithm>

#include "Classes/Action/action_group.h"
#include "Classes/Action/utils.h"

namespace {

// A later command overrules an earlier one of its code.
const StepCommand* LastCommand(const ActionStep* step, StepCode code) {
    // A null step gives null, so callers can pass the result of CheckedStep() straight in.
    const StepCommand* last = nullptr;
    if (step != nullptr) {
        for (const StepCommand& command : step->commands) {
            // The loop runs on after a match, which is how the last one wins.
            last = command.code == code ? &command : last;
        }
    }
    return last;
}

}  // namespace

std::optional<int> GroupContent::FindAction(std::string_view name) const {
    // With duplicate names the first action wins; the iterator distance is its index.
    const auto found = std::ranges::find_if(actions, [&](const auto& action) { return action->name == name; });
    return found != actions.end() ? std::optional<int>(found - actions.begin()) : std::nullopt;
}

// Valid numbers run from 0 to the count less one. Others are reported under the name of the
// calling query and give null, which each caller turns into its own fallback.
const ActionRecord* ActionGroupClass::CheckedAction(int action, const char* operation) const {
    if (action < 0 || action >= GetActionCount()) {
        UtilsAssert(__FILE__, operation, __LINE__, "Out of Action (%d<%d)", action, GetActionCount());
        return nullptr;
    }
    return m_content->actions[action].get();
}

const ActionStep* ActionGroupClass::CheckedStep(int action, int step, const char* operation) const {
    const ActionRecord* record = CheckedAction(action, operation);
    // CheckedAction() has already reported the bad action, so there is no second report.
    if (record == nullptr) {
        return nullptr;
    }
    const int count = static_cast<int>(record->steps.size());
    if (step < 0 || step >= count) {
        UtilsAssert(__FILE__, operation, __LINE__, "Out of slStep (%d<%d)", step, count);
        return nullptr;
    }
    return &record->steps[step];
}

int ActionGroupClass::GetStepCount(int action) const {
    const ActionRecord* record = CheckedAction(action, __func__);
    return record != nullptr ? static_cast<int>(record->steps.size()) : 0;
}

void ActionGroupClass::vGetActionBaseXY(int action, float& x, float& y) const {
    // For a bad action, x and y keep the values the caller gave them.
    if (const ActionRecord* record = CheckedAction(action, __func__)) {
        x = record->baseX;
        y = record->baseY;
    }
}

void ActionGroupClass::bGetMovingData(int action, int step, int& dx, int& dy, int& angle, bool& flag, int& scaleX,
                                      int& scaleY, int& ticks) const {
    const ActionStep* found = CheckedStep(action, step, __func__);
    if (found == nullptr) {
        return;
    }
    const StepCommand* turn = LastCommand(found, StepCode::Angle);
    // The angle falls back to 0 without a command, whereas the scales below keep the caller's
    // values. Callers must therefore fill in both scales beforehand.
    angle = turn != nullptr ? turn->a1 : 0;
    if (const StepCommand* scale = LastCommand(found, StepCode::Scale)) {
        // Keeps the low 16 bits as a signed number: 65535 comes out as -1.
        scaleX = static_cast<std::int16_t>(scale->a1);
        scaleY = static_cast<std::int16_t>(scale->a2);
    }
    dx = found->entry.dx;
    dy = found->entry.dy;
    flag = found->entry.mirrorX;
    ticks = found->entry.ticks;
}

int ActionGroupClass::iGetActionRepeatTime(int action, int step) const {
    const StepCommand* mark = LastCommand(CheckedStep(action, step, __func__), StepCode::LoopMark);
    if (mark == nullptr) {
        return 0;
    }
    // A stored 0 becomes -1, because 0 is already the answer for a step without a mark. A stored 3
    // stays 3.
    return mark->a1 == 0 ? -1 : mark->a1;
}

int ActionGroupClass::iGetActionJumpAction(int action, int step) const {
    const StepCommand* jump = LastCommand(CheckedStep(action, step, __func__), StepCode::Jump);
    // The stored number counts from one: 5 means action 4. A stored 0 gives -1, the same as no
    // jump.
    return jump != nullptr ? jump->a4 - 1 : -1;
}

void ActionGroupClass::vGetVectorXY(int action, int step, int& dx, int& dy) const {
    if (const ActionStep* found = CheckedStep(action, step, __func__)) {
        dx = found->entry.dx;
        dy = found->entry.dy;
    }
}

int ActionGroupClass::GetPictureIndex(int action, int step, int& ticks) const {
    constexpr std::size_t kCommandsSearched = 10;
    const ActionStep* found = CheckedStep(action, step, __func__);
    // A step with ten or more commands is answered like a missing one: 0, with ticks left
    // untouched. Nine commands still pass.
    if (found == nullptr || found->commands.size() >= kCommandsSearched) {
        return 0;
    }
    ticks = found->entry.ticks;
    return found->entry.picture;
}

// Turns a byte pair into a glyph index within its kind. A pair outside the Big5 ranges yields the
// lead byte itself as SingleByte, so the caller must look at kind before it uses the index.
int Big5Code(std::uint8_t lead, std::uint8_t trail, GlyphKind& kind) {
    constexpr int kFirstLead = 0x81;
    constexpr int kFirstSymbolLead = 0xA1;
    constexpr int kFirstCharacterLead = 0xA4;
    constexpr int kFirstLowTrail = 0x40;
    constexpr int kLastLowTrail = 0x7E;
    constexpr int kFirstHighTrail = 0xA1;
    constexpr int kLastByte = 0xFE;
    constexpr int kLowTrails = kLastLowTrail - kFirstLowTrail + 1;
    // 63 low trails and 94 high trails make 157 glyphs for one lead byte.
    constexpr int kGlyphsPerLead = kLowTrails + kLastByte - kFirstHighTrail + 1;

    // Trail bytes between 0x7E and 0xA1 belong to neither range.
    const bool low = trail >= kFirstLowTrail && trail <= kLastLowTrail;
    const bool high = trail >= kFirstHighTrail && trail <= kLastByte;
    if (lead < kFirstLead || lead > kLastByte || !(low || high)) {
        kind = GlyphKind::SingleByte;
        return lead;
    }
    kind = lead >= kFirstCharacterLead ? GlyphKind::Character : GlyphKind::Symbol;
    // Symbols and characters are numbered apart, each from its own first lead byte.
    const int row = lead - (kind == GlyphKind::Character ? kFirstCharacterLead : kFirstSymbolLead);
    // High trails follow directly on the low ones: 0x7E gives column 62 and 0xA1 gives 63. The
    // pair 0xA5 0xA1 is row 1, so its index is 157 + 63 = 220.
    return row * kGlyphsPerLead + (low ? trail - kFirstLowTrail : trail - kFirstHighTrail + kLowTrails);
}
