// What the files of the slot engine ask of each other.
#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "Classes/Action/action.h"
#include "Classes/Action/action/ActionData.h"
#include "Classes/Action/action_group.h"
#include "Classes/Action/utils.h"

namespace slots {

using Slot = tagActionData;

// The place of a call, taken by a default argument. std::source_location would give the function's whole signature.
struct Caller {
    explicit Caller(const char* inFile = __builtin_FILE(), const char* inOperation = __builtin_FUNCTION(),
                    int atLine = __builtin_LINE())
        : file(inFile), operation(inOperation), line(atLine) {}

    const char* file;
    const char* operation;
    int line;
};

inline constexpr int kFullTurn = 360;
// Lengths that differ by less are equal.
inline constexpr float kEpsilon = 1e-15F;

// Drops the fraction. What no int holds becomes the nearest one, and not-a-number 0.
[[nodiscard]] inline int WholePart(float value) {
    constexpr float kLimit = -static_cast<float>(std::numeric_limits<int>::min());
    if (std::abs(value) < kLimit) {
        return static_cast<int>(value);
    }
    return std::isnan(value) ? 0 : value > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

// Checks.cpp. Each reports in the name of the calling operation and then gives nothing.

inline constexpr const char* kOutOfRange = "action handle=%d out of range";
inline constexpr const char* kNotUsed = "action handle not used";
inline constexpr const char* kOverPosPointer = "action over handle ( ActionSetPosPointer )";
inline constexpr const char* kOverBlockData = "action over handle ( ActionGetBlockData )";

// The texts may take the handle as their one argument.
[[nodiscard]] Slot* AnySlot(int handle, const char* outOfRange = kOutOfRange, const Caller& caller = Caller());
[[nodiscard]] Slot* ActiveSlot(int handle, const char* outOfRange = kOutOfRange, const Caller& caller = Caller());
[[nodiscard]] Slot* ActiveSlot(int handle, UseType kind, const Caller& caller = Caller());
// Reserved or active.
[[nodiscard]] Slot* UsedSlot(int handle, const char* isFree = kNotUsed, const Caller& caller = Caller());

// An action of a group, known to exist.
struct Source {
    const ActionGroupClass* group = nullptr;
    std::shared_ptr<const GroupContent> content;
    int actionNo = 0;

    [[nodiscard]] const std::shared_ptr<const ActionRecord>& Action() const { return content->actions[actionNo]; }
};

[[nodiscard]] bool CheckLoaded(const ActionGroupClass* group, const Caller& caller = Caller());
[[nodiscard]] std::optional<Source> FindSource(const ActionGroupClass* group, int actionNo,
                                               const Caller& caller = Caller());
[[nodiscard]] std::optional<Source> FindSource(const ActionGroupClass* group, std::string_view name,
                                               const Caller& caller = Caller());
// In the slot's own group.
[[nodiscard]] std::optional<Source> FindSource(const Slot& slot, int actionNo, const Caller& caller = Caller());
// An absent name is not reported.
[[nodiscard]] std::optional<Source> FindSourceQuietly(const ActionGroupClass* group, std::string_view name,
                                                      const Caller& caller = Caller());
void ReportMissingPicture(const Slot& slot, int number, Caller caller);

// The picture so many after the current step's. Inline, like ImageOf, because every draw asks.
[[nodiscard]] inline const ActionPicture* FindPicture(const Slot& slot, int offset, Caller caller = Caller()) {
    if (!slot.action) {
        return nullptr;
    }
    const int number = slot.stepEntry.picture + offset;
    if (number >= std::ssize(slot.action->pictures)) [[unlikely]] {
        ReportMissingPicture(slot, number, caller);
        return nullptr;
    }
    return &slot.action->pictures[number];
}

// This one reports nothing.
[[nodiscard]] inline const ActionImage* ImageOf(const Slot& slot, int image) {
    return image < std::ssize(slot.content->images) ? &slot.content->images[image] : nullptr;
}

// Table.cpp

[[nodiscard]] int HandleOf(const Slot& slot);
void Release(Slot& slot);

// Nodes.cpp

// Creates, hidden, what the slot lacks for its sprite count, its shadow and its light.
void ProvideSprites(Slot& slot);
// From that index on.
void Hide(const Sprites& sprites, int first = 0);
void HideSprites(Slot& slot, int first = 0);
void RemoveSprites(Slot& slot);
// Hides or removes whatever the slot shows.
void WithdrawNodes(Slot& slot);
// Adds the node to the slot's viewport or layer.
void Attach(const Slot& slot, const std::shared_ptr<morva::Node>& node, int order);
// Puts the slot's nodes above all others of its priority.
void Restack(Slot& slot);

// Activation.cpp

struct Activation {
    UseType kind = UseType::Image;
    float x = 0;
    float y = 0;
    Source source;  // without content for a model
    bool face = false;
    int priority = 0;
    EndType endType = EndType::Hold;
    float rate = 1;
};

// Runs the first step. An image slot becomes active; for the other kinds the caller makes the nodes and sets the state
// of a slot that is still reserved.
void Activate(Slot& slot, const Activation& activation);
// Plays the action from its start.
void SwitchAction(Slot& slot, Source source);

// Steps.cpp

void Advance(Slot& slot);
void RunStepTimer(Slot& slot);

// Motions.cpp

// May free the slot.
void RunMotions(Slot& slot);

// Drawing.cpp

void Draw(Slot& slot);
[[nodiscard]] morva::BlendMode EngineBlend(ActionBlend mode);
[[nodiscard]] morva::Color3B Tint(const Slot& slot, float bright);
// In the engine's coordinates, with the shakes that the slot takes part in.
[[nodiscard]] morva::Vec2 EnginePosition(const Slot& slot, ActionVector position);
// Draws the sprites of that index with the picture so many after the step's. A font may name the image apart from the
// picture. Gives the image that the main sprite shows.
const ActionImage* DrawSprites(Slot& slot, int index, int picture, ActionVector position,
                               std::optional<int> image = {});

// Text.cpp, TextLayout.cpp and Models.cpp

// The character whose glyph, in a number font, stands between groups of digits.
inline constexpr char kSeparator = 'a';

void ActivateText(Slot& slot, const Activation& activation, int wordWidth, TextAlign align, std::string_view text);
[[nodiscard]] int CountGlyphs(const Slot& slot);
void DrawGlyphs(Slot& slot);
void DrawModel(Slot& slot);

}  // namespace slots
