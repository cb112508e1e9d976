#pragma once

#include "platform/engine/Geometry.h"

namespace morva {

enum class TouchPhase { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

struct Touch {
    Vec2 location;  // in design coordinates
    int id = 0;     // tells fingers apart
};

// The function keys and the digits are numbered without gaps.
enum class KeyCode {
    Back = 6,  // also escape
    Backspace = 7,
    Enter = 10,
    End = 24,
    KeypadMinus = 32,
    KeypadEnter = 35,
    F1 = 47,
    F12 = 58,
    Digit0 = 76,
    Digit9 = 85,
};

}  // namespace morva
