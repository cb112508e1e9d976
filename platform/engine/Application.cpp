/*
 * Keeps the one current application and the device facts that the host reports, and passes launch,
 * background and foreground on to the app and the Director. The orientation and window size live
 * outside the object, so they can be set and read with no application there.
 */
#include "platform/engine/Application.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <string_view>

#include <SDL_misc.h>

#include "platform/engine/Director.h"

namespace morva {
namespace {

// Not owned: the constructor registers the object and the destructor withdraws it.
Application* g_application = nullptr;
// Atomic, because the Java side reports from a thread of its own.
std::atomic<int> g_orientation = Application::kLandscape;
// Atomic as a whole, so a reader never sees the width of one report with the height of another.
std::atomic<Size> g_windowSize = kDefaultFrameSize;

constexpr std::array<std::pair<std::string_view, Language>, 3> kLanguageCodes{
    {{"zh", Language::Chinese}, {"km", Language::Khmer}, {"th", Language::Thai}}};

std::string_view localeName() {
    // In the order in which POSIX lets them override each other; an empty one counts as unset.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

}  // namespace

Application::Application() {
    g_application = this;
}

Application::~Application() {
    // An application made later may have taken the place, and it must stay registered.
    if (g_application == this) {
        g_application = nullptr;
    }
}

Application* Application::getInstance() {
    return g_application;
}

bool Application::launch() {
    initGLContextAttrs();
    return applicationDidFinishLaunching();
}

void Application::applicationDidEnterBackground() {
    Director::getInstance().stopAnimation();
}

void Application::applicationWillEnterForeground() {
    Director::getInstance().startAnimation();
}

Language Application::getCurrentLanguage() const {
    const std::string_view locale = localeName();
    for (const auto& [code, language] : kLanguageCodes) {
        // Only the start is compared, so "km_KH.UTF-8" gives Khmer, while "C" or no locale falls
        // through to English.
        if (locale.starts_with(code)) {
            return language;
        }
    }
    return Language::English;
}

int Application::getOrientation() {
    return g_orientation;
}

void Application::setOrientation(int orientation) {
    g_orientation = orientation;
}

Size Application::getWindowSize() {
    return g_windowSize;
}

void Application::setWindowSize(Size size) {
    g_windowSize = size;
}

bool Application::openURL(const std::string& url) {
    return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace morva
