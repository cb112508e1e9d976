#include <algorithm>

#include "Tavrin/core/Baal.h"
#include "platform/engine/Application.h"
#include "platform/engine/Director.h"

namespace Tavrin {
namespace {

constexpr float kShortSide = 640;
constexpr float kMinRatio = 1.775F;
constexpr float kMaxRatio = 2.5F;

float LongSide(morva::Size window) {
    return std::clamp(window.width / window.height, kMinRatio, kMaxRatio) * kShortSide;
}

morva::View& CurrentView() {
    return *morva::Director::getInstance().getView();
}

}  // namespace

void Baal::Process22_9() {
    Process22_9_Mobile();
}

void Baal::Process9_22() {
    Process9_22_Mobile();
}

void Process22_9_WIN32() {
    CurrentView().setDesignResolutionSize({kMaxRatio * kShortSide, kShortSide});
}

void Process22_9_Mobile() {
    const morva::Size window = morva::Application::getWindowSize();
    CurrentView().setFrameSize(window);
    CurrentView().setDesignResolutionSize({LongSide(window), kShortSide});
}

void Process9_22_Mobile() {
    const morva::Size window = morva::Application::getWindowSize();
    CurrentView().setFrameSize({window.height, window.width});
    CurrentView().setDesignResolutionSize({kShortSide, LongSide(window)});
    morva::Director::getInstance().getEventDispatcher().dispatchCustomEvent("ROTATE_COMPLETE");
}

}  // namespace Tavrin
