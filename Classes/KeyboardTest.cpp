/*
 * Turns key and touch events into state that the game polls. Key events fill a table indexed by
 * key code, and process counts the frames for which each key is held, from which pulses and
 * repeats are read. Touch events follow one finger through begin, move and lift; endTick tells the
 * mouse layer that the game has had a chance to see the press, and carries out a lift that had to
 * wait for it.
 */
#include "Classes/KeyboardTest.h"

#include <utility>

#include "Classes/Action/utils.h"
#include "platform/engine/Director.h"
#include "platform/engine/Log.h"

namespace GAME_VARIANT {
namespace {

constexpr int kMaxWordLength = 32;
constexpr int kTouchPriority = 5;
constexpr int kScreenHeight = 640;

void (*g_escapeFunction)() = nullptr;

morva::EventDispatcher& Dispatcher() {
    return morva::Director::getInstance().getEventDispatcher();
}

}  // namespace

KeyboardTest* GameKeyboard = nullptr;
MouseTest* GameMouse = nullptr;

KeyboardTest::KeyboardTest() {
    Dispatcher().addKeyListener({.onPressed = [this](morva::KeyCode code) { onKey(code, true); },
                                 .onReleased = [this](morva::KeyCode code) { onKey(code, false); }},
                                *this);
}

void KeyboardTest::process() {
    for (Key& key : m_keys) {
        if (key.pressed) {
            ++key.frames;
        }
    }
}

KeyboardTest::Key KeyboardTest::keyOf(morva::KeyCode code) const {
    const auto index = static_cast<std::size_t>(code);
    // A code beyond the table reads as a key that is not pressed.
    return index < m_keys.size() ? m_keys[index] : Key{};
}

void KeyboardTest::onKey(morva::KeyCode code, bool pressed) {
    if (code == morva::KeyCode::Back && g_escapeFunction != nullptr && getPress(morva::KeyCode::Digit0)) {
        // The function must leave this layer alive, because the key table is written right after
        // it returns.
        g_escapeFunction();
    }
    if (const auto index = static_cast<std::size_t>(code); index < m_keys.size()) {
        // A press keeps the count, so a repeated press event for a held key does not start a
        // second pulse. A release sets it to 0.
        m_keys[index] = {pressed, pressed ? m_keys[index].frames : 0};
    }
}

// Indexes run from 0 to 127 and a word may have up to 32 characters. A refused call leaves the
// entry as it was; an accepted one also clears its fired flag.
void KeyboardTest::SetWordEvent(int index, std::string_view word) {
    if (index < 0 || index >= kWordEventCount) {
        REPORT_FAULT("inx=%d, MAX_WORD_EVENT=%d", index, kWordEventCount);
    } else if (word.size() > kMaxWordLength) {
        REPORT_FAULT("event string too long(%d>%d)", static_cast<int>(word.size()), kMaxWordLength);
    } else {
        m_wordEvents[index] = {false, std::string(word)};
    }
}

bool KeyboardTest::GetWordEvent(int index) {
    if (index < 0 || index >= kWordEventCount) {
        REPORT_FAULT();
        return false;
    }
    return std::exchange(m_wordEvents[index].fired, false);
}

void KeyboardSetEscapeFunction(void (*function)()) {
    g_escapeFunction = function;
}

bool key_iGetKeyPress(morva::KeyCode code) {
    return GameKeyboard != nullptr && GameKeyboard->getPress(code);
}

bool key_iGetKeyPulse(morva::KeyCode code) {
    return GameKeyboard != nullptr && GameKeyboard->getPulse(code);
}

int key_iGetKeyRepeatPress(morva::KeyCode code) {
    return GameKeyboard != nullptr ? GameKeyboard->getRepeatPress(code) : 0;
}

MouseTest::MouseTest() {
    const auto begin = [this](const morva::Touch& touch) {
        // The game follows one finger: another that comes down meanwhile is taken, so that nothing under the game
        // hears it, but would only move the first and press again.
        if (m_finger) {
            return morva::TouchClaim::Swallow;
        }
        m_finger = touch.id;
        record(touch);
        m_down = true;
        m_seenByTick = false;
        // A new press cancels a lift still waiting from the one before, which would otherwise let
        // go of this finger at the end of the tick.
        m_liftDeferred = false;
        return morva::TouchClaim::Swallow;
    };
    const auto move = [this](const morva::Touch& touch) {
        // An empty m_finger differs from every id, so events of a touch that is not followed stop
        // here.
        if (touch.id != m_finger) {
            return;
        }
        // Must come before record, which overwrites the current position; afterwards both
        // positions would be the same.
        setPrePosToNowPos();
        record(touch);
        m_down = true;
    };
    const auto lift = [this](const morva::Touch& touch) {
        if (touch.id != m_finger) {
            return;
        }
        m_finger.reset();
        record(touch);
        if (m_seenByTick) {
            letGo();
        } else {
            // Down and up between two ticks: m_seenByTick is still false, so m_down stays true for
            // the next tick and endTick lets go.
            m_liftDeferred = m_down;
        }
    };
    // The last two functions are the same, so a cancelled touch ends just like a lifted one.
    m_listener = Dispatcher().addTouchListener({begin, move, lift, lift}, kTouchPriority);
}

MouseTest::~MouseTest() {
    // The listener's functions hold this object's address and must not outlive it.
    Dispatcher().removeListener(m_listener);
}

void MouseTest::record(const morva::Touch& touch) {
    // The engine's y runs upwards, the game's downwards: a touch at (200.7, 600) is recorded as
    // (200, 40).
    m_current = {static_cast<int>(touch.location.x), kScreenHeight - static_cast<int>(touch.location.y)};
}

void MouseTest::letGo() {
    m_down = false;
    m_pulseTaken = false;
}

void MouseTest::endTick() {
    if (std::exchange(m_liftDeferred, false)) {
        letGo();
    }
    // Set after the deferred lift, so that a press that has just been let go does not count as
    // seen.
    m_seenByTick = m_down;
}

bool MouseTest::getPulseStatus(enumMouseTouch index) {
    // The status is tested first, so a call without a press does not use up the next one's pulse.
    return getStatus(index) && !std::exchange(m_pulseTaken, true);
}

void MouseTest::getCurPos(int& x, int& y, bool /*raw*/) const {
    x = m_current.x;
    y = m_current.y;
}

void MouseTest::getPrePos(int& x, int& y, bool /*raw*/) const {
    x = m_previous.x;
    y = m_previous.y;
}

bool MouseTest::touchSprite(const morva::Node* sprite) const {
    if (sprite == nullptr) {
        return false;
    }
    // Turns y upwards again, as convertToNodeSpace works in the engine's coordinates.
    const morva::Vec2 point =
        sprite->convertToNodeSpace({static_cast<float>(m_current.x), static_cast<float>(kScreenHeight - m_current.y)});
    if (!morva::Rect::of(sprite->getContentSize()).containsPoint(point)) {
        return false;
    }
    morva::log("sprite began... x = %f, y = %f", point.x, point.y);
    return true;
}

}  // namespace GAME_VARIANT
