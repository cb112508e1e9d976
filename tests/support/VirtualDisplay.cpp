#include "tests/support/VirtualDisplay.h"

#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "platform/engine/Log.h"

namespace test {

VirtualDisplay::VirtualDisplay() {
    int number = 0;
    if (std::fscanf(m_output.get(), "%d %d", &m_process, &number) != 2) {
        throw std::runtime_error("cannot start Xvfb");
    }
    setenv("DISPLAY", (':' + std::to_string(number)).c_str(), 1);
    // Otherwise SDL has D-Bus launch a session bus for this display, which leaks.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    // Through SDL's own drawing, which needs no graphics driver.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

VirtualDisplay::~VirtualDisplay() {
    unsetenv("DISPLAY");
    kill(m_process, SIGTERM);
}

bool VirtualDisplay::Click(int x, int y) const {
    return std::system(morva::formatText("xdotool mousemove %d %d click 1", x, y).c_str()) == 0;
}

}  // namespace test
