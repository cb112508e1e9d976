// Starting and changing text slots.
#include "Classes/Action/FormattedText.h"
#include "Classes/Action/action/Slots.h"
#include "platform/engine/Label.h"

using namespace slots;

namespace {

// Puts formatted text into slots and changes it later. Object string, ASCII and Big5 starts go
// through StartGlyphs to ActivateText, which gives the slot one sprite per glyph; char map starts
// go to StartCharMap, which gives it a label instead. A handle without a slot, or a lookup without
// a source, makes a start do nothing. ActionPrintf and ActionSetAlign work on what a start left
// behind and tell the two kinds apart by whether the slot has a label. SetText cuts what it stores
// to kLongestText bytes.
constexpr std::size_t kLongestText = 128;
// More sprites than this are not given to one text; GlyphsThatFit reports the excess and the
// glyphs beyond it stay undrawn.
constexpr int kMostGlyphs = 32;

// The arguments that every text activation has besides its position and action.
struct TextLook {
    int wordWidth = 0;
    TextAlign align = TextAlign::Left;
    const char* text = nullptr;
};

struct CharMap {
    int itemWidth = 0;
    int itemHeight = 0;
    int startChar = 0;
};

bool IsDigit(char character) {
    return character >= '0' && character <= '9';
}

// Copies the text into the slot, so the caller's buffer may go away afterwards. The cut counts
// bytes, not characters, and a Big5 character takes two of them.
void SetText(Slot& slot, int wordWidth, TextAlign align, std::string_view text) {
    slot.wordWidth = static_cast<std::uint16_t>(wordWidth);
    slot.align = align;
    slot.text = text.substr(0, kLongestText);
}

// Counting from the right, it stops for good at a group of three that no digit precedes.
void InsertSeparators(std::string& text) {
    constexpr int kDigitsPerGroup = 3;
    int digits = 0;
    // Index 0 is never visited, because each group looks at the character before it. In "1234567"
    // the third digit from the right is the 5 at index 4, so a separator goes in before it; the
    // next group ends at the 2 at index 1 and gets another. After an insertion index stands on the
    // separator, and the next round moves on to its left. Text that has reached kLongestText gets
    // no more.
    for (std::size_t index = text.size(); index-- > 1 && text.size() < kLongestText;) {
        if (IsDigit(text[index]) && ++digits == kDigitsPerGroup) {
            if (!IsDigit(text[index - 1])) {
                return;
            }
            text.insert(index, 1, kSeparator);
            digits = 0;
        }
    }
}

// Needs the slot's text and use type to be set, since CountGlyphs works from both.
int GlyphsThatFit(const Slot& slot) {
    const int count = CountGlyphs(slot);
    if (count > kMostGlyphs) {
        REPORT_FAULT();
        return kMostGlyphs;
    }
    return count;
}

// The count must be stored before the two calls after it, which are handed nothing but the slot.
// Callers pass a count that GlyphsThatFit has already capped.
void UseSprites(Slot& slot, int count) {
    HideSprites(slot);
    slot.spriteCount = count;
    ProvideSprites(slot);
    Restack(slot);
}

// The slot must have a label. An alignment that is neither Left nor Right is shown centred.
void AlignLabel(const Slot& slot) {
    using enum morva::TextAlignment;
    slot.label->setHorizontalAlignment(slot.align == TextAlign::Left    ? Left
                                       : slot.align == TextAlign::Right ? Right
                                                                        : Center);
}

// Takes the activation by value so that the source found can be filled in here, after the check
// that there is one.
void StartGlyphs(Slot* slot, const std::optional<Source>& source, Activation activation, const TextLook& look) {
    if (slot != nullptr && source) {
        activation.source = *source;
        ActivateText(*slot, activation, look.wordWidth, look.align, look.text);
    }
}

void StartBig5(Slot* slot, const std::optional<Source>& source, const Activation& activation, TextAlign align,
               const char* text) {
    // The glyph width of the font's group serves as word width. The arguments are built before
    // StartGlyphs checks the source, so the group may be read only if there is one; the 0 is never
    // used.
    StartGlyphs(slot, source, activation, {source ? source->group->GetGlyphWidth() : 0, align, text});
}

// Null if the action has no pictures or if its first picture names an image beyond the group's
// list.
std::shared_ptr<morva::Texture> FirstTexture(const Source& source) {
    const std::vector<ActionPicture>& pictures = source.Action()->pictures;
    const std::vector<ActionImage>& images = source.content->images;
    return !pictures.empty() && pictures.front().image < images.size() ? images[pictures.front().image].texture
                                                                       : nullptr;
}

void StartCharMap(Slot* slot, const std::optional<Source>& source, Activation activation, const TextLook& look,
                  const CharMap& map) {
    if (slot == nullptr || !source) {
        return;
    }
    // Looked up before Activate, so that a source without a texture is reported while the slot is
    // still untouched.
    const std::shared_ptr<morva::Texture> texture = FirstTexture(*source);
    if (!texture) {
        REPORT_FAULT("[Error] cannot use %s as a char map: it has no texture", source->Action()->name.c_str());
        return;
    }
    activation.source = *source;
    Activate(*slot, activation);
    SetText(*slot, look.wordWidth, look.align, look.text);
    // A slot that is still active after Activate keeps its present label, so the texture, item
    // size and start character count only when a label is made. The string and alignment below are
    // set in both cases.
    if (!slot->IsActive()) {
        slot->label = morva::CharMapLabel::create(texture, map.itemWidth, map.itemHeight, map.startChar);
        Attach(*slot, slot->label, slot->priority);
        slot->state = ActionState::Active;
    }
    slot->label->setString(slot->text);
    AlignLabel(*slot);
}

}  // namespace

void slots::ActivateText(Slot& slot, const Activation& activation, int wordWidth, TextAlign align,
                         std::string_view text) {
    // First, because a child that the first step spawns copies the text.
    SetText(slot, wordWidth, align, text);
    Activate(slot, activation);
    // Counting waits until after Activate because the use type comes with the activation. A slot
    // that is still active here keeps the sprites it has.
    if (!slot.IsActive()) {
        slot.state = ActionState::Active;
        UseSprites(slot, GlyphsThatFit(slot));
    }
}

void ActionObjstrActive(int handle, float x, float y, int wordWidth, const ActionGroupClass* group, int actionNo,
                        bool face, int priority, EndType endType, float rate, TextAlign align, const char* format,
                        ...) {
    // The look passed on holds only a pointer into this local text, which is enough because
    // SetText copies it before the call returns.
    FORMAT_TEXT();
    StartGlyphs(UsedSlot(handle), FindSource(group, actionNo),
                {UseType::ObjectString, x, y, {}, face, priority, endType, rate}, {wordWidth, align, text.CStr()});
}

void ActionObjstrActive(int handle, float x, float y, int wordWidth, const ActionGroupClass* group,
                        std::string_view name, bool face, int priority, EndType endType, float rate, TextAlign align,
                        const char* format, ...) {
    FORMAT_TEXT();
    StartGlyphs(UsedSlot(handle), FindSource(group, name),
                {UseType::ObjectString, x, y, {}, face, priority, endType, rate}, {wordWidth, align, text.CStr()});
}

void ActionASCIIActive(int handle, float x, float y, int wordWidth, const ActionGroupClass* group, int actionNo,
                       bool face, int priority, EndType endType, float rate, TextAlign align, const char* format, ...) {
    FORMAT_TEXT();
    StartGlyphs(UsedSlot(handle), FindSource(group, actionNo),
                {UseType::Ascii, x, y, {}, face, priority, endType, rate}, {wordWidth, align, text.CStr()});
}

void ActionASCIIActive(int handle, float x, float y, int wordWidth, const ActionGroupClass* group,
                       std::string_view name, bool face, int priority, EndType endType, float rate, TextAlign align,
                       const char* format, ...) {
    FORMAT_TEXT();
    StartGlyphs(UsedSlot(handle), FindSource(group, name), {UseType::Ascii, x, y, {}, face, priority, endType, rate},
                {wordWidth, align, text.CStr()});
}

// Has no word width or face parameter: the width comes from the group's glyph width and face is
// passed as false.
void ActionChineseActive(int handle, float x, float y, const ActionGroupClass* group, int actionNo, int priority,
                         EndType endType, float rate, TextAlign align, const char* format, ...) {
    FORMAT_TEXT();
    StartBig5(UsedSlot(handle), FindSource(group, actionNo), {UseType::Big5, x, y, {}, false, priority, endType, rate},
              align, text.CStr());
}

void ActionChineseActive(int handle, float x, float y, const ActionGroupClass* group, std::string_view name,
                         int priority, EndType endType, float rate, TextAlign align, const char* format, ...) {
    FORMAT_TEXT();
    StartBig5(UsedSlot(handle), FindSourceQuietly(group, name),
              {UseType::Big5, x, y, {}, false, priority, endType, rate}, align, text.CStr());
}

void ActionCharMapActive(int handle, float x, float y, int wordWidth, int itemWidth, int itemHeight, int startChar,
                         const ActionGroupClass* group, int actionNo, bool face, int priority, EndType endType,
                         float rate, TextAlign align, const char* format, ...) {
    FORMAT_TEXT();
    StartCharMap(UsedSlot(handle), FindSource(group, actionNo),
                 {UseType::CharMap, x, y, {}, face, priority, endType, rate}, {wordWidth, align, text.CStr()},
                 {itemWidth, itemHeight, startChar});
}

void ActionCharMapActive(int handle, float x, float y, int wordWidth, int itemWidth, int itemHeight, int startChar,
                         const ActionGroupClass* group, std::string_view name, bool face, int priority, EndType endType,
                         float rate, TextAlign align, const char* format, ...) {
    FORMAT_TEXT();
    StartCharMap(UsedSlot(handle), FindSource(group, name), {UseType::CharMap, x, y, {}, face, priority, endType, rate},
                 {wordWidth, align, text.CStr()}, {itemWidth, itemHeight, startChar});
}

void ActionPrintf(int handle, const char* format, ...) {
    // Checked before formatting, so a handle without an active slot costs no formatting work.
    Slot* slot = ActiveSlot(handle);
    if (slot == nullptr) {
        return;
    }
    FORMAT_TEXT();
    SetText(*slot, slot->wordWidth, slot->align, text.CStr());
    // Must come before the count below, because the separators are part of the text that
    // CountGlyphs goes through.
    if (slot->moneySymbolFlag) {
        InsertSeparators(slot->text);
    }
    if (slot->label) {
        slot->label->setString(slot->text);
    } else if (slot->IsGlyphText()) {
        // Changing "100" to "250" keeps three glyphs and so the same sprites; DrawGlyphs reads the
        // stored text anew each time it runs. Only another count needs other sprites, which are
        // then drawn at once.
        if (const int count = GlyphsThatFit(*slot); count != slot->spriteCount) {
            UseSprites(*slot, count);
            Draw(*slot);
        }
    }
}

// A label is realigned at once. Sprite text follows when it is next laid out, since DrawGlyphs
// reads the slot's alignment each time.
void ActionSetAlign(int handle, TextAlign align) {
    if (Slot* slot = AnySlot(handle)) {
        slot->align = align;
        if (slot->label) {
            AlignLabel(*slot);
        }
    }
}

// The caller shares ownership of the label. Null if the handle has no active char map slot.
std::shared_ptr<morva::CharMapLabel> ActionGetccLabel(int handle) {
    const Slot* slot = ActiveSlot(handle, UseType::CharMap);
    return slot != nullptr ? slot->label : nullptr;
}
