#include "desktop/host/FrameLoop.h"

#include <algorithm>
#include <thread>

#include "desktop/host/Interruption.h"
#include "platform/engine/Director.h"

namespace desktop {
namespace {

using morva::Director;

std::chrono::nanoseconds ToDuration(float seconds) {
    return std::chrono::round<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

}  // namespace

FrameLoop::FrameLoop(Options options, const ScriptErrorWatch& errors)
    : m_options(std::move(options)), m_errors(errors) {
    if (!m_options.headless) {
        m_window.emplace();
    }
}

void FrameLoop::Run() {
    while (!HasEnded() && m_frame != m_options.frames) {
        Step();
    }
}

bool FrameLoop::HasEnded() const {
    const bool isUnseen = m_options.headless && !m_options.frames;
    return Director::getInstance().hasEnded() || (m_isShowingError && isUnseen) || Interruption::Signal();
}

void FrameLoop::Step() {
    RunFrame();
    // Servers keep real time, so a fast run does too while one's answer is due within a limit.
    if (!m_options.fast || !Director::getInstance().isAnimating() || morva::PeerWait::isAnyHeld()) {
        WaitForNextFrame();
    }
}

void FrameLoop::RunFrame() {
    Director& director = Director::getInstance();
    ++m_frame;
    if (m_window) {
        m_window->pollEvents();
    }
    DispatchScriptedTouches();
    if (m_options.fast) {
        morva::Clock::advance(ToDuration(Director::kDefaultAnimationInterval));
        director.runFrame(Director::kDefaultAnimationInterval);
    } else {
        director.runFrame();
    }
    if (!m_isShowingError && m_errors.First()) {
        ShowError();
    }
    if (m_window && director.isAnimating()) {
        m_window->present();
    }
}

void FrameLoop::DispatchScriptedTouches() const {
    Director& director = Director::getInstance();
    int finger = 0;  // The mouse is finger 0.
    for (const ScriptedTouch& script : m_options.touches) {
        const morva::Touch touch{director.currentView().convertToDesign(script.point), ++finger};
        if (m_frame == std::max(script.firstFrame, 1UL)) {
            director.getEventDispatcher().dispatchTouch(morva::TouchPhase::Began, touch);
        }
        if (m_frame - 1 == script.lastFrame) {
            director.getEventDispatcher().dispatchTouch(morva::TouchPhase::Ended, touch);
        }
    }
}

void FrameLoop::ShowError() {
    m_isShowingError = true;
    Director& director = Director::getInstance();
    // Whatever of the application would run next might raise again, and bury the first error under the ones after it.
    director.getScheduler().clear();
    director.getActionManager().clear();
    director.getEventDispatcher().removeAllListeners();
    director.runWithScene(MakeErrorScreen(*m_errors.First()));
    director.runFrame(0);  // so that this frame shows it already
}

void FrameLoop::WaitForNextFrame() {
    // After a late frame the next ones do not hurry to catch up.
    m_frameDue = std::max(m_frameDue + ToDuration(Director::getInstance().getAnimationInterval()),
                          std::chrono::steady_clock::now());
    std::this_thread::sleep_until(m_frameDue);
}

std::string FrameLoop::KeepFrame(const std::string& otherwise) {
    const bool isLast = !m_options.screenshot.empty();
    const std::string path = isLast ? m_options.screenshot : otherwise;
    if (!Director::getInstance().captureScreen(path)) {
        return {};
    }
    m_hasKeptLastFrame = m_hasKeptLastFrame || isLast;
    return path;
}

}  // namespace desktop
