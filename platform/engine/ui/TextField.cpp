/*
 * Edits a line of text at its end, for the one field that has the focus. Touches move the focus,
 * and the key listener of each field ignores input while another has it. Changes to the text or
 * the password mode go through refresh, which decides what the label shows, while m_text keeps the
 * real text.
 */
#include <algorithm>

#include "platform/engine/Director.h"
#include "platform/engine/ui/Widgets.h"

namespace morva::ui {
namespace {

constexpr Color3B kPlaceholderColor{140, 140, 140};
constexpr float kCaretWidth = 2;

// Shared by all fields, so at most one has the focus. As the pointer is weak, a field that is
// destroyed loses it without further steps.
std::weak_ptr<const Node> g_focused;

// In UTF-8 the later bytes of a character have the form 10xxxxxx. For the bytes C3 A9 of one
// accented letter, C3 masks to C0 and is a start, while A9 masks to 80 and is not.
bool startsCharacter(unsigned char byte) {
    constexpr unsigned kContinuationMask = 0xC0;
    constexpr unsigned kContinuation = 0x80;
    return (byte & kContinuationMask) != kContinuation;
}

}  // namespace

TextField::TextField(std::string placeholder, TextStyle style)
    : m_placeholder(std::move(placeholder)), m_label({}, std::move(style)) {
    setTouchEnabled(true);
    Director::getInstance().getEventDispatcher().addKeyListener(
        {.onPressed = [this](KeyCode key) { onKeyPressed(key); },
         .onText =
             [this](std::string_view text) {
                 if (hasFocus()) {
                     setString(m_text + std::string(text));
                 }
             }},
        *this);
    refresh();
    // The field keeps the placeholder's size, so that a short text is as easy to touch.
    setContentSize(m_label.getContentSize());
}

std::shared_ptr<TextField> TextField::create(std::string placeholder, std::string font, float size) {
    return createNode<TextField>(std::move(placeholder), TextStyle{std::move(font), size});
}

void TextField::setString(std::string text) {
    m_text = std::move(text);
    refresh();
}

void TextField::setPasswordEnabled(bool enabled) {
    m_password = enabled;
    refresh();
}

bool TextField::hasFocus() const {
    return g_focused.lock().get() == this;
}

void TextField::onTouchOffered(bool inside) {
    if (inside) {
        g_focused = weak_from_this();
    } else if (hasFocus()) {
        g_focused.reset();
    }
}

void TextField::onKeyPressed(KeyCode key) {
    if (!hasFocus()) {
        return;
    }
    if (key == KeyCode::Enter || key == KeyCode::KeypadEnter) {
        g_focused.reset();
    } else if (key == KeyCode::Backspace) {
        const auto lastCharacter = std::find_if(m_text.rbegin(), m_text.rend(), startsCharacter);
        // Cuts at the start of the last character, not at the last byte. For the bytes 61 C3 A9
        // the search stops at C3, the distance is 2, and 1 byte is kept. With an empty text the
        // result would be -1, hence the lower limit of 0.
        setString(m_text.substr(0, std::max<std::ptrdiff_t>(m_text.rend() - lastCharacter - 1, 0)));
    }
}

void TextField::refresh() {
    m_label.setColor(m_text.empty() ? kPlaceholderColor : kWhite);
    if (m_text.empty()) {
        m_label.setString(m_placeholder);
    } else {
        // One star for each character, not for each byte.
        m_label.setString(m_password ? std::string(std::ranges::count_if(m_text, startsCharacter), '*') : m_text);
    }
}

void TextField::draw(DrawList& list, const Placement& placement) {
    const Size shown = m_label.getContentSize();
    // Half the label's width as its centre puts the left edge at 0, where the caret's position is
    // measured from.
    m_label.setPosition(shown.center().x, getContentSize().center().y);
    drawPart(m_label, list, placement);
    if (hasFocus()) {
        // While the text is empty the label shows the placeholder, so its width says nothing about
        // the caret.
        const Rect caret{m_text.empty() ? 0 : shown.width, 0, kCaretWidth, getContentSize().height};
        list.addRect(caret, placement.transform, placement.tint);
    }
}

// The new field registers its own key listener in its constructor. The focus stays with the
// original.
std::shared_ptr<Widget> TextField::cloneContent() const {
    auto copy = createNode<TextField>(m_placeholder, m_label.getStyle());
    copy->m_password = m_password;
    copy->setString(m_text);
    return copy;
}

}  // namespace morva::ui
