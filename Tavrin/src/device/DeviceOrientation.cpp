// The screen's orientation, which follows the layout that each scene asks for.
#include <utility>

#include "Tavrin/core/Baal.h"
#include "Tavrin/device/DeviceUtility.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/lua/Ref.h"

namespace Tavrin {
namespace {

using morva::Application;

constexpr int kLandscape = Application::kLandscape;
constexpr int kPortrait = Application::kPortrait;

}  // namespace

int DeviceUtility::GetDeviceOrientation() const {
    return Application::getOrientation();
}

void DeviceUtility::SetOrientation(int orientation) {
    const morva::Size window = Application::getWindowSize();
    if (orientation == kLandscape) {
        Baal::Process22_9();
    } else if (orientation == kPortrait && window.width > window.height) {
        Baal::Process9_22();
    }
    Application::setOrientation(orientation);
}

void DeviceUtility::setTurnRotation(int sceneId) {
    // Scripts that name no layout, or answer what is no number, leave the screen as it is.
    const lua::Ref answer = lua::Global("getGameLayoutType").CallIfFunction(sceneId);
    if (answer.IsNil() || !lua::IsAnswerOf("getGameLayoutType", answer, LUA_TNUMBER)) {
        return;
    }
    if (const auto layout = answer.Or<std::optional<int>>(std::nullopt)) {
        TurnRotation(layout == kLandscape ? kLandscape : kPortrait);
    }
}

void DeviceUtility::TurnRotation(int layout) {
    if (const int last = std::exchange(m_lastLayout, layout); last == kNoLayout || last == layout) {
        return;
    }
    const int orientation = GetDeviceOrientation();
    if (orientation == layout) {
        // The activity acts only on a change, so the screen takes the way over the other orientation.
        SetOrientation(layout == kLandscape ? kPortrait : kLandscape);
    }
    SetOrientation(layout);
}

}  // namespace Tavrin
