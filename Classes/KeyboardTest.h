// Two invisible layers that record the keys and the touch as they arrive, for the game to poll in its ticks.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "Classes/variant.h"
#include "platform/engine/Layer.h"
#include "platform/engine/events/EventDispatcher.h"

namespace GAME_VARIANT {

class KeyboardTest : public morva::Layer {
public:
    KeyboardTest();

    // Once per frame, before its ticks.
    void process();

    [[nodiscard]] bool getPress(morva::KeyCode code) const { return keyOf(code).pressed; }
    // True in the first frame of a press.
    [[nodiscard]] bool getPulse(morva::KeyCode code) const { return keyOf(code).frames == 1; }
    // The frames for which the key has been held.
    [[nodiscard]] int getRepeatPress(morva::KeyCode code) const { return keyOf(code).frames; }

    void SetWordEvent(int index, std::string_view word);
    // Whether the word has been typed since the last call.
    bool GetWordEvent(int index);

private:
    static constexpr int kKeyCount = 256;
    static constexpr int kWordEventCount = 128;

    struct Key {
        bool pressed = false;
        int frames = 0;
    };

    struct WordEvent {
        bool fired = false;
        std::string word;
    };

    [[nodiscard]] Key keyOf(morva::KeyCode code) const;
    void onKey(morva::KeyCode code, bool pressed);

    std::array<Key, kKeyCount> m_keys;
    std::array<WordEvent, kWordEventCount> m_wordEvents;
};

// It runs when the back key goes down or up while the 0 key is held.
void KeyboardSetEscapeFunction(void (*function)());

// False or 0 while there is no keyboard layer.
[[nodiscard]] bool key_iGetKeyPress(morva::KeyCode code);
[[nodiscard]] bool key_iGetKeyPulse(morva::KeyCode code);
[[nodiscard]] int key_iGetKeyRepeatPress(morva::KeyCode code);

// A touch screen only ever sets Finger.
enum class enumMouseTouch { Finger = 0, SecondButton = 1, WheelUp = 2, WheelDown = 3 };

// Takes every touch that no widget has taken, one finger at a time. Positions are in game coordinates, y downwards.
class MouseTest : public morva::Layer {
public:
    MouseTest();
    ~MouseTest() override;

    [[nodiscard]] bool getStatus(enumMouseTouch index) const { return index == enumMouseTouch::Finger && m_down; }
    // True once per press: the first caller uses it up.
    bool getPulseStatus(enumMouseTouch index);
    // After each of the game's ticks. A touch that ends before any tick has seen it is held until the end of the next
    // one, so that a quick tap, or a slow frame that brings both its events, still presses what it touched.
    void endTick();

    // The game layer never scrolls, so raw positions and those relative to it are the same.
    void getCurPos(int& x, int& y, bool raw) const;
    void getPrePos(int& x, int& y, bool raw) const;
    void setPrePosToNowPos() { m_previous = m_current; }
    // Whether the current position lies in the node's content rectangle.
    [[nodiscard]] bool touchSprite(const morva::Node* sprite) const;

private:
    struct Point {
        int x = 0;
        int y = 0;
    };

    void record(const morva::Touch& touch);
    void letGo();

    morva::ListenerId m_listener;
    Point m_current;
    Point m_previous;
    std::optional<int> m_finger;  // the id of the touch followed, while it lasts; m_down may wait for a tick
    bool m_down = false;
    bool m_seenByTick = false;  // a tick has ended while the finger was down
    bool m_liftDeferred = false;
    bool m_pulseTaken = false;
};

// Null outside a game.
extern KeyboardTest* GameKeyboard;
extern MouseTest* GameMouse;

}  // namespace GAME_VARIANT
