#pragma once

#include <memory>
#include <string>

#include "platform/engine/Geometry.h"

namespace morva {

// The desktop window: shows the director's frames and hands it the mouse as a touch, the keys and typed text.
// Minimising it sends the application to the background; closing it ends the director. Main thread only.
class Window {
public:
    // Throws std::runtime_error, naming the display, when no window can be opened: also when no display answers and SDL
    // would fall back on a driver that shows nothing.
    Window();
    ~Window();

    void pollEvents();
    // Draws the director's last frame. The window follows the size of the view's frame.
    void present();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace morva
