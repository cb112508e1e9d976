#pragma once

#include <chrono>
#include <optional>

#include "desktop/host/Options.h"
#include "platform/engine/window/Window.h"

namespace desktop {

// Drives the director as the options say: input, one frame, the window, the wait for the next frame.
class FrameLoop {
public:
    // Opens the window unless headless; throws std::runtime_error when it cannot.
    explicit FrameLoop(Options options);

    // Until the frames are used up or the director has ended.
    void Run();
    // One frame, and the wait for the next.
    void Step();
    void RunFrame();

private:
    void DispatchScriptedTouches() const;
    void WaitForNextFrame();

    Options m_options;
    std::optional<morva::Window> m_window;
    unsigned long m_frame = 0;
    std::chrono::steady_clock::time_point m_frameDue = std::chrono::steady_clock::now();
};

}  // namespace desktop
