#pragma once

namespace Tavrin {

// The device's vibrator.
class VibrateCross {
public:
    static void vibrate(int milliseconds);
};

}  // namespace Tavrin
