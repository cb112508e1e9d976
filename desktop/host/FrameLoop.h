#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "desktop/host/ErrorScreen.h"
#include "desktop/host/Options.h"
#include "platform/engine/window/Window.h"

namespace desktop {

// Drives the director as the options say: input, one frame, the window, the wait for the next frame.
//
// A script error that no hook took ends the run of the application: from the frame in which it was raised on, nothing
// of the application runs or hears input any more, and the frames show the error until the run ends. Nobody sees
// a headless run without a number of frames, so such a run ends there.
class FrameLoop {
public:
    // Opens the window unless headless; throws std::runtime_error when it cannot.
    FrameLoop(Options options, const ScriptErrorWatch& errors);

    // Until the frames are used up or the run has ended.
    void Run();
    // One frame, and the wait for the next.
    void Step();
    void RunFrame();
    // The director has ended, a script error has ended a run that nobody sees, or a signal has asked for the end.
    [[nodiscard]] bool HasEnded() const;
    [[nodiscard]] bool HasStoppedOnError() const { return m_isShowingError; }

    // Writes the frame on screen where the user asked for the last frame (--screenshot), or else to `otherwise`; the
    // user's file then keeps it, as the run's last frame, however the run ends. Answers the path, or empty when the
    // frame cannot be written (which has its line).
    std::string KeepFrame(const std::string& otherwise);
    [[nodiscard]] bool HasKeptLastFrame() const { return m_hasKeptLastFrame; }

private:
    void DispatchScriptedTouches() const;
    void WaitForNextFrame();
    void ShowError();

    Options m_options;
    const ScriptErrorWatch& m_errors;
    bool m_isShowingError = false;
    bool m_hasKeptLastFrame = false;
    std::optional<morva::Window> m_window;
    unsigned long m_frame = 0;
    std::chrono::steady_clock::time_point m_frameDue = std::chrono::steady_clock::now();
};

}  // namespace desktop
